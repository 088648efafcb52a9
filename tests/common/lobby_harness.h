// The shared setup of lobby tests: a whole lobby in-process on the headless
// window system, with its devices, its host context and a fixed-answer
// communications component, in a fresh temporary working directory.
//
//   #include "tests/common/lobby_harness.h"
//   using namespace zel::test;
//
//   TEST(Room, LoadsTheBackground) {
//     LobbyHarness h;                                   // chdir'ed into a temp dir
//     WriteFile("scripts/room.dsc", "sprite Background : bg.bmp;");
//     WriteBmp24("bg.bmp", SolidPicture(800, 465, 0x336699));
//     h.InitGame(1);                                    // ctrl->InitGame(1, &ctx)
//     EXPECT_NE(h.ctrl->room().background, nullptr);
//   }
//
// What the harness holds (public, use freely):
//   win        HeadlessServices, installed as the window system; Advance(ms)
//              moves the virtual clock, PumpPosted() delivers posted paints
//              (the host's paint: the control's OnDraw).
//   card       a graphics card of its own (call observer: gyCalls)
//   viewport   800 x 465, memory type 0, presenting to `presented`
//   soundCard  CMemorySoundCard (observer: soundCalls); null with options.soundCard = false
//   ctx        the HostContext: commandText, card, soundCard, viewport, soundEnabled
//   comm       shared state of the fixed-answer component (answers, call log,
//              FireTablesUpdated / FireJackpotsUpdated); see platform/comm/fixed_component.h
//   events     what the control fired (StartGame, BeginIndication, EndIndication)
//   winEvents  what the window system saw (paint requests, notices, cursor, popup)
//   ctrl       the CZELCtrl, created with its window (CreateControlWindow)
// Message texts are empty unless the test holds a MessageTexts (message_texts.h).
// Members are destroyed in reverse order: the control goes first.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control/zel_ctrl.h"
#include "include/zel/host_context.h"
#include "platform/comm/fixed_component.h"
#include "platform/gy/gy.h"
#include "platform/gysound/gysound.h"
#include "platform/win/headless.h"
#include "tests/common/files_fixture.h"
#include "tests/common/message_texts.h"

namespace zel::test {

struct LobbyOptions {
  bool tempDir = true;            // work in a fresh temporary directory
  bool soundCard = true;          // ctx.soundCard set
  std::int32_t soundEnabled = 1;  // ctx.soundEnabled
  std::string commandText{};      // ctx.commandText
  bool registerComponent = true;  // the fixed component answers kCommClassId
  bool createControl = true;      // ctrl made with its window
};

// Every call made on objects of the card.
class GyCallLog : public GyCallObserver {
 public:
  void OnGyCall(const GyCall& call) override { calls.push_back(call); }
  // "sprite[label].Op(args)" lines of the calls whose op is `op` (all when empty).
  std::vector<std::string> Lines(const std::string& op = {}) const;
  std::vector<GyCall> calls;
};

struct SoundCall {
  const CSound* sound = nullptr;
  std::string file;
  std::string op;
  double value = 0.0;
};

class SoundCallLog : public SoundObserver {
 public:
  void OnSoundCall(const CSound& sound, const char* op, double value) override {
    calls.push_back({&sound, sound.GetFile(), op, value});
  }
  // Calls made on one sound.
  std::vector<SoundCall> Of(const CSound* sound) const;
  std::vector<SoundCall> calls;
};

// Events as text: "BeginIndication(<a>,1)", "EndIndication", "StartGame(<n>,<command text>)".
class EventLog : public ZelEventSink {
 public:
  explicit EventLog(const HostContext* ctx) : ctx_(ctx) {}
  void StartGame(std::int16_t gameNo) override;
  void BeginIndication(const char* a, bool B) override;
  void EndIndication() override { events.push_back("EndIndication"); }
  std::vector<std::string> events;

 private:
  const HostContext* ctx_;
};

// Keeps the image the viewport presents last.
class PresentedImage : public GyPresenter {
 public:
  void Present(const GyBitmap& image) override {
    last = image;
    ++count;
  }
  GyBitmap last;
  int count = 0;
};

class LobbyHarness {
 public:
  explicit LobbyHarness(LobbyOptions options = {});
  ~LobbyHarness();
  LobbyHarness(const LobbyHarness&) = delete;
  LobbyHarness& operator=(const LobbyHarness&) = delete;

  // ctrl->InitGame(game, &ctx).
  std::int16_t InitGame(int game) { return ctrl->InitGame(static_cast<std::int16_t>(game), &ctx); }
  // Delivers posted paints (the control draws), returns how many.
  int Pump() { return win.PumpPosted(); }
  void Advance(std::uint64_t ms) { win.Advance(ms); }
  // Creates the control (and its window) when options.createControl was false.
  void CreateControl();
  void SetCommandText(const std::string& text);
  // The control window.
  zel::win::HeadlessWindow* Window() const { return win.LastControlWindow(); }
  // A pixel of the viewport's presented image as 0xRRGGBB (alpha dropped).
  std::uint32_t PresentedRgb(int x, int y) const;

  LobbyOptions options;
  std::optional<TempDir> dir;
  zel::win::HeadlessServices win;
  std::unique_ptr<CGyCard> card;
  GyCallLog gyCalls;
  std::unique_ptr<CGyViewport> viewport;
  PresentedImage presented;
  SoundCallLog soundCalls;
  std::unique_ptr<CMemorySoundCard> soundCard;
  HostContext ctx{};
  std::shared_ptr<zel::comm::FixedCommState> comm;
  std::vector<zel::win::WinEvent> winEvents;
  EventLog events{&ctx};
  std::unique_ptr<CZELCtrl> ctrl;
  // False when the window system could not make the control window.
  bool controlWindowMade = false;
};

}  // namespace zel::test
