#include "platform/gysound/wav.h"

#include <cstring>

namespace zel::gysound {
namespace {

constexpr int kFormatPcm = 1;
constexpr int kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The tail every WAVE_FORMAT_EXTENSIBLE sub-format GUID shares after its
// 16-bit format tag.
constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

bool ReadFormat(const std::uint8_t* fmt, std::uint32_t size, WavFormat& out) {
  if (size < 16) return false;
  int tag = U16(fmt);
  if (tag == kFormatExtensible) {
    // cbSize, valid bits, channel mask, then the sub-format GUID.
    if (size < 40 || U16(fmt + 16) < 22) return false;
    const std::uint8_t* guid = fmt + 24;
    if (std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) != 0) return false;
    tag = U16(guid);
  }
  if (tag != kFormatPcm) return false;
  out.channels = U16(fmt + 2);
  std::uint32_t rate = U32(fmt + 4);
  out.blockAlign = U16(fmt + 12);
  out.bitsPerSample = U16(fmt + 14);
  if (out.channels < 1 || out.channels > 2) return false;
  if (out.bitsPerSample != 8 && out.bitsPerSample != 16) return false;
  if (rate < kMinRate || rate > kMaxRate) return false;
  out.sampleRate = static_cast<int>(rate);
  // The byte rate field is not needed for decoding and is often wrong in the
  // wild, so only the block alignment is held to account.
  return out.blockAlign == out.channels * out.bitsPerSample / 8;
}

}  // namespace

std::optional<WavFormat> ParseWav(std::uint64_t fileSize, const ReadAtFn& readAt) {
  std::uint8_t header[12];
  if (fileSize < sizeof header || !readAt(0, header, sizeof header)) return std::nullopt;
  if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) return std::nullopt;
  const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(U32(header + 4));
  if (riffEnd > fileSize || riffEnd < 12) return std::nullopt;  // truncated file or nonsense size

  WavFormat format;
  bool haveFormat = false;
  bool haveData = false;
  std::uint64_t dataBytes = 0;
  std::uint64_t pos = 12;
  while (pos + 8 <= riffEnd && !(haveFormat && haveData)) {
    std::uint8_t chunk[8];
    if (!readAt(pos, chunk, sizeof chunk)) return std::nullopt;
    const std::uint64_t size = U32(chunk + 4);
    const std::uint64_t body = pos + 8;
    if (size > riffEnd - body) return std::nullopt;  // the chunk claims more than the file holds
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
      std::uint8_t fmt[40] = {};
      const std::size_t want = size < sizeof fmt ? static_cast<std::size_t>(size) : sizeof fmt;
      if (!readAt(body, fmt, want)) return std::nullopt;
      if (!ReadFormat(fmt, static_cast<std::uint32_t>(size), format)) return std::nullopt;
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && !haveData) {
      format.dataOffset = body;
      dataBytes = size;
      haveData = true;
    }
    pos = body + size + (size & 1);  // chunks are padded to an even length
  }
  if (!haveFormat || !haveData) return std::nullopt;
  format.frames = dataBytes / static_cast<std::uint64_t>(format.blockAlign);
  return format;
}

std::optional<WavFormat> ParseWav(std::string_view file) {
  return ParseWav(file.size(), [file](std::uint64_t offset, void* dst, std::size_t size) {
    if (offset > file.size() || size > file.size() - offset) return false;
    std::memcpy(dst, file.data() + offset, size);
    return true;
  });
}

void DecodeToStereo(const WavFormat& format, const std::uint8_t* src, std::size_t frames, float* dst) {
  constexpr float k8 = 1.0f / 128.0f;
  constexpr float k16 = 1.0f / 32768.0f;
  if (format.bitsPerSample == 8) {
    if (format.channels == 1) {
      for (std::size_t i = 0; i < frames; ++i) dst[2 * i] = dst[2 * i + 1] = (static_cast<int>(src[i]) - 128) * k8;
    } else {
      for (std::size_t i = 0; i < 2 * frames; ++i) dst[i] = (static_cast<int>(src[i]) - 128) * k8;
    }
  } else {
    if (format.channels == 1) {
      for (std::size_t i = 0; i < frames; ++i) {
        dst[2 * i] = dst[2 * i + 1] = static_cast<std::int16_t>(U16(src + 2 * i)) * k16;
      }
    } else {
      for (std::size_t i = 0; i < 2 * frames; ++i) dst[i] = static_cast<std::int16_t>(U16(src + 2 * i)) * k16;
    }
  }
}

std::uint64_t ResampledFrames(std::uint64_t frames, int fromRate, int toRate) {
  if (fromRate <= 0 || toRate <= 0) return 0;
  if (fromRate == toRate) return frames;
  return frames * static_cast<std::uint64_t>(toRate) / static_cast<std::uint64_t>(fromRate);
}

}  // namespace zel::gysound
