// Cost of mixing on the memory card: 8 sounds playing at once, a mix of
// decoded and streamed, mono and stereo, resampled and not, each with its own
// volume and pan. One iteration mixes one second of 44.1 kHz stereo, so the
// time per iteration divided by one second is the share of a core it takes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/gysound/gysound.h"
#include "platform/gysound/resampler.h"
#include "tests/gysound/wav_builder.h"

using zel::CMemorySoundCard;
using zel::CMixerSound;
using zel::CSound;
using zel::CStaticSound;

namespace {

using zel::gysound::Resampler;

void BM_MixEightSounds(benchmark::State& state) {
  const int chunk = static_cast<int>(state.range(0));
  zel::test::TempDir dir;
  CMemorySoundCard card(44100);
  std::vector<std::unique_ptr<CSound>> sounds;
  const int rates[] = {44100, 22050, 44100, 11025, 48000, 44100, 22050, 32000};
  for (int i = 0; i < 8; ++i) {
    zel::test::WavParts p;
    p.sampleRate = rates[i];
    p.channels = 1 + i % 2;
    p.data = zel::test::Mono16(p.channels * p.sampleRate * 3, [i](int k) { return (k * (i + 3)) % 20000 - 10000; });
    std::string name = std::to_string(i);
    name += ".wav";  // (not a chain of +: GCC 12 warns falsely on it at -O3)
    const std::string file = dir.Write(name, zel::test::BuildWav(p));
    std::unique_ptr<CSound> sound;
    if (i < 4) {
      sound = std::make_unique<CStaticSound>(&card);
    } else {
      sound = std::make_unique<CMixerSound>(&card);
    }
    if (!sound->Create(file.c_str(), 2, true)) state.SkipWithError("cannot create a sound");
    sound->SetVolume(-3.0 * i);
    sound->SetPan(-80 + 20 * i);
    sound->Play();
    sounds.push_back(std::move(sound));
  }
  for (auto _ : state) {
    for (int done = 0; done < 44100; done += chunk) card.Render(std::min(chunk, 44100 - done));
    benchmark::DoNotOptimize(card.Output().data());
    card.ClearOutput();
  }
  state.SetItemsProcessed(state.iterations() * 44100 * 8);
}
BENCHMARK(BM_MixEightSounds)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond);

// The demo's sounds as the lobby plays them: music (mono, streamed), the
// ambient loop (stereo, streamed), the chime and the wheel (mono, decoded
// whole), all 3 s loops at 22050 Hz on a 44100 Hz card, all four playing at
// once (more than the demo ever does). One iteration mixes one second of
// output, so the time per iteration divided by one second is the share of a
// core. Argument 0: the first second after the sounds are created (the
// streamed ones are converted as they play); 1: later passes of the loops.
void BM_DemoSounds(benchmark::State& state) {
  const bool firstPass = state.range(0) == 0;
  zel::test::TempDir dir;
  std::vector<std::string> files;
  const int channels[] = {1, 2, 1, 1};
  for (int i = 0; i < 4; ++i) {
    zel::test::WavParts p;
    p.sampleRate = 22050;
    p.channels = channels[i];
    p.data = zel::test::Mono16(p.channels * 22050 * 3, [i](int k) { return (k * (i + 5)) % 24000 - 12000; });
    std::string name = "demo";
    name += std::to_string(i);
    name += ".wav";
    files.push_back(dir.Write(name, zel::test::BuildWav(p)));
  }
  CMemorySoundCard card(44100);
  std::vector<std::unique_ptr<CSound>> sounds;
  auto start = [&] {
    sounds.clear();
    for (int i = 0; i < 4; ++i) {
      std::unique_ptr<CSound> sound;
      if (i < 2) {
        sound = std::make_unique<CMixerSound>(&card);
      } else {
        sound = std::make_unique<CStaticSound>(&card);
      }
      if (!sound->Create(files[static_cast<std::size_t>(i)].c_str(), 2, true)) state.SkipWithError("no sound");
      sound->Play();
      sounds.push_back(std::move(sound));
    }
  };
  start();
  if (!firstPass) card.Render(3 * 44100);  // the first pass of every loop
  for (auto _ : state) {
    if (firstPass) {
      state.PauseTiming();
      start();
      state.ResumeTiming();
    }
    for (int done = 0; done < 44100; done += 1024) card.Render(std::min(1024, 44100 - done));
    benchmark::DoNotOptimize(card.Output().data());
    state.PauseTiming();
    card.ClearOutput();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 44100 * 4);
}
BENCHMARK(BM_DemoSounds)->ArgName("later")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The resampler alone at each of its qualities, 22050 -> 44100 Hz, for one
// channel and for two: one iteration makes one second of output.
void BM_ResampleOneSecond(benchmark::State& state) {
  const auto quality = static_cast<Resampler::Quality>(state.range(0));
  const int channels = static_cast<int>(state.range(1));
  Resampler resampler(22050, 44100, channels, quality);
  const std::size_t c = static_cast<std::size_t>(channels);
  std::vector<float> in(c * 22050);
  for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<float>((i * 37) % 2000) / 2000.0f - 0.5f;
  std::vector<float> out(c * 1024);
  for (auto _ : state) {
    std::size_t made = 0, fed = 0;
    while (made < 44100) {
      std::size_t used = 0;
      const std::size_t got = resampler.Process(in.data() + c * fed, 22050 - fed, used, out.data(), 1024, false);
      fed += used;
      if (fed == 22050) fed = 0;
      made += got;
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * 44100);
}
BENCHMARK(BM_ResampleOneSecond)
    ->ArgNames({"quality", "channels"})
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
