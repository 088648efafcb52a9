// The control object's life: construction, the host's entry operations, the
// clearing of the room, teardown, and the control window's creation.
#include "control/zel_ctrl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/text/messages.h"

namespace {

constexpr int kLobbyWidth = 800;
constexpr int kLobbyHeight = 465;
// The renderer's drawing unit is 460 rows high; the resting label is centred in it.
constexpr int kDrawingHeight = 460;
constexpr std::uint32_t kOwnViewportFill = 0xEABDAA;
constexpr int kLobbyStateActive = 10;
constexpr int kLobbyStateResting = 100;
constexpr int kMixerStreaming = 2;
constexpr const char* kRoomScript = "scripts\\room.dsc";

// The script reader's one notice goes to the window system's modal box; with no
// window system installed it keeps the reader's plain report on stderr.
void ShowScriptNotice(void*, const char* caption, const char* path) {
  if (zel::win::WindowServices* services = zel::win::Services()) {
    services->ShowNotice(caption != nullptr ? caption : "", path != nullptr ? path : "");
  } else {
    std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "", path != nullptr ? path : "");
  }
}

// The context of Init: one per process, kept for good, like the devices it holds.
HostContext& OwnContext() {
  static HostContext own{};
  return own;
}

// Installing a background sprite on a context's viewport: once the host has put
// a sprite of its own into viewportBackground, every install replaces it there.
void InstallBackgroundOn(HostContext& ctx, CGySprite* sprite) {
  if (ctx.viewport == nullptr || sprite == nullptr) return;
  if (ctx.viewportBackground != nullptr) {
    ctx.viewport->UpdateBackground(ctx.viewportBackground, sprite);
    ctx.viewportBackground = sprite;
  } else {
    ctx.viewport->SetBackground(GyPoint{0, 0}, sprite, nullptr, false);
  }
}

// The camera of the current script onto a context's viewport.
void ApplyCamera(const CScript& script, HostContext& ctx) {
  if (ctx.viewport == nullptr) return;
  float fov = 0.0f;
  float unused = 0.0f;
  CMatrix view;
  script.Find("camera", "Camera").GetCamera(fov, unused, view);
  // 0.575 is 460 / 800: the drawing area's height over its width.
  const long double vertical = 2.0L * std::atan(0.575L * std::tan(static_cast<long double>(fov) / 2.0L));
  CMatrix projection;
  projection.Perspective(fov, static_cast<float>(vertical), 0.0f, 10000.0f);
  ctx.viewport->SetView(view);
  ctx.viewport->SetProjection(projection);
  ctx.viewport->Set3dViewport(nullptr, 0.0f, 1.0f);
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
  m_playingDealer.reset();
  m_idleDealer.reset();
  m_playingDealerInDialog.reset();
  m_idleDealerInDialog.reset();
  m_background.reset();
  m_dimmedBackground.reset();
  m_tables.clear();
  m_seats.clear();
  m_characters.clear();
  m_animations.clear();
  m_tabSeatSelection.reset();
  m_tabBackground.reset();
  for (auto& button : m_dialogButtons) button.reset();
  const int layouts = std::clamp<std::int32_t>(m_dialogTableCount, 0, kMaxDialogLayouts);
  for (int i = 0; i < layouts; ++i) m_dialogTables[static_cast<std::size_t>(i)].tableSprite.reset();
  m_ambientSound.reset();
  m_musicSound.reset();
  if (m_frameUnit != nullptr && m_host != nullptr && m_host->viewport != nullptr) {
    m_host->viewport->DeleteUnit(m_frameUnit);
  }
  m_frameUnit = nullptr;
  // The remaining members go in reverse order of declaration: the control
  // window (and its timers), the layouts, game slots and other arrays, the
  // script, the strings, the indication window, then m_comm.
}

std::int16_t CZELCtrl::InitGame(std::int16_t game, HostContext* pPars) {
  HostContext* const held = m_host;
  HostContext* const ctx = held != nullptr ? held : pPars;

  FireBeginIndication(zel::text::MessageText(kMsgSwitching).c_str(), true);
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
    if (held != nullptr) ApplyCamera(m_script, *ctx);
    if (m_background) InstallBackgroundOn(*ctx, m_background.get());
  }

  HideIndicator();

  if (pPars != nullptr) {
    if (held == nullptr) m_commandText = CommandTextOf(*pPars);
    if (m_commandText.find("/STLNE") != std::string::npos) m_standalone = 1;
    if (!m_standalone) m_comm.NotifyLobbyState(m_commandText.c_str(), game == 0 ? kLobbyStateResting : kLobbyStateActive);
    m_lobbyActive = game != 0 ? 1 : 0;
    if (m_ambientSound && ctx->soundEnabled != 0) {
      m_ambientSound->SetVolume(m_ambientVolume);
      if (game != 0) {
        m_ambientFade = 1.0;
      } else {
        m_stopWhenSilent = 0;
        m_ambientFade = -1.0;
      }
    }
    if (m_musicSound && ctx->soundEnabled != 0) {
      m_musicSound->SetVolume(m_musicVolume);
      m_musicFade = game != 0 ? 1.0 : -1.0;
    }
  }

  if (held == nullptr) {
    // First adoption (pPars is the context here).
    m_host = pPars;
    m_indicator.card = pPars->card;
    if (m_window) m_window->SetText("ZEL");
    LoadRoom(kRoomScript);
    RequestHostRepaint();
    if (ctx->soundCard != nullptr) CreateBackgroundSounds();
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
    frozen->SetAlpha(static_cast<std::uint16_t>(static_cast<std::uint32_t>(m_alpha) & 0xFFFFu));
    frozen->Render(dimmed.get());
    frozen.reset();

    if (GyDC* dc = dimmed->GetDC()) {
      std::unique_ptr<GyFont> font = GyFont::CreatePointFont(290, "Arial");
      GyFont* previous = dc->SelectFont(font.get());
      dc->SetTextColor(0xFFFFFF);
      dc->SetBkMode(TRANSPARENT_BK);
      const std::string label = zel::text::MessageText(kMsgResting);
      const GySize extent = dc->GetTextExtent(label);
      dc->TextOut((kLobbyWidth - extent.cx) / 2, (kDrawingHeight - extent.cy) / 2, label);
      dc->SelectFont(previous);
      dimmed->ReleaseDC(dc);
    }
    m_dimmedBackground = std::move(dimmed);
  }

  for (RoomAnimation& animation : m_animations) {
    if (animation.sound) animation.sound->Stop();
  }
  InstallBackgroundOn(ctx, m_dimmedBackground.get());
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
  m_playingDealer.reset();
  m_idleDealer.reset();
  m_playingDealerInDialog.reset();
  m_idleDealerInDialog.reset();
  if (!m_standalone) m_comm.NotifyRoomCleared();
  m_background.reset();
  m_dimmedBackground.reset();
  m_tables.clear();
  m_seats.clear();
  m_characters.clear();
  m_animations.clear();
  m_navigators.clear();
  m_jackpots.clear();
  // The dialog pictures of the characters belonged to m_characters.
  m_dialogCharacters.fill(nullptr);
  ReleaseRoomPictures();
  if (m_frameUnit != nullptr) {
    if (m_host != nullptr && m_host->viewport != nullptr) m_host->viewport->DeleteUnit(m_frameUnit);
    m_frameUnit = nullptr;
  }
  for (RoomGame& slot : m_games) {
    slot.kind = GameKindNone;
    slot.numbers.clear();
  }
  return 0;
}

// The table dialog's pictures: tabs, buttons, and the table picture of every
// layout in use, whose borrowed pictures are forgotten with it.
void CZELCtrl::ReleaseRoomPictures() {
  m_tabSeatSelection.reset();
  m_tabBackground.reset();
  for (auto& button : m_dialogButtons) button.reset();
  const int layouts = std::clamp<std::int32_t>(m_dialogTableCount, 0, kMaxDialogLayouts);
  for (int i = 0; i < layouts; ++i) {
    TableDialogLayout& layout = m_dialogTables[static_cast<std::size_t>(i)];
    layout.tableSprite.reset();
    layout.idleDealer = nullptr;
    layout.playingDealer = nullptr;
    layout.characters = nullptr;
  }
}

std::int16_t CZELCtrl::Quit() { return 0; }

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

void CZELCtrl::InstallBackground(CGySprite* sprite) {
  if (m_host != nullptr) InstallBackgroundOn(*m_host, sprite);
}

namespace {

// One looping background sound: created into its member, deleted again when
// its file cannot be opened; it starts at `startVolume` and plays (fading in)
// only while the host's sound is on.
template <typename Sound>
void StartBackgroundSound(std::unique_ptr<Sound>& sound, CSoundCard* card, const char* file, double startVolume,
                          bool soundOn, double& volume, double& fade) {
  sound = std::make_unique<Sound>(card);
  if (!sound->Create(file, kMixerStreaming, true)) {
    sound.reset();
    return;
  }
  sound->SetVolume(startVolume);
  if (soundOn) sound->Play();
  fade = soundOn ? 1.0 : 0.0;
  volume = startVolume;
}

}  // namespace

// Music first, then the ambient sound; each starts at the lower volume bound
// and plays (fading in) only while the host's sound is on. A sound is held in
// its member from construction on, so whatever it does is already the
// control's music or ambient sound; one that cannot be created is deleted.
void CZELCtrl::CreateBackgroundSounds() {
  HostContext* ctx = m_host;
  if (ctx == nullptr || ctx->soundCard == nullptr) return;
  const bool soundOn = ctx->soundEnabled != 0;
  if (!m_backgroundMusic.empty()) {
    StartBackgroundSound(m_musicSound, ctx->soundCard, m_backgroundMusic.c_str(), m_minVolume, soundOn, m_musicVolume,
                         m_musicFade);
  }
  const CountedString ambientFile = m_script.GetConstString("BackgroundSound");
  if (!ambientFile.IsEmpty()) {
    StartBackgroundSound(m_ambientSound, ctx->soundCard, ambientFile.c_str(), m_minVolume, soundOn, m_ambientVolume,
                         m_ambientFade);
  }
}
