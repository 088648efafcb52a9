// The reference host's window services without a display: SDL's dummy video
// driver has no message system, so a notice cannot be shown as a box.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/sdl/sdl_window_services.h"

namespace {

TEST(SdlWindowServices, ANoticeWithoutAMessageBoxGoesToStderrAndTheFallback) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::unsetenv("DISPLAY");  // no X server to show a box either
  ::unsetenv("WAYLAND_DISPLAY");
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  {
    zel::host::SdlWindowServices services(nullptr);
    std::vector<std::string> fallback;
    services.SetNoticeFallback([&](std::string_view caption, std::string_view text) {
      fallback.push_back(std::string(caption) + "|" + std::string(text));
    });
    testing::internal::CaptureStderr();
    services.ShowNotice("Cannot read file", "scripts\\room.dsc");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Cannot read file: scripts\\room.dsc\n"), std::string::npos) << err;
    EXPECT_EQ(fallback, std::vector<std::string>{"Cannot read file|scripts\\room.dsc"});
  }
  SDL_Quit();
}

}  // namespace
