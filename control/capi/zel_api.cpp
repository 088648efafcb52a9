// The C API's functions: argument checks, then the lobby. Nothing thrown
// inside gets out; a failure becomes ZEL_E_INTERNAL.
#include <cstdint>

#include "control/capi/capi_lobby.h"
#include "include/zel/component.h"

using zel::SoundKind;

namespace {

// At two channels this is 131072 samples, so the products of frames and channels stay far within
// an int.
constexpr int kMaxMixFrames = 65536;
constexpr int kFrameRowBytes = 4 * ZEL_FRAME_WIDTH;

// An exception must not cross into a C caller. The callable's result has to convert to int, which
// is why calls without a result return ZEL_OK themselves.
template <typename Call>
int Guarded(Call call) {
  try {
    return call();
  } catch (...) {
    return ZEL_E_INTERNAL;
  }
}

// Shared path of the switches that reach the control as window messages. The callers turn any
// non-zero flag into 1 before it gets here.
int SendMessage(zel_lobby* lobby, unsigned message, std::uintptr_t wParam) {
  if (lobby == nullptr) return ZEL_E_ARGUMENT;
  return Guarded([&] {
    lobby->HostMessage(message, wParam);
    return ZEL_OK;
  });
}

// Unknown values fall through to Effect, so callers test KnownKind first.
SoundKind KindOf(int kind) {
  switch (kind) {
    case ZEL_SOUND_MUSIC: return SoundKind::Music;
    case ZEL_SOUND_AMBIENT: return SoundKind::Ambient;
    default: return SoundKind::Effect;
  }
}

bool KnownKind(int kind) { return kind >= ZEL_SOUND_EFFECTS && kind <= ZEL_SOUND_AMBIENT; }

}  // namespace

extern "C" {

uint32_t zel_api_version(void) { return ZEL_API_VERSION; }

// The strings are literals: they last as long as the library is loaded, and the host must not free
// them.
const char* zel_error_string(int code) {
  switch (code) {
    case ZEL_OK: return "success";
    case ZEL_E_ARGUMENT: return "invalid argument (a null pointer or a value out of range)";
    case ZEL_E_VERSION: return "the options come from a zel.h of another major version than the library's";
    case ZEL_E_BUSY: return "a lobby already runs in this process";
    case ZEL_E_OPTIONS: return "invalid options";
    case ZEL_E_ROOT: return "the casino root cannot be entered";
    case ZEL_E_CASINO: return "the casino cannot be set up";
    case ZEL_E_STATE: return "not possible in the lobby's present state";
    case ZEL_E_INTERNAL: return "internal error";
    default: return "unknown error";
  }
}

int zel_lobby_create(const zel_options* options, zel_lobby** out) {
  // The result is cleared before the other checks, so a host that passes null options or is
  // refused by ReadSettings finds null here.
  if (out == nullptr) return ZEL_E_ARGUMENT;
  *out = nullptr;
  if (options == nullptr) return ZEL_E_ARGUMENT;
  return Guarded([&] {
    zel::capi::LobbySettings settings;
    if (const int read = zel::capi::ReadSettings(*options, settings); read != ZEL_OK) return read;
    return zel_lobby::Create(settings, out);
  });
}

void zel_lobby_destroy(zel_lobby* lobby) {
  // Deleting the lobby from inside a callback would destroy the queue whose Deliver loop is still
  // running. The call then does nothing: the lobby lives on, and the host has to destroy it after
  // the callback has returned.
  if (lobby == nullptr || lobby->Delivering()) return;
  delete lobby;
}

int64_t zel_lobby_process(zel_lobby* lobby, int64_t now_ms) {
  if (lobby == nullptr) return -1;
  try {
    return lobby->Process(now_ms);
  } catch (...) {
    return now_ms;  // try again at once rather than sleep on a lost answer
  }
}

int zel_lobby_pointer(zel_lobby* lobby, int kind, int x, int y) {
  if (lobby == nullptr) return ZEL_E_ARGUMENT;
  return Guarded([&] { return lobby->Pointer(kind, x, y); });
}

int zel_lobby_key(zel_lobby* lobby, int key, int mods) {
  if (lobby == nullptr) return ZEL_E_ARGUMENT;
  return Guarded([&] { return lobby->Key(key, mods); });
}

int zel_lobby_activate(zel_lobby* lobby, int game) {
  // Game numbers must fit the 16 bits that StartGame reports. Zero is refused because Activate(0)
  // is how zel_lobby_rest sends the lobby to rest.
  if (lobby == nullptr || game < 1 || game > INT16_MAX) return ZEL_E_ARGUMENT;
  return Guarded([&] {
    lobby->Activate(game);
    return ZEL_OK;
  });
}

int zel_lobby_rest(zel_lobby* lobby) {
  if (lobby == nullptr) return ZEL_E_ARGUMENT;
  return Guarded([&] {
    lobby->Activate(0);
    return ZEL_OK;
  });
}

int zel_lobby_suspend(zel_lobby* lobby, int suspended) {
  return SendMessage(lobby, zel::LobbyMsgSuspend, suspended != 0 ? 1 : 0);
}

int zel_lobby_set_sound(zel_lobby* lobby, int enabled) {
  if (lobby == nullptr) return ZEL_E_ARGUMENT;
  // Without a sound card the switch is refused, while zel_lobby_sound still answers with the
  // stored flag.
  if (lobby->SoundCard() == nullptr) return ZEL_E_STATE;
  return Guarded([&] {
    lobby->SetSound(enabled != 0);
    return ZEL_OK;
  });
}

int zel_lobby_sound(const zel_lobby* lobby) {
  if (lobby == nullptr) return ZEL_E_ARGUMENT;
  return lobby->SoundEnabled() ? 1 : 0;
}

int zel_lobby_set_volume(zel_lobby* lobby, int kind, double decibels) {
  // Comparing the value with itself catches NaN, which would pass unchanged through both
  // comparisons of the clamp below.
  if (lobby == nullptr || !KnownKind(kind) || decibels != decibels) return ZEL_E_ARGUMENT;
  if (lobby->SoundCard() == nullptr) return ZEL_E_STATE;
  // Out of range volumes are clamped here, though ReadSettings refuses them: -250 becomes -100, 6
  // becomes 0, and -12.5 stays.
  const double clamped = decibels < -100 ? -100 : (decibels > 0 ? 0 : decibels);
  lobby->SoundCard()->SetKindVolume(KindOf(kind), clamped);
  return ZEL_OK;
}

int zel_lobby_volume(const zel_lobby* lobby, int kind, double* decibels) {
  if (lobby == nullptr || !KnownKind(kind) || decibels == nullptr) return ZEL_E_ARGUMENT;
  if (lobby->SoundCard() == nullptr) return ZEL_E_STATE;
  *decibels = lobby->SoundCard()->GetKindVolume(KindOf(kind));
  return ZEL_OK;
}

int zel_lobby_close_dialog(zel_lobby* lobby) {
  return SendMessage(lobby, zel::LobbyMsgCloseDialog, zel::kCloseDialogParam);
}

int zel_lobby_set_hit_overlay(zel_lobby* lobby, int shown) {
  return SendMessage(lobby, zel::LobbyMsgHitOverlay, shown != 0 ? 1 : 0);
}

int zel_lobby_reload_room(zel_lobby* lobby) { return SendMessage(lobby, zel::LobbyMsgReloadRoom, 0); }

int zel_lobby_watch_seat(zel_lobby* lobby, int table_id) {
  if (lobby == nullptr) return ZEL_E_ARGUMENT;
  // A false answer from the lobby is reported as a bad argument, the same code as for a null
  // lobby.
  return Guarded([&] { return lobby->WatchSeat(table_id) ? ZEL_OK : ZEL_E_ARGUMENT; });
}

int zel_lobby_open_finder(zel_lobby* lobby, int open) {
  return SendMessage(lobby, zel::LobbyMsgFinder, open != 0 ? 1 : 0);
}

int zel_lobby_set_reduced_motion(zel_lobby* lobby, int reduced) {
  return SendMessage(lobby, zel::LobbyMsgMotion, reduced != 0 ? 1 : 0);
}

int zel_lobby_set_focused(zel_lobby* lobby, int focused) {
  if (lobby == nullptr) return ZEL_E_ARGUMENT;
  return Guarded([&] {
    lobby->SetFocused(focused != 0);
    return ZEL_OK;
  });
}

int zel_lobby_cursor(const zel_lobby* lobby) {
  if (lobby == nullptr) return ZEL_E_ARGUMENT;
  return lobby->Cursor();
}

int zel_lobby_render(zel_lobby* lobby, void* pixels, int stride, zel_rect* damage, int max_damage, int* n_damage) {
  // Zeroed before the checks, so a host that ignores the error code does not walk stale
  // rectangles.
  if (n_damage != nullptr) *n_damage = 0;
  // A stride below one full row would make rows overlap. This also refuses negative strides, so
  // bottom-up buffers are not supported.
  if (lobby == nullptr || pixels == nullptr || stride < kFrameRowBytes || max_damage < 0) return ZEL_E_ARGUMENT;
  // A null `damage` is accepted when max_damage is 0, for hosts that only want the pixels.
  if (max_damage > 0 && damage == nullptr) return ZEL_E_ARGUMENT;
  // FrameStore writes whole 32-bit pixels, so each row must start on a multiple of 4.
  if (reinterpret_cast<std::uintptr_t>(pixels) % 4 != 0 || stride % 4 != 0) return ZEL_E_ARGUMENT;
  return Guarded([&] {
    const int reported = lobby->Render(pixels, stride, damage, max_damage);
    if (n_damage != nullptr) *n_damage = reported;
    return ZEL_OK;
  });
}

int zel_lobby_popup(const zel_lobby* lobby, zel_rect* rect) {
  if (lobby == nullptr) return ZEL_E_ARGUMENT;
  // Starts as zeros and is copied out whether or not a popup is shown; the return value tells
  // which. The host may pass a null `rect` to ask only that.
  zel_rect where{};
  const bool shown = lobby->Popup(where);
  if (rect != nullptr) *rect = where;
  return shown ? 1 : 0;
}

int zel_lobby_render_popup(const zel_lobby* lobby, void* pixels, int stride, int width, int height) {
  if (lobby == nullptr || pixels == nullptr || width < 0 || height < 0 || stride < 4 * width) return ZEL_E_ARGUMENT;
  if (reinterpret_cast<std::uintptr_t>(pixels) % 4 != 0 || stride % 4 != 0) return ZEL_E_ARGUMENT;
  return Guarded([&] { return lobby->RenderPopup(pixels, stride, width, height); });
}

int zel_lobby_mix(zel_lobby* lobby, float* out, int frames, int rate, int channels) {
  // Refused before anything is written: with a null buffer or an implausible frame count there is
  // nothing that could be silenced.
  if (out == nullptr || frames < 0 || frames > kMaxMixFrames) return ZEL_E_ARGUMENT;
  const bool shapeKnown = channels == 1 || channels == 2;
  // The null test comes first, as the rate is read through the lobby. No resampling is done, so
  // the rate must equal the one from the options.
  if (lobby == nullptr || !shapeKnown || rate != lobby->SoundRate()) {
    // Silence where the caller's buffer can be trusted to be.
    const int samples = channels > 0 ? frames * channels : 0;
    for (int i = 0; i < samples; ++i) out[i] = 0.0f;
    return ZEL_E_ARGUMENT;
  }
  // A lobby without a sound card still succeeds with silence, so the host's audio callback needs
  // no special case.
  if (lobby->SoundCard() == nullptr) {
    for (int i = 0; i < frames * channels; ++i) out[i] = 0.0f;
    return ZEL_OK;
  }
  lobby->SoundCard()->Pull(out, frames, channels);
  return ZEL_OK;
}

int zel_lobby_write_png(const zel_lobby* lobby, const char* path) {
  if (lobby == nullptr || path == nullptr) return ZEL_E_ARGUMENT;
  return Guarded([&] { return lobby->WritePng(path) ? ZEL_OK : ZEL_E_STATE; });
}

int zel_lobby_status(const zel_lobby* lobby, zel_status* status) {
  // The host must set the size before the call. A record shorter than this library's is refused,
  // as filling it could write past its end; a longer one is accepted.
  if (lobby == nullptr || status == nullptr || status->size < sizeof(zel_status)) return ZEL_E_ARGUMENT;
  return Guarded([&] {
    lobby->Status(*status);
    return ZEL_OK;
  });
}

}  // extern "C"
