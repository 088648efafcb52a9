// The control object's life: construction, the host's entry operations, the
// room's loading and clearing, teardown, and the control window's creation.
#include "control/zel_ctrl.h"

#include <cstring>
#include <utility>

#include "platform/log/log.h"
#include "platform/text/messages.h"
#include "room/lobby_size.h"
#include "room/lobby_texts.h"

namespace zel {

namespace {

constexpr std::uint32_t kOwnViewportFill = 0xEABDAA;
constexpr int kLobbyStateActive = 10;
constexpr int kLobbyStateResting = 100;
constexpr const char* kRoomScript = kFirstRoomScript;

// The script reader's one notice goes to the window system's modal box; with no
// window system installed it goes to the log, as the reader's own report does.
void ShowScriptNotice(void*, const char* caption, const char* path) {
  if (zel::win::WindowServices* services = zel::win::Services()) {
    services->ShowNotice(caption != nullptr ? caption : "", path != nullptr ? path : "");
  } else {
    zel::log::Write(zel::log::Level::Error,
                    std::string(caption != nullptr ? caption : "") + ": " + (path != nullptr ? path : ""));
  }
}

// The context of Init: one per process, kept for good, like the devices it holds.
HostContext& OwnContext() {
  static HostContext own{};
  return own;
}

// Installs a sprite (null included) as the background of a context's
// viewport: once the host has put a sprite of its own into
// viewportBackground, every install replaces it there.
void ShowBackgroundOn(HostContext& ctx, CGySprite* sprite) {
  if (ctx.viewport == nullptr) return;
  if (ctx.viewportBackground != nullptr) {
    ctx.viewport->UpdateBackground(ctx.viewportBackground, sprite);
    ctx.viewportBackground = sprite;
  } else {
    ctx.viewport->SetBackground(GyPoint{0, 0}, sprite, nullptr, false);
  }
}

// The host's command text is read up to its NUL, but never past the field.
std::string CommandTextOf(const HostContext& ctx) {
  return std::string(ctx.commandText, strnlen(ctx.commandText, sizeof ctx.commandText));
}

}  // namespace

CZELCtrl::CZELCtrl() {
  // Set once per process: the hook looks the window system up when it fires.
  static const bool noticeHookSet = (SetNoticeHook(&ShowScriptNotice, nullptr), true);
  (void)noticeHookSet;
}

CZELCtrl::~CZELCtrl() {
  m_room.Clear();
  m_dimmedBackground.reset();
  m_ambience.Release();
  if (m_frameUnit != nullptr && m_host != nullptr && m_host->viewport != nullptr) {
    m_host->viewport->DeleteUnit(m_frameUnit);
  }
  m_frameUnit = nullptr;
  // The remaining members go in reverse order of declaration: the control
  // window (and its timers), the room, the indication window, then m_comm.
}

std::int16_t CZELCtrl::InitGame(std::int16_t game, HostContext* pPars) {
  HostContext* const held = m_host;
  HostContext* const ctx = held != nullptr ? held : pPars;

  FireBeginIndication(zel::text::MessageText(zel::room::kMsgSwitching).c_str(), true);
  m_game = game;

  if (ctx == nullptr) {
    // Neither a held context nor one passed: nothing to draw on or adopt.
    FireEndIndication();
    if (m_window) {
      m_window->SetTimer(kTimerFades, 100);
      m_window->SetTimer(kTimerTick, 50);
    }
    return 0;
  }

  if (game == 0) {
    BuildRestingPicture(*ctx);
  } else {
    if (held != nullptr) zel::room::ApplyCamera(m_room.script, ctx->viewport);
    if (m_room.background) ShowBackgroundOn(*ctx, m_room.background.get());
  }

  m_indicator.HideIndicator();

  if (pPars != nullptr) {
    if (held == nullptr) m_commandText = CommandTextOf(*pPars);
    if (m_commandText.find("/STLNE") != std::string::npos) m_standalone = true;
    if (!m_standalone) {
      m_comm.NotifyLobbyState(m_commandText.c_str(), game == 0 ? kLobbyStateResting : kLobbyStateActive);
    }
    m_lobbyActive = game != 0;
    m_ambience.FollowMode(game != 0, ctx->soundEnabled != 0);
  }

  if (held == nullptr) {
    // First adoption (pPars is the context here).
    m_host = pPars;
    m_indicator.SetCard(pPars->card);
    if (m_window) m_window->SetText("ZEL");
    LoadRoom(kRoomScript);
    RequestHostRepaint();
    if (ctx->soundCard != nullptr) StartBackgroundSounds();
  }

  FireEndIndication();
  if (m_window) {
    m_window->SetTimer(kTimerFades, 100);
    m_window->SetTimer(kTimerTick, 50);
  }
  return 0;
}

void CZELCtrl::BuildRestingPicture(HostContext& ctx) {
  m_dimmedBackground.reset();
  if (ctx.card != nullptr) {
    auto frozen = std::make_unique<CGySprite>(ctx.card);
    auto dimmed = std::make_unique<CGySprite>(ctx.card);
    frozen->Create(kLobbyWidth, kLobbyHeight, 3);
    frozen->FillRectangle(0);
    dimmed->Create(kLobbyWidth, kLobbyHeight, 3);
    dimmed->FillRectangle(0);

    // The current picture, blended over black at the room's alpha.
    if (ctx.viewport != nullptr) frozen->LoadViewport(ctx.viewport);
    frozen->SetAlpha(static_cast<std::uint16_t>(static_cast<std::uint32_t>(m_room.alpha) & 0xFFFFu));
    frozen->Render(dimmed.get());
    frozen.reset();

    if (GyDC* dc = dimmed->GetDC()) {
      std::unique_ptr<GyFont> font = GyFont::CreatePointFont(290, "Arial");
      GyFont* previous = dc->SelectFont(font.get());
      dc->SetTextColor(0xFFFFFF);
      dc->SetBkMode(TRANSPARENT_BK);
      const std::string label = zel::text::MessageText(zel::room::kMsgResting);
      const GySize extent = dc->GetTextExtent(label);
      // Centred in the drawing unit, not in the whole lobby.
      dc->TextOut((kLobbyWidth - extent.cx) / 2, (kDrawingHeight - extent.cy) / 2, label);
      dc->SelectFont(previous);
      dimmed->ReleaseDC(dc);
    }
    m_dimmedBackground = std::move(dimmed);
  }

  for (RoomAnimation& animation : m_room.animations) {
    if (animation.sound) animation.sound->Stop();
  }
  if (m_dimmedBackground) ShowBackgroundOn(ctx, m_dimmedBackground.get());
}

void CZELCtrl::Init() {
  HostContext& own = OwnContext();
  if (own.card == nullptr) {
    std::memset(&own, 0, sizeof own);
    CGyEngine::Init(0);
    own.card = CGyEngine::GetFirstCard();
    if (own.card != nullptr) {
      own.card->InitWindowedMode(false);
      (void)own.card->GetMode();
      // Kept for the process's life, like the record that points to it.
      auto* viewport = new CGyViewport(own.card);
      if (!viewport->Create(kLobbyWidth, kLobbyHeight, 0)) viewport->Create(kLobbyWidth, kLobbyHeight, 2);
      viewport->FillRectangle(kOwnViewportFill);
      viewport->AddWindow(m_window.get());
      own.viewport = viewport;
    }
  }
  m_host = nullptr;
  InitGame(0, &own);
  RenderFrame();
}

std::int16_t CZELCtrl::ExitGame(std::int16_t) {
  if (!m_standalone) m_comm.NotifyRoomCleared();
  m_room.Clear();
  m_dimmedBackground.reset();
  if (m_frameUnit != nullptr) {
    if (m_host != nullptr && m_host->viewport != nullptr) m_host->viewport->DeleteUnit(m_frameUnit);
    m_frameUnit = nullptr;
  }
  return 0;
}

std::int16_t CZELCtrl::Quit() { return 0; }

void CZELCtrl::LoadRoom(const char* path) {
  // The previous room goes first, and with it the id indexes that describe it.
  ExitGame(0);
  m_roomLookup.Invalidate();
  // The focused item belongs to the room that goes.
  m_interaction.focus = {};
  zel::room::RoomDevices devices;
  if (m_host != nullptr) {
    devices.card = m_host->card;
    devices.soundCard = m_host->soundCard;
    devices.viewport = m_host->viewport;
    devices.showBackground = [host = m_host](CGySprite* sprite) { ShowBackgroundOn(*host, sprite); };
  }
  m_room = zel::room::LoadRoom(path, devices, std::move(m_room));
  // The meters show what the component last said, until it says more; a
  // note of the room that went goes with it.
  m_jackpotMemory.Restore(m_room);
  m_interaction.meterNotes.clear();
  m_interaction.navigatorLabel = {};
  PlaceFinderButton();
  m_showDialogStar = m_room.script.Find("const", "FavouriteStar").GetInt(0) == 1;
  // Alerts are for the room's own tables.
  m_seatAlerts.clear();
  m_interaction.seatNote.clear();
  m_showNavigatorLabels = m_room.script.Find("const", "NavigatorLabels").GetInt(0) == 1;
  const std::string registration = zel::room::RegistrationText(m_room);
  if (!registration.empty()) m_comm.RegisterTables(registration.c_str());
}

// The music named by the room, then the ambient sound named by its script.
void CZELCtrl::StartBackgroundSounds() {
  if (m_host == nullptr || m_host->soundCard == nullptr) return;
  const std::string ambient(m_room.script.GetConstString("BackgroundSound").text());
  m_ambience.Start(m_host->soundCard, m_room.backgroundMusic, ambient, m_room.minVolume, m_host->soundEnabled != 0);
}

bool CZELCtrl::CreateControlWindow() {
  zel::win::WindowServices* services = zel::win::Services();
  if (services == nullptr) return false;
  m_window = services->CreateControlWindow(this, kLobbyWidth, kLobbyHeight);
  return OnCreate() == 0;
}

int CZELCtrl::OnCreate() {
  if (!m_window) return -1;
  // Without a component the lobby runs without live data.
  (void)m_comm.Create(kCommChildId, this);
  (void)m_indicator.Create();
  return 0;
}

void CZELCtrl::RequestHostRepaint() {
  zel::win::WindowServices* services = zel::win::Services();
  if (services != nullptr && m_window) services->PostPaintToParent(*m_window);
}

}  // namespace zel
