// The native side of the browser benchmark: a lobby on the C API with the
// local casino, started and then run frame by frame (16 ms of lobby time,
// process and a render into the host's buffer), as the page does in Chromium.
// Prints one JSON line: start-up and the mean and median frame in milliseconds.
//   web_frame_time --root CASINO [--frames N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "include/zel/zel.h"

namespace {

double Since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

int Usage(const char* why) {
  std::fprintf(stderr, "web_frame_time: %s\nusage: web_frame_time --root CASINO [--frames N]\n", why);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  int frames = 600;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help") {
      std::printf("usage: web_frame_time --root CASINO [--frames N]\n");
      return 0;
    }
    if (a == "--version") {
      std::printf("web_frame_time 1\n");
      return 0;
    }
    if (a == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else if (a == "--frames" && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else {
      return Usage(("unknown argument " + a).c_str());
    }
  }
  if (root.empty() || frames < 1 || frames > 100000) return Usage("--root is needed, --frames 1 to 100000");

  std::vector<std::uint32_t> pixels(ZEL_FRAME_WIDTH * ZEL_FRAME_HEIGHT);
  zel_rect damage[16];
  int count = 0;
  const auto start = std::chrono::steady_clock::now();
  zel_options options;
  zel_options_init(&options);
  options.casino_root = root.c_str();
  options.sound_card = 0;
  zel_lobby* lobby = nullptr;
  if (const int error = zel_lobby_create(&options, &lobby); error != ZEL_OK) {
    std::fprintf(stderr, "web_frame_time: %s: %s\n", root.c_str(), zel_error_string(error));
    return 1;
  }
  zel_lobby_process(lobby, 0);
  zel_lobby_render(lobby, pixels.data(), ZEL_FRAME_WIDTH * 4, damage, 16, &count);
  const double startup = Since(start);

  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(frames));
  long changed = 0;  // frames that changed: the work measured is the lobby's own
  for (int i = 1; i <= frames; ++i) {
    const auto before = std::chrono::steady_clock::now();
    zel_lobby_process(lobby, static_cast<std::int64_t>(i) * 16);
    zel_lobby_render(lobby, pixels.data(), ZEL_FRAME_WIDTH * 4, damage, 16, &count);
    times.push_back(Since(before));
    changed += count > 0 ? 1 : 0;
  }
  zel_lobby_destroy(lobby);
  double sum = 0;
  for (const double t : times) sum += t;
  std::sort(times.begin(), times.end());
  std::printf(
      "{\"startup_ms\": %.2f, \"frame_mean_ms\": %.4f, \"frame_median_ms\": %.4f, \"frames\": %d, \"changed\": %ld}\n",
      startup, sum / frames, times[times.size() / 2], frames, changed);
  return 0;
}
