#include "platform/gysound/wav.h"

#include <cstring>

namespace zel::gysound {
namespace {

constexpr int kFormatPcm = 1;
constexpr int kFormatFloat = 3;
constexpr int kFormatALaw = 6;
constexpr int kFormatMuLaw = 7;
constexpr int kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

// Built byte by byte, low byte first, so neither alignment nor the host's byte order matters: 0x44
// 0xAC gives 0xAC44, which is 44100.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
  // Each byte is widened before its shift; as an int, a top byte of 0x80 or more would be shifted
  // into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The tail every WAVE_FORMAT_EXTENSIBLE sub-format GUID shares after its
// 16-bit format tag.
constexpr std::uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                        0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Sample sizes a format whose frames are whole samples may have; empty for
// the compressed formats, whose block layout the decoder checks.
bool SampleSizeFits(int tag, int bits) {
  switch (tag) {
    case kFormatPcm: return bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kFormatFloat: return bits == 32 || bits == 64;
    case kFormatALaw:
    case kFormatMuLaw: return bits == 8;
    default: return true;
  }
}

const char* ReadFormat(const std::uint8_t* fmt, std::uint32_t size, WavFormat& out) {
  if (size < 16) return "format chunk too short";
  int tag = U16(fmt);
  if (tag == kFormatExtensible) {
    // cbSize, valid bits, channel mask, then the sub-format GUID.
    if (size < 40 || U16(fmt + 16) < 22) return "extensible format chunk too short";
    const std::uint8_t* guid = fmt + 24;
    if (std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) != 0) return "unknown extensible sub-format";
    tag = U16(guid);
  }
  out.formatTag = tag;
  out.channels = U16(fmt + 2);
  const std::uint32_t rate = U32(fmt + 4);
  out.blockAlign = U16(fmt + 12);
  out.bitsPerSample = U16(fmt + 14);
  if (out.channels < 1 || out.channels > kMaxChannels) return "channel count out of range";
  if (rate < kMinRate || rate > kMaxRate) return "sample rate out of range";
  out.sampleRate = static_cast<int>(rate);
  if (!SampleSizeFits(tag, out.bitsPerSample)) return "sample size does not fit the format";
  // The byte rate field is not needed for decoding and is often wrong in the
  // wild, so only the block alignment is held to account.
  if (out.blockAlign <= 0) return "block alignment 0";
  if (IsUncompressedWav(tag) && out.blockAlign != out.channels * out.bitsPerSample / 8) {
    return "block alignment disagrees with the channels and sample size";
  }
  return nullptr;
}

std::optional<WavFormat> Refuse(std::string* reason, const char* why) {
  if (reason != nullptr) *reason = why;
  return std::nullopt;
}

std::uint64_t U64(const std::uint8_t* p) { return U32(p) | static_cast<std::uint64_t>(U32(p + 4)) << 32; }

// The 64-bit sizes of an RF64 file: its "ds64" chunk, which must come first.
struct Sizes64 {
  std::uint64_t data = 0;
  std::uint64_t frames = 0;
};
const char* ReadSizes64(std::uint64_t fileSize, const ReadAtFn& readAt, Sizes64& out, std::uint64_t& next) {
  std::uint8_t chunk[8 + 24];
  if (fileSize < 12 + sizeof chunk || !readAt(12, chunk, sizeof chunk)) return "RF64 size chunk cut short";
  if (std::memcmp(chunk, "ds64", 4) != 0) return "RF64 file without its size chunk";
  const std::uint64_t size = U32(chunk + 4);
  if (size < 24 || size > fileSize - 20) return "RF64 size chunk cut short";
  out.data = U64(chunk + 16);
  out.frames = U64(chunk + 24);
  next = 20 + size + (size & 1);
  return nullptr;
}

}  // namespace

bool IsUncompressedWav(int tag) {
  return tag == kFormatPcm || tag == kFormatFloat || tag == kFormatALaw || tag == kFormatMuLaw;
}

bool LooksLikeWav(std::string_view head) {
  if (head.size() < 12 || head.substr(8, 4) != "WAVE") return false;
  const std::string_view magic = head.substr(0, 4);
  return magic == "RIFF" || magic == "RF64" || magic == "BW64";
}

std::optional<WavFormat> ParseWav(std::uint64_t fileSize, const ReadAtFn& readAt, std::string* reason) {
  std::uint8_t header[12];
  if (fileSize < sizeof header || !readAt(0, header, sizeof header)) return Refuse(reason, "file too short");
  if (!LooksLikeWav(std::string_view(reinterpret_cast<const char*>(header), sizeof header))) {
    return Refuse(reason, "not a RIFF WAVE file");
  }
  // Only the file's real end bounds the chunks: writers that cannot seek back
  // leave the RIFF size 0xFFFFFFFF (or 0), and recorders get it a few bytes wrong.
  const std::uint64_t end = fileSize;
  std::uint64_t pos = 12;
  std::optional<Sizes64> sizes64;
  if (std::memcmp(header, "RIFF", 4) != 0) {
    sizes64.emplace();
    if (const char* why = ReadSizes64(fileSize, readAt, *sizes64, pos)) return Refuse(reason, why);
  }

  WavFormat format;
  bool haveFormat = false;
  bool haveData = false;
  while (pos + 8 <= end && !(haveFormat && haveData)) {
    std::uint8_t chunk[8];
    if (!readAt(pos, chunk, sizeof chunk)) return Refuse(reason, "cannot read a chunk header");
    std::uint64_t size = U32(chunk + 4);
    const std::uint64_t body = pos + 8;
    const bool isData = std::memcmp(chunk, "data", 4) == 0;
    if (isData && sizes64 && size == 0xFFFFFFFFu) size = sizes64->data;
    if (size > end - body) {
      // The samples a writer could not count run to the end; any other chunk
      // that does leaves nothing after it to find.
      if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
        return Refuse(reason, "the format chunk runs past the end of the file");
      }
      if (!isData || haveData) break;
      size = end - body;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFormat) {
      std::uint8_t fmt[40] = {};
      const std::size_t want = size < sizeof fmt ? static_cast<std::size_t>(size) : sizeof fmt;
      if (!readAt(body, fmt, want)) return Refuse(reason, "cannot read the format chunk");
      if (const char* why = ReadFormat(fmt, static_cast<std::uint32_t>(size), format)) return Refuse(reason, why);
      format.formatOffset = body;
      format.formatBytes = size;
      haveFormat = true;
    } else if (isData && !haveData) {
      format.dataOffset = body;
      format.dataBytes = size;
      haveData = true;
    } else if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4 && !format.factFrames) {
      std::uint8_t frames[4];
      if (!readAt(body, frames, sizeof frames)) return Refuse(reason, "cannot read the fact chunk");
      const std::uint32_t count = U32(frames);
      if (count != 0xFFFFFFFFu) format.factFrames = count;
      else if (sizes64) format.factFrames = sizes64->frames;
    }
    pos = body + size + (size & 1);  // chunks are padded to an even length
  }
  if (!haveFormat) return Refuse(reason, "no format chunk");
  if (!haveData) return Refuse(reason, "no data chunk");
  return format;
}

std::optional<WavFormat> ParseWav(std::string_view file, std::string* reason) {
  return ParseWav(
      file.size(),
      [file](std::uint64_t offset, void* dst, std::size_t size) {
        // Testing the offset first keeps the subtraction from wrapping.
        if (offset > file.size() || size > file.size() - offset) return false;
        std::memcpy(dst, file.data() + offset, size);
        return true;
      },
      reason);
}

std::uint64_t ResampledFrames(std::uint64_t frames, int fromRate, int toRate) {
  if (fromRate <= 0 || toRate <= 0) return 0;
  if (fromRate == toRate) return frames;
  // Multiplies before dividing to keep the fraction: 1000 frames from 44100 to 48000 give 1088,
  // where dividing first would give 0.
  return frames * static_cast<std::uint64_t>(toRate) / static_cast<std::uint64_t>(fromRate);
}

}  // namespace zel::gysound
