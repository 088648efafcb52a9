// The SDL backend's own decisions without a display: where its window opens,
// which keys are the lobby's, where a popup that would catch clicks goes; and
// the backend itself on SDL's dummy video and audio drivers.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/sdl/popup_window.h"
#include "host/sdl/sdl_keys.h"
#include "host/sdl/window_fit.h"
#include "include/zel/zel_sdl.h"
#include "tests/common/files_fixture.h"

namespace {

using zel::host::FitWindow;
using zel::host::WindowBox;

TEST(WindowFit, NeverLargerThanTheWorkAreaAndFullyOnIt) {
  struct Case {
    const char* what;
    double scale;
    WindowBox area;
    int width, height;
  };
  // Where the asked size is too large, the results leave 16 pixels of the area's width or 48 of
  // its height and keep the 800:465 shape. On 1280 x 1024 the width binds: 1280 - 16 = 1264, and
  // 1264 * 465 / 800 rounds to 735. On 1920 x 1080 the height binds: 1080 - 48 = 1032, which gives
  // a width of 1775.
  const Case cases[] = {
      {"fits at 1", 1, {0, 0, 1920, 1200}, 800, 465},
      {"fits at 2", 2, {0, 0, 1920, 1200}, 1600, 930},
      {"scale 2 on 1280 x 1024", 2, {0, 0, 1280, 1024}, 1264, 735},
      {"scale 3 on a panel-less 1920 x 1080", 3, {0, 0, 1920, 1080}, 1775, 1032},
      {"a work area below a top panel", 2, {0, 40, 1280, 984}, 1264, 735},
      {"a second monitor to the right", 1.5, {1920, 0, 1280, 1024}, 1200, 698},
      {"tiny screen", 1, {0, 0, 640, 480}, 624, 363},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowBox box = FitWindow(c.scale, 800, 465, c.area);
    EXPECT_EQ(box.width, c.width);
    EXPECT_EQ(box.height, c.height);
    // The bounds are taken from the area's own origin, not from 0: the second monitor starts at x
    // = 1920, and a top panel pushes the area down to y = 40.
    EXPECT_GE(box.x, c.area.x);
    EXPECT_GE(box.y, c.area.y);
    EXPECT_LE(box.x + box.width, c.area.x + c.area.width);
    EXPECT_LE(box.y + box.height, c.area.y + c.area.height);
  }
  // No work area known: the asked size, placed by the window system.
  const WindowBox unknown = FitWindow(2, 800, 465, WindowBox{});
  // An all-zero box stands for an unknown area, so the size is simply 2 * 800 by 2 * 465, and an x
  // of -1 says that no position was chosen.
  EXPECT_EQ(unknown.width, 1600);
  EXPECT_EQ(unknown.height, 930);
  EXPECT_EQ(unknown.x, -1);
}

TEST(SdlKeys, TheLobbysKeysWithTheirModifiers) {
  struct Case {
    SDL_Keycode code;
    Uint16 mod;
    bool lobby;
    int key, mods;
  };
  // Keypad digits and the keypad's Enter give the same lobby keys as the main ones, and left and
  // right modifiers fold into one bit per kind. Letters and function keys are not the lobby's,
  // with or without a modifier.
  const Case cases[] = {
      {SDLK_TAB, KMOD_NONE, true, ZEL_KEY_TAB, 0},
      {SDLK_TAB, KMOD_LSHIFT, true, ZEL_KEY_TAB, ZEL_MOD_SHIFT},
      {SDLK_RETURN, KMOD_NONE, true, ZEL_KEY_ENTER, 0},
      {SDLK_KP_ENTER, KMOD_NONE, true, ZEL_KEY_ENTER, 0},
      {SDLK_SPACE, KMOD_NONE, true, ZEL_KEY_SPACE, 0},
      {SDLK_ESCAPE, KMOD_NONE, true, ZEL_KEY_ESCAPE, 0},
      {SDLK_LEFT, KMOD_NONE, true, ZEL_KEY_LEFT, 0},
      {SDLK_DOWN, KMOD_NONE, true, ZEL_KEY_DOWN, 0},
      {SDLK_3, KMOD_NONE, true, ZEL_KEY_3, 0},
      {SDLK_KP_7, KMOD_NONE, true, ZEL_KEY_7, 0},
      {SDLK_KP_0, KMOD_NONE, true, ZEL_KEY_0, 0},
      {SDLK_TAB, KMOD_LCTRL, true, ZEL_KEY_TAB, ZEL_MOD_CTRL},  // the lobby refuses it, not the mapping
      {SDLK_1, KMOD_RALT | KMOD_LGUI, true, ZEL_KEY_1, ZEL_MOD_ALT | ZEL_MOD_SUPER},
      {SDLK_m, KMOD_NONE, false, 0, 0},
      {SDLK_F5, KMOD_NONE, false, 0, 0},
      {SDLK_q, KMOD_LCTRL, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.code));
    // Only the key code and the modifiers are filled in; the other fields stay zero, so the
    // mapping must not depend on them.
    SDL_KeyboardEvent event{};
    event.keysym.sym = c.code;
    event.keysym.mod = c.mod;
    int key = 0, mods = 0;
    ASSERT_EQ(zel::host::LobbyKeyFromSdl(event, key, mods), c.lobby);
    // For a key that is not the lobby's only the false result counts; what `key` and `mods` hold
    // then is not checked.
    if (!c.lobby) continue;
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(mods, c.mods);
  }
}

TEST(PopupPlacement, APopupThatCatchesClicksNeverLiesUnderThePointer) {
  struct Case {
    const char* what;
    SDL_Rect where;
    SDL_Point pointer;
    SDL_Rect expected;
  };
  // The popup keeps its x and size and moves only up or down, 20 pixels clear of the pointer.
  // Pointer y 110 gives 110 + 20 = 130. At pointer y 1000 the popup would end at 1020 + 20 = 1040,
  // past the screen's 1024, so it goes above: 1000 - 20 - 20 = 960.
  const Case cases[] = {
      {"beside the pointer: stays", {100, 100, 60, 20}, {90, 90}, {100, 100, 60, 20}},
      {"under the pointer: below it", {100, 100, 60, 20}, {120, 110}, {100, 130, 60, 20}},
      {"at the screen's bottom: above it", {100, 990, 60, 20}, {120, 1000}, {100, 960, 60, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SDL_Rect moved = zel::host::KeepOffPointer(c.where, c.pointer, 1024);
    EXPECT_EQ(moved.x, c.expected.x);
    EXPECT_EQ(moved.y, c.expected.y);
    EXPECT_EQ(moved.w, c.expected.w);
    EXPECT_EQ(moved.h, c.expected.h);
  }
}

TEST(SdlBackend, RefusesBadArgumentsAndAMissingDisplay) {
  // The start value is deliberately not null, so the null check below passes only if the failed
  // open wrote to it. It must never be followed as a pointer.
  zel_sdl* sdl = reinterpret_cast<zel_sdl*>(&sdl);  // overwritten on failure
  EXPECT_EQ(zel_sdl_open(nullptr, nullptr, &sdl), ZEL_E_ARGUMENT);
  EXPECT_EQ(sdl, nullptr);
  zel_options options;
  zel_options_init(&options);
  EXPECT_EQ(zel_sdl_open(&options, nullptr, nullptr), ZEL_E_ARGUMENT);
  zel_sdl_options small;
  zel_sdl_options_init(&small);
  // The caller states how large its struct is. A size that covers nothing but the size field
  // itself is refused as bad options, not as a bad argument.
  small.size = sizeof(size_t);
  EXPECT_EQ(zel_sdl_open(&options, &small, &sdl), ZEL_E_OPTIONS);
  // Neither a display nor a driver named.
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
  // Null window options are allowed: the call gets as far as looking for a display instead of
  // ending with ZEL_E_ARGUMENT.
  EXPECT_EQ(zel_sdl_open(&options, nullptr, &sdl), ZEL_SDL_E_DISPLAY);
  EXPECT_EQ(sdl, nullptr);
  EXPECT_STREQ(zel_sdl_error_string(ZEL_SDL_E_DISPLAY), "no display to show a window on");
  // Codes that belong to the lobby library get that library's own text, so a host needs only this
  // one function for both kinds.
  EXPECT_STREQ(zel_sdl_error_string(ZEL_E_ARGUMENT), zel_error_string(ZEL_E_ARGUMENT));
  // A null handle is accepted by these calls: the step reports an error, the lobby is null and the
  // close does nothing.
  EXPECT_EQ(zel_sdl_step(nullptr, -1), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_sdl_lobby(nullptr), nullptr);
  zel_sdl_close(nullptr);
}

// Both callbacks reach this through their `user` pointers, so it has to outlive the backend.
struct Seen {
  std::vector<int> types;
  int fromSdl = 0;
};

// On the dummy drivers (a window in memory, audio consumed in real time): the
// lobby is made, its events reach the host after the backend, the first frame
// is presented whole, and a still lobby presents nothing more.
TEST(SdlBackend, OpensALobbyAndPresentsOnlyWhatChanged) {
  zel::test::TempDir dir;
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  Seen seen;
  zel_options options;
  zel_options_init(&options);
  options.casino_root = dir.Path().c_str();
  options.casino = ZEL_CASINO_NONE;
  options.log_level = ZEL_LOG_NONE;
  // Set before the open because lobby events already arrive during it, while `sdl` is still null
  // in this function.
  options.user = &seen;
  // A lambda without captures converts to the plain function pointer that the C interface takes;
  // its state has to come through `user`.
  options.on_event = [](void* user, const zel_event* event) { static_cast<Seen*>(user)->types.push_back(event->type); };
  zel_sdl_options window;
  zel_sdl_options_init(&window);
  window.scale = 1;
  window.user = &seen;
  window.on_sdl_event = [](void* user, const SDL_Event*) {
    ++static_cast<Seen*>(user)->fromSdl;
    return 0;
  };
  zel_sdl* sdl = nullptr;
  ASSERT_EQ(zel_sdl_open(&options, &window, &sdl), ZEL_OK);
  ASSERT_NE(zel_sdl_lobby(sdl), nullptr);
  EXPECT_EQ(zel_sdl_has_sound(sdl), 1);
  // The missing room's notice came during the open.
  EXPECT_NE(std::find(seen.types.begin(), seen.types.end(), ZEL_EVENT_NOTICE), seen.types.end());
  const std::int64_t start = zel_sdl_now(sdl);
  // The second argument is a moment on the clock of zel_sdl_now, not a duration. The result is 1
  // while the loop should go on and 0 once it has been told to quit.
  EXPECT_EQ(zel_sdl_step(sdl, start + 50), 1);
  zel_sdl_stats stats{};
  // The caller fills in the size before asking, as with the option structs.
  stats.size = sizeof stats;
  ASSERT_EQ(zel_sdl_stats_get(sdl, &stats), ZEL_OK);
  EXPECT_GE(stats.frames, 1);
  EXPECT_GE(stats.first_frame_ms, start);
  // Holds only while each frame so far was presented whole, at scale 1. The cast widens the
  // product to 64 bits before it is multiplied.
  EXPECT_EQ(stats.pixels, static_cast<std::int64_t>(ZEL_FRAME_WIDTH) * ZEL_FRAME_HEIGHT * stats.frames);
  // A layer of the host's is presented where it lies, and only there.
  const std::vector<std::uint32_t> note(40 * 10, 0xFF102030);
  // Layers are numbered from 0, so ZEL_SDL_MAX_LAYERS is the first number out of range. A width of
  // 0 is refused too.
  EXPECT_EQ(zel_sdl_set_layer(sdl, ZEL_SDL_MAX_LAYERS, note.data(), 40, 10, 0, 0), ZEL_E_ARGUMENT);
  EXPECT_EQ(zel_sdl_set_layer(sdl, 0, note.data(), 0, 10, 0, 0), ZEL_E_ARGUMENT);
  ASSERT_EQ(zel_sdl_set_layer(sdl, 0, note.data(), 40, 10, 8, 8), ZEL_OK);
  EXPECT_EQ(zel_sdl_step(sdl, zel_sdl_now(sdl) + 20), 1);
  zel_sdl_stats after{};
  after.size = sizeof after;
  zel_sdl_stats_get(sdl, &after);
  // Exactly one more frame with exactly 400 pixels: had the still lobby presented anything of its
  // own in these steps, either count would be higher.
  EXPECT_EQ(after.frames, stats.frames + 1);
  EXPECT_EQ(after.pixels - stats.pixels, 40 * 10);
  // The host's quit ends the loop.
  zel_sdl_quit(sdl);
  // The quit is remembered: this step returns 0, and the run after it ends at once with ZEL_OK
  // instead of looping.
  EXPECT_EQ(zel_sdl_step(sdl, -1), 0);
  EXPECT_EQ(zel_sdl_run(sdl), ZEL_OK);
  zel_sdl_close(sdl);
  ::unsetenv("SDL_VIDEODRIVER");
  ::unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
