#include "control/capi/pull_sound_card.h"

#include <algorithm>
#include <cstring>

namespace zel::capi {

void PullSoundCard::Pull(float* out, int frames, int channels) {
  if (channels == 2) {
    std::memset(out, 0, sizeof(float) * 2 * static_cast<std::size_t>(frames));
    MixVoices(out, frames);
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    return;
  }
  // Mono: mixed in stereo chunks on the stack, so the audio thread allocates nothing.
  constexpr int kChunk = 256;
  float stereo[2 * kChunk];
  for (int done = 0; done < frames;) {
    const int n = std::min(kChunk, frames - done);
    std::memset(stereo, 0, sizeof stereo);
    MixVoices(stereo, n);
    for (int i = 0; i < n; ++i) out[done + i] = std::clamp(0.5f * (stereo[2 * i] + stereo[2 * i + 1]), -1.0f, 1.0f);
    done += n;
  }
}

}  // namespace zel::capi
