// WAV files as the sound library reads them: RIFF chunks walked with a bound
// check on every size, PCM 8/16 bit, mono or stereo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace zel::gysound {

struct WavFormat {
  int channels = 0;              // 1 or 2
  int sampleRate = 0;            // frames per second
  int bitsPerSample = 0;         // 8 (unsigned) or 16 (signed little-endian)
  int blockAlign = 0;            // bytes per frame
  std::uint64_t dataOffset = 0;  // where the sample data starts in the file
  std::uint64_t frames = 0;      // whole frames in the data chunk
};

// Reads exactly `size` bytes at `offset`; false when it cannot.
using ReadAtFn = std::function<bool(std::uint64_t offset, void* dst, std::size_t size)>;

// Parses the header of a WAV file of `fileSize` bytes. Nullopt for anything
// that is not a complete PCM 8/16-bit mono/stereo file: a RIFF or chunk size
// that runs past the end of the file, a missing "fmt " or "data" chunk, an
// unsupported format tag, channel count, sample size or rate, or a block
// alignment that disagrees with the channels and sample size.
std::optional<WavFormat> ParseWav(std::uint64_t fileSize, const ReadAtFn& readAt);
std::optional<WavFormat> ParseWav(std::string_view file);

// Decodes `frames` frames of `format` from `src` into stereo float frames
// (mono is copied to both channels), range -1 .. 1.
void DecodeToStereo(const WavFormat& format, const std::uint8_t* src, std::size_t frames, float* dst);

// Frames a sound of `frames` source frames lasts at `toRate` after
// resampling from `fromRate` (rounded down).
std::uint64_t ResampledFrames(std::uint64_t frames, int fromRate, int toRate);

}  // namespace zel::gysound
