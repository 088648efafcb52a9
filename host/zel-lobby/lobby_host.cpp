/*
 * Runs the lobby in an SDL window and plays the part of the host around it: keys, notes, banners,
 * snapshots and the pretended start of a game. Open must succeed before Run, which loops over host
 * timers and zel_sdl_step. Library callbacks arrive at OnEvent and OnSdlEvent with the host as
 * user pointer; a game start is only recorded there and carried out by Run after the step. Times
 * are on the zel_sdl_now clock, and a negative deadline means none.
 */
#include "host/zel-lobby/lobby_host.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/zel-lobby/volume_keys.h"

namespace zel::host {

namespace {

// Layers of the backend, bottom up: black under a notice before the first
// room (nothing else was shown yet), the banner, the note.
constexpr int kBackdropLayer = 0;
constexpr int kBannerLayer = 1;
constexpr int kNoteLayer = 2;
constexpr std::int64_t kNoteMs = 2000;
constexpr std::int64_t kBannerMs = 3000;
// --watch looks at the folder this often (nothing wakes the loop for it).
constexpr std::int64_t kWatchPollMs = 50;

constexpr const char* kHeadlessHint = "Play the lobby headless instead: zel-session --root DIR SESSION (see README).\n";

// SDL's drivers that draw into memory only (asked for by name): nobody can
// see a window or answer what it shows.
bool VideoDriverIsInvisible() {
  // No driver at all counts as invisible too.
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

// The lobby speaks Windows paths in any letter case.
bool NamesRoomScript(std::string_view path) {
  // Letter case and the kind of slash are ignored, so "Scripts\Room.DSC" matches; a path with
  // anything in front does not, as the lengths must be equal.
  constexpr std::string_view kRoomScript = "scripts/room.dsc";
  if (path.size() != kRoomScript.size()) return false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 127 can be.
    const char c = path[i] == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(path[i])));
    if (c != kRoomScript[i]) return false;
  }
  return true;
}

// Negative means no deadline: -1 and 500 give 500, and two negatives stay negative.
std::int64_t Earliest(std::int64_t a, std::int64_t b) {
  if (a < 0) return b;
  if (b < 0) return a;
  return std::min(a, b);
}

}  // namespace

LobbyHost::LobbyHost(const LobbyOptions& options, const SnapshotNames& snapshots)
    : options_(options), snapshots_(snapshots), texts_(options.lang), hitOverlay_(options.hitOverlay) {}

LobbyHost::~LobbyHost() { zel_sdl_close(sdl_); }

// Returns 0 when the window is up and 1 after printing an error. Missing speech, sound or folder
// watching is only reported and does not stop the lobby.
int LobbyHost::Open() {
  if (options_.speak) {
    speech_ = FocusSpeech::Open();
    if (!speech_)
      std::fprintf(stderr, "zel-lobby: speech is unavailable (speech-dispatcher is not installed or not running)\n");
  }
  zel_options lobby = LobbyOptionsFor(options_);
  lobby.on_event = &LobbyHost::OnEvent;
  lobby.user = this;
  zel_sdl_options window;
  zel_sdl_options_init(&window);
  window.title = "Casino lobby - ZEL";
  window.scale = options_.scale;
  window.on_sdl_event = &LobbyHost::OnSdlEvent;
  window.user = this;
  // Both option sets carry `this`, so the host must stay at its address while the window is open.
  // OnEvent has to cope with sdl_ and lobby_ still being null during this call.
  const int error = zel_sdl_open(&lobby, &window, &sdl_);
  if (error == ZEL_SDL_E_DISPLAY) {
    std::fprintf(stderr, "zel-lobby: error: no display (%s).\n%s", SDL_GetError(), kHeadlessHint);
    return 1;
  }
  if (error != ZEL_OK) {
    // SDL's message explains only a window error; for the others the root folder is shown.
    std::fprintf(stderr, "zel-lobby: error: %s (%s)\n", zel_sdl_error_string(error),
                 error == ZEL_SDL_E_WINDOW ? SDL_GetError() : options_.root.c_str());
    return 1;
  }
  // Set only now: a null lobby_ is how OnNotice knows that a missing room script concerns the
  // first room and not a later reload.
  lobby_ = zel_sdl_lobby(sdl_);
  if (!options_.mute && zel_sdl_has_sound(sdl_) != 1) std::fprintf(stderr, "zel-lobby: no sound device: sound off\n");
  // The room's author edits under the root (the working directory now).
  if (options_.watch && !watch_.Start(".")) std::fprintf(stderr, "zel-lobby: --watch: %s\n", watch_.Error().c_str());
  return 0;
}

void LobbyHost::OnEvent(void* user, const zel_event* event) {
  auto* host = static_cast<LobbyHost*>(user);
  switch (event->type) {
    case ZEL_EVENT_START_GAME:
      std::printf("StartGame GameNo=%d commandText=%s\n", event->game, event->text);
      std::fflush(stdout);
      // Kept for StartPendingGame, which Run calls after the step, so the lobby is not put to rest
      // from within its own event. The text is copied into the host's string.
      host->pendingGame_ = event->game;
      host->pendingCommand_ = event->text;
      break;
    case ZEL_EVENT_FOCUS_CHANGED:
      if (host->speech_) host->speech_->Say(event->text, event->detail);
      break;
    case ZEL_EVENT_NOTICE: host->OnNotice(*event); break;
    case ZEL_EVENT_LOG: std::fprintf(stderr, "%s\n", event->text); break;
    default: break;
  }
}

void LobbyHost::OnNotice(const zel_event& event) {
  // The same notice during a later reload leaves the flag alone, and the lobby goes on once it is
  // acknowledged.
  if (NamesRoomScript(event.text) && lobby_ == nullptr) {
    // The first room: with nothing to show, zel-lobby ends once the notice is read.
    firstRoomMissing_ = true;
    std::fprintf(stderr, "zel-lobby: error: cannot read scripts/room.dsc in %s\n", options_.root.c_str());
  }
  // Also on stderr, where a person starting the lobby from a terminal sees it.
  std::fprintf(stderr, "%s: %s\n", event.detail, event.text);
  std::fflush(stderr);
  noticeCaption_ = event.detail;
  noticeText_ = event.text;
  // Without a window the notice is only stored, and Run shows it when it begins.
  if (sdl_ != nullptr) {
    ShowBanner(noticeCaption_, noticeText_ + "   [OK: Enter]");
    noticeShown_ = true;
  }
}

// Returns 1 for an event used up here and 0 for one the backend should handle.
int LobbyHost::OnSdlEvent(void* user, const SDL_Event* event) {
  auto* host = static_cast<LobbyHost*>(user);
  if (host->noticeShown_) {
    // The acknowledging event is used up as well, so the Enter that closes the notice does not
    // also press something in the lobby.
    if (host->AcknowledgesNotice(*event)) {
      host->noticeShown_ = false;
      host->SetLayer(kBackdropLayer, nullptr);
      host->SetLayer(kBannerLayer, nullptr);
      return 1;
    }
    // Meanwhile keys and the pointer are the notice's, as in a modal box.
    const Uint32 type = event->type;
    // Other events, such as those of the window itself, still go to the backend.
    return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_MOUSEMOTION || type == SDL_MOUSEBUTTONDOWN ||
                   type == SDL_MOUSEBUTTONUP
               ? 1
               : 0;
  }
  if (event->type == SDL_KEYDOWN && event->key.windowID == SDL_GetWindowID(zel_sdl_window(host->sdl_)))
    return host->OnKey(event->key) ? 1 : 0;
  return 0;
}

// A click counts on release: its press was already held back, so the lobby does not get half a
// click.
bool LobbyHost::AcknowledgesNotice(const SDL_Event& event) const {
  if (event.type == SDL_MOUSEBUTTONUP) return true;
  if (event.type != SDL_KEYDOWN) return false;
  const SDL_Keycode key = event.key.keysym.sym;
  return key == SDLK_RETURN || key == SDLK_KP_ENTER || key == SDLK_ESCAPE || key == SDLK_SPACE;
}

// Escape, Tab, the arrows, Enter, Space and the digits are the lobby's: the backend hands them on.
bool LobbyHost::OnKey(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  // Only with Ctrl; a plain q falls through and is handed on.
  if (code == SDLK_q && (key.keysym.mod & KMOD_CTRL) != 0) {
    zel_sdl_quit(sdl_);
    return true;
  }
  if (code == SDLK_F2) {
    hitOverlay_ = !hitOverlay_;
    zel_lobby_set_hit_overlay(lobby_, hitOverlay_ ? 1 : 0);
    return true;
  }
  if (code == SDLK_m) {
    ToggleSound();
    return true;
  }
  if (IsVolumeKey(code)) {
    // Without a sound device the key is not applied. An empty result, from here or from
    // ApplyVolumeKey, shows the note about the missing device.
    const std::optional<std::string> note =
        zel_sdl_has_sound(sdl_) == 1 ? ApplyVolumeKey(code, lobby_, &texts_) : std::nullopt;
    ShowNote(note ? *note : texts_.Note(HostNote::NoSoundDevice));
    return true;
  }
  if (code == SDLK_s) {
    SaveSnapshot();
    return true;
  }
  return false;
}

void LobbyHost::ToggleSound() {
  // Nothing can be switched without sound; the note tells sound turned off by the mute option from
  // a missing device.
  if (zel_sdl_has_sound(sdl_) != 1) {
    ShowNote(texts_.Note(options_.mute ? HostNote::SoundOffMuted : HostNote::NoSoundDevice));
    return;
  }
  // A state other than 1 counts as off, so the key then turns the sound on.
  const bool on = zel_lobby_sound(lobby_) != 1;
  zel_lobby_set_sound(lobby_, on ? 1 : 0);
  ShowNote(texts_.Note(on ? HostNote::SoundOn : HostNote::SoundOff));
}

void LobbyHost::SaveSnapshot() {
  // The name has two forms: `path` for writing the file, `shown` for the messages.
  const SnapshotNames::Name name = snapshots_.Next();
  if (zel_lobby_write_png(lobby_, name.path.c_str()) == ZEL_OK) {
    std::printf("snapshot %s\n", name.shown.c_str());
    ShowNote(texts_.Note(HostNote::Saved, name.shown));
  } else {
    std::fprintf(stderr, "zel-lobby: error: cannot write %s\n", name.shown.c_str());
    ShowNote(texts_.Note(HostNote::CouldNotSave, name.shown));
  }
  std::fflush(stdout);
}

void LobbyHost::SetLayer(int layer, const HostPicture* picture) {
  // A null picture clears the layer.
  if (picture == nullptr) {
    zel_sdl_set_layer(sdl_, layer, nullptr, 0, 0, 0, 0);
    return;
  }
  zel_sdl_set_layer(sdl_, layer, picture->pixels.data(), picture->width, picture->height, picture->x, picture->y);
}

void LobbyHost::ShowNote(const std::string& text) {
  const HostPicture note = DrawNote(text);
  SetLayer(kNoteLayer, &note);
  // Replaces the deadline of an earlier note, so a new text gets its full two seconds.
  noteUntil_ = zel_sdl_now(sdl_) + kNoteMs;
}

// Sets no deadline: a notice stays until acknowledged, while StartPendingGame sets the time for a
// game's banner itself.
void LobbyHost::ShowBanner(const std::string& title, const std::string& detail) {
  const HostPicture banner = DrawBanner(title, detail);
  SetLayer(kBannerLayer, &banner);
}

// Does nothing unless a game is pending. Resting the lobby here is paired with the activation in
// RunHostTimers when the banner's time is up, three seconds later.
void LobbyHost::StartPendingGame(std::int64_t now) {
  if (pendingGame_ < 0) return;
  // The host "starts" the game: the lobby rests meanwhile.
  const HostTexts::Banner banner = texts_.StartGameBanner(pendingGame_, pendingCommand_);
  ShowBanner(banner.title, banner.detail);
  pendingGame_ = -1;
  zel_lobby_rest(lobby_);
  bannerUntil_ = now + kBannerMs;
}

void LobbyHost::RunHostTimers(std::int64_t now) {
  if (noteUntil_ >= 0 && now >= noteUntil_) {
    // Cleared so that the timer fires once and no longer counts in NextHostDeadline.
    noteUntil_ = -1;
    SetLayer(kNoteLayer, nullptr);
  }
  if (bannerUntil_ >= 0 && now >= bannerUntil_) {
    bannerUntil_ = -1;
    SetLayer(kBannerLayer, nullptr);
    // The pretended game is over: the lobby wakes from the rest that StartPendingGame began.
    zel_lobby_activate(lobby_, options_.game);
  }
  if (options_.watch && watch_.Settled(static_cast<std::uint64_t>(now))) zel_lobby_reload_room(lobby_);
}

// The latest time the next step may wait for, negative when nothing is due. At 1000, with a note
// until 2500 and --watch on, it is 1050.
std::int64_t LobbyHost::NextHostDeadline(std::int64_t now) const {
  std::int64_t next = Earliest(noteUntil_, bannerUntil_);
  if (options_.quitAfterMs >= 0) next = Earliest(next, runStart_ + options_.quitAfterMs);
  if (options_.watch) next = Earliest(next, now + kWatchPollMs);
  return next;
}

int LobbyHost::Run() {
  // Taken first: the --quit time and ReportTiming both count from here.
  runStart_ = zel_sdl_now(sdl_);
  // A caption at this point means that a notice came while the window was being opened.
  if (!noticeCaption_.empty()) {
    // On a driver that shows nothing no one could answer: stderr has the notice already.
    if (VideoDriverIsInvisible()) return firstRoomMissing_ ? 1 : 0;
    if (firstRoomMissing_) {
      const HostPicture black{std::vector<std::uint32_t>(ZEL_FRAME_WIDTH * ZEL_FRAME_HEIGHT, 0xFF000000),
                              ZEL_FRAME_WIDTH, ZEL_FRAME_HEIGHT, 0, 0};
      SetLayer(kBackdropLayer, &black);
    }
    ShowBanner(noticeCaption_, noticeText_ + "   [OK: Enter]");
    noticeShown_ = true;
  }
  for (;;) {
    const std::int64_t now = zel_sdl_now(sdl_);
    if (options_.quitAfterMs >= 0 && now - runStart_ >= options_.quitAfterMs) break;
    // Runs before the deadline is computed, so timers that are due have been cleared and do not
    // make the next step return at once.
    RunHostTimers(now);
    // Without a first room the loop lasts only until its notice is acknowledged.
    if (firstRoomMissing_ && !noticeShown_) break;
    if (zel_sdl_step(sdl_, NextHostDeadline(now)) != 1) break;
    // The time is read again because the step may have waited; the older value would shorten the
    // banner.
    StartPendingGame(zel_sdl_now(sdl_));
  }
  return firstRoomMissing_ ? 1 : 0;
}

// Call it after Run, which sets runStart_. processStartMs must be on the same clock as
// first_frame_ms: 1850 and 1600 print 250, and a negative value on either side prints -1.
void LobbyHost::ReportTiming(std::int64_t processStartMs) const {
  zel_sdl_stats stats{};
  stats.size = sizeof stats;
  zel_sdl_stats_get(sdl_, &stats);
  const double seconds = static_cast<double>(zel_sdl_now(sdl_) - runStart_) / 1000.0;
  const long long firstFrame = stats.first_frame_ms >= 0 && processStartMs >= 0
                                   ? static_cast<long long>(stats.first_frame_ms - processStartMs)
                                   : -1;
  std::fprintf(stderr, "zel-lobby: first frame %lld ms after start, %ld frames in %.1f s (%.1f per second)\n",
               firstFrame, stats.frames, seconds, static_cast<double>(stats.frames) / (seconds > 0 ? seconds : 1));
  // At least 1, so a run without frames does not divide by zero.
  const double frames = stats.frames > 0 ? static_cast<double>(stats.frames) : 1;
  std::fprintf(stderr, "zel-lobby: per frame %.0f lobby pixels changed, %.0f window pixels presented\n",
               static_cast<double>(stats.changed_pixels) / frames, static_cast<double>(stats.pixels) / frames);
}

}  // namespace zel::host
