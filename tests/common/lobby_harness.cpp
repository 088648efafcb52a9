/*
 * Puts a CZELCtrl on a headless window system with its own devices and records calls and events as
 * lists a test can compare. The constructor installs the window services, then builds the devices,
 * fills the context with raw pointers to them, registers the component and makes the control last.
 * The destructor begins with the control, while all it may use still exists.
 */
#include "tests/common/lobby_harness.h"

#include <cstring>

namespace zel::test {

std::vector<std::string> GyCallLog::Lines(const std::string& op) const {
  std::vector<std::string> lines;
  for (const GyCall& call : calls) {
    if (op.empty() || call.op == op) lines.push_back(call.ToString());
  }
  return lines;
}

std::vector<SoundCall> SoundCallLog::Of(const CSound* sound) const {
  std::vector<SoundCall> result;
  for (const SoundCall& call : calls) {
    if (call.sound == sound) result.push_back(call);
  }
  return result;
}

void EventLog::StartGame(std::int16_t gameNo) {
  // The command text is read from the context when the event fires.
  events.push_back("StartGame(" + std::to_string(gameNo) + "," + std::string(ctx_->commandText) + ")");
}

void EventLog::BeginIndication(const char* a, bool B) {
  events.push_back(std::string("BeginIndication(") + (a != nullptr ? a : "") + "," + (B ? "1" : "0") + ")");
}

LobbyHarness::LobbyHarness(LobbyOptions opts) : options(std::move(opts)) {
  if (options.tempDir) dir.emplace();
  zel::win::SetServices(&win);
  win.SetListener([this](const zel::win::WinEvent& event) { winEvents.push_back(event); });

  CGyEngine::Init(0);
  card = std::make_unique<CGyCard>();
  card->SetObserver(&gyCalls);
  viewport = std::make_unique<CGyViewport>(card.get());
  viewport->Create(800, 465, 0);
  viewport->SetPresenter(&presented);
  if (options.soundCard) {
    soundCard = std::make_unique<CMemorySoundCard>();
    soundCard->SetObserver(&soundCalls);
  }

  // Has to precede the assignments below, which it would wipe out.
  std::memset(&ctx, 0, sizeof ctx);
  SetCommandText(options.commandText);
  ctx.card = card.get();
  ctx.soundCard = soundCard.get();
  ctx.viewport = viewport.get();
  ctx.soundEnabled = options.soundEnabled;

  comm = std::make_shared<zel::comm::FixedCommState>();
  if (options.registerComponent) zel::comm::RegisterFixedComponent(comm);
  if (options.createControl) CreateControl();
}

LobbyHarness::~LobbyHarness() {
  ctrl.reset();
  if (options.registerComponent) zel::comm::UnregisterComponentClass(zel::comm::kCommClassId);
  // The listener writes to winEvents, which is destroyed before win.
  win.SetListener({});
  // Services installed by someone else meanwhile stay in place.
  if (zel::win::Services() == &win) zel::win::SetServices(nullptr);
}

void LobbyHarness::CreateControl() {
  ctrl = std::make_unique<CZELCtrl>();
  ctrl->AttachEvents(&events);
  controlWindowMade = ctrl->CreateControlWindow();
}

void LobbyHarness::SetCommandText(const std::string& text) {
  // Longer text is cut to leave room for the terminator.
  const std::size_t n = std::min(text.size(), sizeof ctx.commandText - 1);
  std::memcpy(ctx.commandText, text.data(), n);
  ctx.commandText[n] = '\0';
}

std::uint32_t LobbyHarness::PresentedRgb(int x, int y) const {
  const GyBitmap& image = viewport->PresentedImage();
  // Outside the image the result is 0, the same as a black pixel.
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
  return image.At(x, y) & 0xFFFFFF;
}

}  // namespace zel::test
