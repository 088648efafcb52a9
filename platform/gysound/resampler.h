// Sample-rate conversion of mono or stereo frames by libsamplerate's band-limited (windowed
// sinc) converter, which does not alias as interpolating between neighbouring
// frames does. The quality is the one the mixing budget allows (see
// bench/gysound/RESULTS.md).
#pragma once

#include <cstddef>

namespace zel::gysound {

class Resampler {
 public:
  // libsamplerate's three band-limited converters; sounds use kSoundQuality.
  enum class Quality { Fastest, Medium, Best };
  static constexpr Quality kSoundQuality = Quality::Fastest;

  // From `inRate` to `outRate` frames per second (each 1000 .. 384000) of
  // `channels` (1 or 2) interleaved channels.
  Resampler(int inRate, int outRate, int channels, Quality quality = kSoundQuality);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // False when the converter could not be made; it then makes no output.
  bool Ok() const { return state_ != nullptr; }

  // Converts from `in` (`inFrames` frames) into `out` (room for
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
