// Stereo sample-rate conversion by libsamplerate's band-limited (windowed
// sinc) converter, which does not alias as interpolating between neighbouring
// frames does. The quality is the one the mixing budget allows (see
// bench/gysound/RESULTS.md).
#pragma once

#include <cstddef>

namespace zel::gysound {

class Resampler {
 public:
  // From `inRate` to `outRate` frames per second (each 1000 .. 384000).
  Resampler(int inRate, int outRate);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // False when the converter could not be made; it then makes no output.
  bool Ok() const { return state_ != nullptr; }

  // Converts from `in` (`inFrames` stereo frames) into `out` (room for
  // `outFrames`); `used` tells how many input frames were taken. With
  // `endOfInput` the converter drains what it holds; it returns 0 once empty.
  std::size_t Process(const float* in, std::size_t inFrames, std::size_t& used, float* out, std::size_t outFrames,
                      bool endOfInput);
  // Forgets all input: the next call starts a new sound.
  void Reset();

 private:
  void* state_ = nullptr;  // SRC_STATE*
  double ratio_;
};

}  // namespace zel::gysound
