// The C entry points of zel_sdl.h: arguments checked, nothing thrown across.
#include "include/zel/zel_sdl.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

#include "host/sdl/monotonic_clock.h"
#include "host/sdl/sdl_backend.h"

namespace {

// The size of the first version of zel_sdl_options: a smaller one is from no header of ours.
constexpr std::size_t kFirstOptionsSize = offsetof(zel_sdl_options, user) + sizeof(void*);

}  // namespace

extern "C" {

// The recorded size is what zel_sdl_open reads to learn how much of the struct the caller's header
// knew.
void zel_sdl_options_init(zel_sdl_options* options) {
  if (options == nullptr) return;
  std::memset(options, 0, sizeof *options);
  options->size = sizeof *options;
}

const char* zel_sdl_error_string(int code) {
  switch (code) {
    case ZEL_SDL_E_DISPLAY: return "no display to show a window on";
    case ZEL_SDL_E_WINDOW: return "the window could not be opened";
    default: return zel_error_string(code);
  }
}

int zel_sdl_open(const zel_options* options, const zel_sdl_options* window_options, zel_sdl** out) {
  // Cleared before the other checks, so a caller that passed a valid `out` finds null there after
  // any failure.
  if (out != nullptr) *out = nullptr;
  if (options == nullptr || out == nullptr) return ZEL_E_ARGUMENT;
  zel_sdl_options windowOptions;
  zel_sdl_options_init(&windowOptions);
  if (window_options != nullptr) {
    if (window_options->size < kFirstOptionsSize) return ZEL_E_OPTIONS;
    // Copies the smaller of both sizes over zeroed defaults: a caller built with a shorter struct
    // leaves our later fields zero, and a longer one is cut at ours.
    std::memcpy(&windowOptions, window_options, std::min(window_options->size, sizeof windowOptions));
  }
  try {
    std::unique_ptr<zel_sdl> sdl;
    const int error = zel_sdl::Open(*options, windowOptions, sdl);
    // Ownership passes to the caller only on success; otherwise the unique_ptr destroys whatever
    // Open had put in it.
    if (error == ZEL_OK) *out = sdl.release();
    return error;
  } catch (const std::bad_alloc&) {
    return ZEL_E_INTERNAL;
  } catch (...) {
    return ZEL_E_INTERNAL;
  }
}

int zel_sdl_step(zel_sdl* sdl, int64_t until_ms) {
  if (sdl == nullptr) return ZEL_E_ARGUMENT;
  // A callback runs inside a Step, so stepping again from there is refused rather than nested.
  if (sdl->InCallback()) return ZEL_E_STATE;
  try {
    return sdl->Step(until_ms) ? 1 : 0;
  } catch (...) {
    return ZEL_E_INTERNAL;
  }
}

int zel_sdl_run(zel_sdl* sdl) {
  if (sdl == nullptr) return ZEL_E_ARGUMENT;
  int running = 1;
  while (running == 1) running = zel_sdl_step(sdl, -1);
  // The loop ends on the first result other than 1: an error code goes back as it is, and 0
  // becomes ZEL_OK.
  return running < 0 ? running : ZEL_OK;
}

void zel_sdl_quit(zel_sdl* sdl) {
  if (sdl != nullptr) sdl->Quit();
}

int64_t zel_sdl_now(const zel_sdl*) { return zel::host::MonotonicMs(); }

zel_lobby* zel_sdl_lobby(zel_sdl* sdl) { return sdl != nullptr ? sdl->Lobby() : nullptr; }

SDL_Window* zel_sdl_window(zel_sdl* sdl) { return sdl != nullptr ? sdl->Window() : nullptr; }

int zel_sdl_has_sound(const zel_sdl* sdl) {
  if (sdl == nullptr) return ZEL_E_ARGUMENT;
  // Test the result against 1, not for truth: the error code for a null handle is not zero either.
  return sdl->HasSound() ? 1 : 0;
}

int zel_sdl_set_layer(zel_sdl* sdl, int layer, const uint32_t* argb, int width, int height, int x, int y) {
  if (sdl == nullptr) return ZEL_E_ARGUMENT;
  try {
    return sdl->Frame().SetLayer(layer, argb, width, height, x, y) ? ZEL_OK : ZEL_E_ARGUMENT;
  } catch (...) {
    return ZEL_E_INTERNAL;
  }
}

int zel_sdl_stats_get(const zel_sdl* sdl, zel_sdl_stats* stats) {
  // Unlike zel_sdl_open, this takes no shorter struct: the caller sets `size` beforehand, to at
  // least the present size.
  if (sdl == nullptr || stats == nullptr || stats->size < sizeof(zel_sdl_stats)) return ZEL_E_ARGUMENT;
  sdl->Frame().Stats(*stats);
  return ZEL_OK;
}

void zel_sdl_close(zel_sdl* sdl) {
  // Inside a callback the object is still in use further up the stack, so the call does nothing
  // and the handle must be closed later.
  if (sdl == nullptr || sdl->InCallback()) return;
  delete sdl;
}

}  // extern "C"
