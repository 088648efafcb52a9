/*
 * Runs the lobby control on headless window services for a host that passes in time and input and
 * takes back pixels and events. Create claims the one process-wide slot, and Start sets things up
 * in order: directory, log sink, window services, viewport, sound, casino, then the control. Input
 * goes through win_ to the control's window, and what the control or the window system reports is
 * queued in events_. Finish, which ends Process and the input calls, adds repaint and popup events
 * and delivers the queue. The destructor takes the control down before the devices it draws and
 * plays on.
 */
#include "control/capi/capi_lobby.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "control/capi/nats_setup.h"
#include "include/zel/component.h"
#include "platform/comm/fixed_component.h"
#include "platform/gy/picture_load.h"
#include "platform/log/log.h"
#include "platform/win/loop_tasks.h"

using zel::CGyCard;
using zel::CGyEngine;
using zel::CGyViewport;
using zel::CZELCtrl;
using zel::GyBitmap;
using zel::SoundKind;

namespace {

// The window services, the engine, the message source and the component
// registry are the process's: one lobby at a time.
std::atomic<bool> g_lobbyLives{false};

// A clock jump beyond this (a suspended machine) is run as this much.
constexpr std::int64_t kLongestStep = 10000;

// Where a pointer that left the lobby is: beyond every hit area.
constexpr int kOutside = -100000;

int LogLevel(zel::log::Level level) {
  switch (level) {
    case zel::log::Level::Info: return ZEL_LOG_INFO;
    case zel::log::Level::Warning: return ZEL_LOG_WARNING;
    case zel::log::Level::Error: return ZEL_LOG_ERROR;
  }
  // Reached only by a value outside the enumeration, which then counts as an error.
  return ZEL_LOG_ERROR;
}

// The user pointer is the lobby's events_, installed in Start and removed in the destructor, so
// the sink must not outlive the lobby. The function is noexcept: an exception escaping it would
// end the process.
void LogToEvents(zel::log::Level level, std::string_view text, void* user) noexcept {
  auto* events = static_cast<zel::capi::EventQueue*>(user);
  try {
    events->PushLog(LogLevel(level), std::string(text));
  } catch (...) {
    // Out of memory for a log line: the line is lost, the lobby goes on.
  }
}

// An empty result means the directory could not be read; the destructor then leaves the working
// directory as it is.
std::string CurrentDirectory() {
  std::error_code error;
  std::filesystem::path path = std::filesystem::current_path(error);
  return error ? std::string() : path.string();
}

}  // namespace

// clockBase_ is host time minus window time, so at the start window time 0 stands for the host's
// startMs.
zel_lobby::zel_lobby(const zel::capi::LobbySettings& settings)
    : settings_(settings),
      events_(settings.onEvent, settings.wake, settings.user),
      clockBase_(settings.startMs),
      hostNow_(settings.startMs) {
  // Start fills in only some of the context's fields; the others reach the control as zero.
  std::memset(&context_, 0, sizeof context_);
}

int zel_lobby::Create(const zel::capi::LobbySettings& settings, zel_lobby** out) {
  bool expected = false;
  // One atomic exchange both tests and claims the slot, so of two threads creating a lobby at once
  // one gets ZEL_E_BUSY.
  if (!g_lobbyLives.compare_exchange_strong(expected, true)) return ZEL_E_BUSY;
  // A host that installed its own window system runs a lobby of its own already.
  if (zel::win::Services() != nullptr) {
    g_lobbyLives = false;
    return ZEL_E_BUSY;
  }
  zel_lobby* lobby = nullptr;
  try {
    lobby = new zel_lobby(settings);
  } catch (...) {
    // No destructor runs for an object whose constructor threw, so the slot is released by hand
    // here. Once the object exists, its destructor does this.
    g_lobbyLives = false;
    return ZEL_E_INTERNAL;
  }
  int result = ZEL_E_INTERNAL;
  try {
    result = lobby->Start();
  } catch (...) {
    result = ZEL_E_INTERNAL;
  }
  // Start may stop halfway, by an error or an exception. The half-built lobby is still deleted
  // normally, which is why the destructor tests each piece before using it.
  if (result != ZEL_OK) {
    lobby->events_.Deliver();  // the log lines saying why
    delete lobby;              // also lets the next lobby be made
    return result;
  }
  *out = lobby;
  return ZEL_OK;
}

int zel_lobby::Start() {
  // The host's relative path names a file where the host runs, not in the casino.
  if (!settings_.favouritesFile.empty()) {
    // This has to come before the chdir below, or a relative path would be resolved against the
    // casino's directory. If it can't be made absolute, the path is kept as given.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(settings_.favouritesFile, error);
    if (!error) settings_.favouritesFile = absolute.lexically_normal().string();
  }
  if (!settings_.casinoRoot.empty()) {
    previousDirectory_ = CurrentDirectory();
    if (::chdir(settings_.casinoRoot.c_str()) != 0) {
      // The directory did not change, so there is nothing for the destructor to go back to.
      previousDirectory_.clear();
      return ZEL_E_ROOT;
    }
  }
  events_.SetMinLogLevel(settings_.logLevel);
  // At ZEL_LOG_NONE no sink is installed at all, which spares formatting events that would be
  // dropped.
  if (settings_.logLevel < ZEL_LOG_NONE) zel::log::SetSink(&LogToEvents, &events_);
  SelectLanguage();
  zel::win::SetServices(&win_);
  win_.SetListener([this](const zel::win::WinEvent& event) { OnWinEvent(event); });

  // Before the room loads; 0 gives back the default.
  zel::gy::SetPictureBudget(static_cast<std::uint64_t>(settings_.maxPixels));

  // The devices a host lends: the first card, one viewport, a sound card.
  CGyEngine::Init(0);
  CGyCard* card = CGyEngine::GetFirstCard();
  viewport_ = std::make_unique<CGyViewport>(card);
  if (!viewport_->Create(ZEL_FRAME_WIDTH, ZEL_FRAME_HEIGHT, 0)) viewport_->Create(ZEL_FRAME_WIDTH, ZEL_FRAME_HEIGHT, 2);
  viewport_->FillRectangle(0);
  // The frame store becomes the viewport's presenter; Finish and Render read the picture from it,
  // so it must exist before the first HostMessage below.
  frames_ = std::make_unique<zel::capi::FrameStore>(*viewport_);
  viewport_->SetPresenter(frames_.get());
  if (settings_.soundCard) {
    soundCard_ = std::make_unique<zel::capi::PullSoundCard>(settings_.soundRate);
    soundCard_->SetKindVolume(SoundKind::Music, settings_.musicVolume);
    soundCard_->SetKindVolume(SoundKind::Ambient, settings_.ambientVolume);
    soundCard_->SetKindVolume(SoundKind::Effect, settings_.effectsVolume);
  }
  // The casino is registered before the control is created, and the destructor unregisters it only
  // after the control is gone.
  if (const int casino = StartCasino(); casino != ZEL_OK) return casino;

  // A command text longer than the context's buffer is cut to fit and stays terminated.
  std::snprintf(context_.commandText, sizeof context_.commandText, "%s", settings_.commandText.c_str());
  context_.card = card;
  context_.viewport = viewport_.get();
  context_.soundCard = soundCard_.get();
  // Sound starts enabled only if the host asked for it and a sound card was made.
  context_.soundEnabled = settings_.soundEnabled && soundCard_ ? 1 : 0;

  ctrl_ = std::make_unique<CZELCtrl>();
  ctrl_->AttachEvents(this);
  if (!settings_.favouritesFile.empty()) ctrl_->SetFavouritesFile(settings_.favouritesFile);
  ctrl_->SetSeatAlertTime(settings_.seatAlertMs);
  if (!ctrl_->CreateControlWindow()) return ZEL_E_INTERNAL;
  // HostMessage needs the control's window, so it can't come before CreateControlWindow. It also
  // runs Finish, so events may be delivered before Create has stored the handle in *out.
  if (settings_.reducedMotion) HostMessage(zel::LobbyMsgMotion, 1);
  ctrl_->InitGame(static_cast<std::int16_t>(settings_.game), &context_);
  if (settings_.hitOverlay) HostMessage(zel::LobbyMsgHitOverlay, 1);
  win_.PumpPosted();
  Finish();
  return ZEL_OK;
}

int zel_lobby::StartCasino() {
  // Set ahead of the work, so that the destructor unregisters even if something below throws. The
  // NATS branch replaces it with the real outcome.
  casinoRegistered_ = true;
  if (settings_.casino == ZEL_CASINO_NONE) {
    // A component that answers nothing: no one seated, no jackpot amounts.
    zel::comm::RegisterFixedComponent(std::make_shared<zel::comm::FixedCommState>());
    return ZEL_OK;
  }
  if (settings_.casino == ZEL_CASINO_LOCAL) {
    localCasino_ = std::make_shared<zel::comm::LocalCasino>(
        zel::comm::LocalCasino::Options{settings_.localSeed, settings_.localRate});
    (void)localCasino_->LoadData(settings_.localData);  // a missing file is logged; the casino starts empty
    zel::comm::RegisterLocalCasino(localCasino_);
    return ZEL_OK;
  }
  const int registered = zel::capi::RegisterNatsCasinoFor(settings_);
  casinoRegistered_ = registered == ZEL_OK;
  return registered;
}

void zel_lobby::SelectLanguage() {
  if (settings_.language.empty()) return;
  if (!messages_.Load()) return;  // without the catalogue the lobby's own texts stay as they are
  // With an unknown language the catalogue is still installed below; only the warning tells the
  // host that the texts are English.
  if (!messages_.SelectLanguage(settings_.language)) {
    zel::log::Write(zel::log::Level::Warning, "no texts in language '" + settings_.language + "': English texts");
  }
  // Kept so the destructor can put the earlier source back.
  previousMessages_ = zel::text::GetMessageSource();
  zel::text::SetMessageSource(&messages_);
  ownMessages_ = true;
}

zel_lobby::~zel_lobby() {
  // The listener goes first, so that window events caused by the teardown no longer reach
  // OnWinEvent.
  win_.SetListener({});
  if (ctrl_) {
    ctrl_->DetachEvents(this);
    // The control was given raw pointers to the viewport and sound card through context_, so it is
    // destroyed before either of them.
    ctrl_.reset();
  }
  if (casinoRegistered_) zel::comm::UnregisterComponentClass(zel::comm::kCommClassId);
  zel::win::SetLoopWaker({});
  // Deliveries still queued find their component gone and do nothing.
  zel::win::RunLoopTasks();
  localCasino_.reset();
  if (viewport_) viewport_->SetPresenter(nullptr);
  viewport_.reset();
  soundCard_.reset();
  if (zel::win::Services() == &win_) zel::win::SetServices(nullptr);
  // The earlier source is restored only if this lobby's is still the current one; a source set by
  // somebody else in the meantime stays.
  if (ownMessages_ && zel::text::GetMessageSource() == &messages_) zel::text::SetMessageSource(previousMessages_);
  // The sink holds a pointer to events_, a member that is about to be destroyed.
  zel::log::SetSink(nullptr, nullptr);
  if (!previousDirectory_.empty() && ::chdir(previousDirectory_.c_str()) != 0) {
    // Nowhere to report it any more: the host's own directory is gone.
  }
  // Released after the process-wide settings are given back, so a following Create does not find
  // this lobby's window services still installed.
  g_lobbyLives = false;
}

void zel_lobby::OnWinEvent(const zel::win::WinEvent& event) {
  using Kind = zel::win::WinEvent::Kind;
  switch (event.kind) {
    case Kind::PopupText:
    case Kind::PopupMove:
    case Kind::PopupShow:
    // Only a flag is set: a popup that gets its text, moves and shows within one call gives the
    // host a single event from Finish.
    case Kind::PopupHide: popupChanged_ = true; break;
    case Kind::Cursor: {
      zel::capi::PendingEvent out;
      out.type = ZEL_EVENT_CURSOR_CHANGED;
      out.value = event.cursor == zel::win::Cursor::Wait ? ZEL_CURSOR_WAIT : ZEL_CURSOR_ARROW;
      events_.Push(std::move(out));
      break;
    }
    case Kind::Notice: {
      zel::capi::PendingEvent out;
      out.type = ZEL_EVENT_NOTICE;
      out.text = event.text;
      out.detail = event.caption;
      events_.Push(std::move(out));
      break;
    }
    default: break;
  }
}

// Moves the lobby to the host's time and returns when it next wants to be called. A time earlier
// than the last one counts as a step of 0, but pending work still runs.
std::int64_t zel_lobby::Process(std::int64_t nowMs) {
  std::int64_t step = nowMs > hostNow_ ? nowMs - hostNow_ : 0;
  if (step > kLongestStep) {
    // The time left out is moved into clockBase_, so window time plus clockBase_ still equals host
    // time. From a start at 1000, Process(31000) gives a step of 30000: 20000 goes to clockBase_,
    // now 21000, and the window clock runs 10000, and 10000 + 21000 is 31000 again.
    clockBase_ += step - kLongestStep;
    step = kLongestStep;
  }
  hostNow_ = std::max(hostNow_, nowMs);
  const std::uint64_t target = win_.Now() + static_cast<std::uint64_t>(step);
  // The casino reaches the target time first, so what it queues for the loop is run before the
  // window timers of the same step.
  if (localCasino_) localCasino_->Advance(static_cast<std::uint32_t>(target));
  zel::win::RunLoopTasks();
  win_.Advance(static_cast<std::uint64_t>(step));
  win_.PumpPosted();
  Finish();
  return NextWork();
}

// Host time of the next work: the current time if something is waiting already, -1 if no timer is
// set. A timer due at window time 10050 with clockBase_ at 21000 is reported as 31050.
std::int64_t zel_lobby::NextWork() const {
  if (win_.PostedPending() || zel::win::LoopTasksPending() || events_.LogsWaiting()) return hostNow_;
  const std::optional<std::uint64_t> due = win_.NextDue();
  if (!due) return -1;
  return static_cast<std::int64_t>(*due) + clockBase_;
}

void zel_lobby::Finish() {
  zel_rect bounds{};
  // However much was drawn in the call, the host gets at most one repaint event, with one
  // rectangle.
  if (frames_->TakeRepaint(bounds)) {
    zel::capi::PendingEvent out;
    out.type = ZEL_EVENT_REPAINT;
    out.rect = bounds;
    events_.Push(std::move(out));
  }
  const zel::win::HeadlessWindow* popup = win_.LastPopup();
  const int paints = popup != nullptr ? popup->PaintCount() : 0;
  // The paint count catches a popup that was redrawn without any window event.
  if (popupChanged_ || paints != popupPaints_) {
    popupChanged_ = false;
    popupPaints_ = paints;
    zel::capi::PendingEvent out;
    out.type = ZEL_EVENT_POPUP_CHANGED;
    zel_rect rect{};
    // Popup fills the rectangle of a hidden popup too, so the event that reports hiding still says
    // where it was.
    out.value = Popup(rect) ? 1 : 0;
    out.rect = rect;
    events_.Push(std::move(out));
  }
  // Delivery comes last, after the control has returned and both events above are queued.
  events_.Deliver();
}

int zel_lobby::Pointer(int kind, int x, int y) {
  switch (kind) {
    case ZEL_POINTER_MOVE: win_.DeliverPointerMove(Window(), x, y); break;
    case ZEL_POINTER_DOWN: win_.DeliverPointerDown(Window(), x, y); break;
    case ZEL_POINTER_UP: win_.DeliverPointerUp(Window(), x, y); break;
    // Leaving is passed on as a move to a far point, so whatever was under the pointer sees it go.
    case ZEL_POINTER_LEAVE: win_.DeliverPointerMove(Window(), kOutside, kOutside); break;
    default: return ZEL_E_ARGUMENT;
  }
  Finish();
  return ZEL_OK;
}

int zel_lobby::Key(int key, int mods) {
  using zel::win::Key;
  // Returning 0 tells the host the key was not taken, so its own shortcuts with these modifiers
  // keep working. Shift is let through, but only changes Tab.
  if ((mods & (ZEL_MOD_CTRL | ZEL_MOD_ALT | ZEL_MOD_SUPER)) != 0) return 0;
  Key lobbyKey = Key::Tab;
  if (key >= ZEL_KEY_0 && key <= ZEL_KEY_9) {
    // Relies on the digits being consecutive in both enumerations: ZEL_KEY_3 is 3 past ZEL_KEY_0
    // and becomes Digit0 + 3.
    lobbyKey = static_cast<Key>(static_cast<int>(Key::Digit0) + (key - ZEL_KEY_0));
  } else {
    switch (key) {
      case ZEL_KEY_TAB: lobbyKey = (mods & ZEL_MOD_SHIFT) != 0 ? Key::ShiftTab : Key::Tab; break;
      case ZEL_KEY_LEFT: lobbyKey = Key::Left; break;
      case ZEL_KEY_RIGHT: lobbyKey = Key::Right; break;
      case ZEL_KEY_UP: lobbyKey = Key::Up; break;
      case ZEL_KEY_DOWN: lobbyKey = Key::Down; break;
      case ZEL_KEY_ENTER: lobbyKey = Key::Enter; break;
      case ZEL_KEY_SPACE: lobbyKey = Key::Space; break;
      case ZEL_KEY_ESCAPE: lobbyKey = Key::Escape; break;
      case ZEL_KEY_FIND: lobbyKey = Key::FindTable; break;
      default: return 0;
    }
  }
  win_.DeliverKey(Window(), lobbyKey);
  Finish();
  // 1 means the key was delivered, not that the control did something with it.
  return 1;
}

void zel_lobby::Activate(int game) {
  ctrl_->InitGame(static_cast<std::int16_t>(game), &context_);
  Finish();
}

void zel_lobby::HostMessage(unsigned message, std::uintptr_t wParam) {
  win_.DeliverHostMessage(Window(), message, wParam, 0);
  Finish();
}

void zel_lobby::SetSound(bool enabled) {
  // The message carries no value, so the flag must be in the shared context before it is sent.
  context_.soundEnabled = enabled ? 1 : 0;
  HostMessage(zel::LobbyMsgSoundChanged, 0);
}

void zel_lobby::SetFocused(bool focused) {
  win_.DeliverActivate(Window(), focused ? 1 : 0);
  Finish();
}

bool zel_lobby::WatchSeat(int tableId) {
  const bool watching = ctrl_->WatchForSeat(tableId);
  Finish();
  return watching;
}

int zel_lobby::Cursor() const {
  return win_.CurrentCursor() == zel::win::Cursor::Wait ? ZEL_CURSOR_WAIT : ZEL_CURSOR_ARROW;
}

int zel_lobby::Render(void* pixels, int stride, zel_rect* damage, int maxDamage) {
  return frames_->CopyInto(pixels, stride, damage, maxDamage);
}

// Returns whether the popup is visible. The rectangle is also filled for a hidden popup, but left
// untouched if there has been none.
bool zel_lobby::Popup(zel_rect& rect) const {
  const zel::win::HeadlessWindow* popup = win_.LastPopup();
  if (popup == nullptr) return false;
  const zel::win::Point at = popup->ScreenPosition();
  rect = zel_rect{at.x, at.y, popup->Width(), popup->Height()};
  return popup->IsVisible();
}

int zel_lobby::RenderPopup(void* pixels, int stride, int width, int height) const {
  zel_rect rect{};
  if (!Popup(rect)) return ZEL_E_STATE;
  // The stride is in bytes at four per pixel: a popup 100 wide needs at least 400.
  if (width < rect.w || height < rect.h || stride / 4 < rect.w) return ZEL_E_ARGUMENT;
  const GyBitmap& image = win_.LastPopup()->Bitmap();
  auto* bytes = static_cast<unsigned char*>(pixels);
  // The last paint may predate a resize: what it does not cover is transparent.
  for (int y = 0; y < rect.h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(bytes + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < rect.w; ++x) row[x] = x < image.width && y < image.height ? image.At(x, y) : 0;
  }
  return ZEL_OK;
}

bool zel_lobby::WritePng(const char* path) const { return viewport_->WritePng(path); }

void zel_lobby::Status(zel_status& status) const {
  // The size field belongs to the caller, so it is saved across the reset.
  const std::size_t size = status.size;
  status = zel_status{};
  status.size = size;
  status.last_update_age_ms = -1;
  zel::comm::CommStatus link;
  // Without a link to report on, the caller gets zeros and an update age of -1.
  if (!ctrl_->commStatus(&link)) return;
  status.networked = 1;
  status.connected = link.connected ? 1 : 0;
  status.stale = link.stale ? 1 : 0;
  status.last_update_age_ms = link.lastUpdateAgeMs;
  status.values_refused = link.valuesRefused;
  std::snprintf(status.server, sizeof status.server, "%s", link.server.c_str());
  std::snprintf(status.last_error, sizeof status.last_error, "%s", link.lastError.c_str());
}

void zel_lobby::StartGame(std::int16_t gameNo) {
  zel::capi::PendingEvent out;
  out.type = ZEL_EVENT_START_GAME;
  out.game = gameNo;
  // The text is read from the context at this moment, and strnlen keeps the read inside the buffer
  // even if no terminator is left in it.
  out.text.assign(context_.commandText, strnlen(context_.commandText, sizeof context_.commandText));
  events_.Push(std::move(out));
}

void zel_lobby::BeginIndication(const char* text, bool waiting) {
  zel::capi::PendingEvent out;
  out.type = ZEL_EVENT_BEGIN_INDICATION;
  // A null pointer can't be assigned to a std::string, so it becomes an empty text here and in the
  // callbacks below.
  out.text = text != nullptr ? text : "";
  out.value = waiting ? 1 : 0;
  events_.Push(std::move(out));
}

void zel_lobby::EndIndication() {
  zel::capi::PendingEvent out;
  out.type = ZEL_EVENT_END_INDICATION;
  events_.Push(std::move(out));
}

void zel_lobby::FocusChanged(const char* name, const char* description, int x, int y, int w, int h) {
  zel::capi::PendingEvent out;
  out.type = ZEL_EVENT_FOCUS_CHANGED;
  out.text = name != nullptr ? name : "";
  out.detail = description != nullptr ? description : "";
  out.rect = zel_rect{x, y, w, h};
  events_.Push(std::move(out));
}

void zel_lobby::SeatFree(std::int32_t tableId, std::int32_t seat, const char* text) {
  zel::capi::PendingEvent out;
  out.type = ZEL_EVENT_SEAT_FREE;
  out.value = tableId;
  // This event has no field of its own for the seat: value holds the table id and game the seat.
  out.game = seat;
  out.text = text != nullptr ? text : "";
  events_.Push(std::move(out));
}

void zel_lobby::ConnectionChanged(bool connected) {
  zel::capi::PendingEvent out;
  out.type = ZEL_EVENT_CONNECTION_CHANGED;
  out.value = connected ? 1 : 0;
  events_.Push(std::move(out));
}
