// Cost of mixing on the memory card: 8 sounds playing at once, a mix of
// decoded and streamed, mono and stereo, resampled and not, each with its own
// volume and pan. One iteration mixes one second of 44.1 kHz stereo, so the
// time per iteration divided by one second is the share of a core it takes.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/gysound/gysound.h"
#include "tests/gysound/wav_builder.h"

namespace {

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

}  // namespace

BENCHMARK_MAIN();
