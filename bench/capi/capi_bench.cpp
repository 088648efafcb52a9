// What the C API adds to each frame of a host: copying the frame (whole, or
// only what changed) into the host's buffer as XRGB, and one step of the
// host's loop (process 50 ms on, render the damage), on the demo casino.
#include <benchmark/benchmark.h>
#include <zel/zel.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kStride = 4 * ZEL_FRAME_WIDTH;
constexpr std::size_t kPixels = static_cast<std::size_t>(ZEL_FRAME_WIDTH) * ZEL_FRAME_HEIGHT;

zel_lobby* DemoLobby(int casino) {
  zel_options options;
  zel_options_init(&options);
  options.casino_root = ZEL_DEMO_DIR;
  options.casino = casino;
  options.sound_card = 0;
  zel_lobby* lobby = nullptr;
  return zel_lobby_create(&options, &lobby) == ZEL_OK ? lobby : nullptr;
}

// The yardstick: one plain copy of a frame.
void BM_FrameMemcpy(benchmark::State& state) {
  std::vector<std::uint32_t> from(kPixels, 0x123456), to(kPixels);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kPixels * 4);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameMemcpy);

// A whole frame each time: two buffers in turn, so neither is up to date.
void BM_RenderWholeFrame(benchmark::State& state) {
  zel_lobby* lobby = DemoLobby(ZEL_CASINO_NONE);
  if (lobby == nullptr) {
    state.SkipWithError("no lobby");
    return;
  }
  zel_lobby_process(lobby, 1000);
  std::vector<std::uint32_t> buffers[2] = {std::vector<std::uint32_t>(kPixels), std::vector<std::uint32_t>(kPixels)};
  int which = 0;
  for (auto _ : state) {
    zel_lobby_render(lobby, buffers[which].data(), kStride, nullptr, 0, nullptr);
    which ^= 1;
    benchmark::ClobberMemory();
  }
  zel_lobby_destroy(lobby);
}
BENCHMARK(BM_RenderWholeFrame);

// The host's loop on the live demo floor: 50 ms on (animations, meters, the
// local casino), then only the damage copied. Counters: pixels copied per step.
void BM_LoopStep(benchmark::State& state) {
  zel_lobby* lobby = DemoLobby(ZEL_CASINO_LOCAL);
  if (lobby == nullptr) {
    state.SkipWithError("no lobby");
    return;
  }
  std::vector<std::uint32_t> buffer(kPixels);
  zel_rect damage[16];
  int n = 0;
  std::int64_t now = 0;
  zel_lobby_render(lobby, buffer.data(), kStride, damage, 16, &n);
  double copied = 0;
  for (auto _ : state) {
    now += 50;
    zel_lobby_process(lobby, now);
    zel_lobby_render(lobby, buffer.data(), kStride, damage, 16, &n);
    for (int i = 0; i < n; ++i) copied += static_cast<double>(damage[i].w) * damage[i].h;
  }
  state.counters["copied_px_per_step"] = benchmark::Counter(copied / static_cast<double>(state.iterations()));
  zel_lobby_destroy(lobby);
}
BENCHMARK(BM_LoopStep);

}  // namespace

BENCHMARK_MAIN();
