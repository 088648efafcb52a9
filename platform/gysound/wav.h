// The layout of a WAV file checked before its samples are decoded: RIFF (or
// RF64) chunks walked with a bound check on every size against the file's
// real length, so a file that lies about its frame size is refused and one
// whose sizes run past its end is read as far as it goes, as the decoder
// itself would (a recorder's RIFF size a few bytes off, the 0xFFFFFFFF sizes
// of a file written to a pipe).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace zel::gysound {

struct ZEL_EXPORT WavFormat {
  int formatTag = 0;               // the sub-format's tag for WAVE_FORMAT_EXTENSIBLE
  int channels = 0;                // 1 .. kMaxChannels
  int sampleRate = 0;              // frames per second
  int bitsPerSample = 0;           // as the header gives it
  int blockAlign = 0;              // bytes per frame, or per block of a compressed format
  std::uint64_t formatOffset = 0;  // where the "fmt " chunk's body starts in the file
  std::uint64_t formatBytes = 0;   // its length
  std::uint64_t dataOffset = 0;    // where the sample data starts in the file
  std::uint64_t dataBytes = 0;     // length of the data chunk, as far as the file holds it
  // The frames the "fact" chunk gives (RF64: its "ds64" chunk), when there is
  // one; compressed formats pad their last block, and this is the real length.
  std::optional<std::uint64_t> factFrames;
};

// True for the tags whose frames are whole samples (PCM, float, A-law, mu-law).
bool IsUncompressedWav(int formatTag);

// Most channels a sound may have (more are mixed down to stereo on reading).
constexpr int kMaxChannels = 64;

// Reads exactly `size` bytes at `offset`; false when it cannot.
using ReadAtFn = std::function<bool(std::uint64_t offset, void* dst, std::size_t size)>;

// True when the first bytes of a file are those of a RIFF or RF64 WAVE file.
ZEL_EXPORT bool LooksLikeWav(std::string_view head);

// Checks the layout of a WAV file of `fileSize` bytes. The RIFF size is not
// held to account (the chunks are walked to the file's end), and a data chunk
// longer than the file is cut to it. Nullopt, with the reason in `reason` when
// given, for a format chunk that runs past the end of the file, a missing
// "fmt " or "data" chunk, a channel count or rate out of range, or, for
// uncompressed and logarithmic formats, a sample size that format cannot have
// or a block alignment that disagrees with the channels and sample size.
// Which formats decode is left to the decoder.
ZEL_EXPORT std::optional<WavFormat> ParseWav(std::uint64_t fileSize, const ReadAtFn& readAt,
                                             std::string* reason = nullptr);
ZEL_EXPORT std::optional<WavFormat> ParseWav(std::string_view file, std::string* reason = nullptr);

// Frames a sound of `frames` source frames lasts at `toRate` after
// resampling from `fromRate` (rounded down).
ZEL_EXPORT std::uint64_t ResampledFrames(std::uint64_t frames, int fromRate, int toRate);

}  // namespace zel::gysound
