#include "platform/gysound/sound_file.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/gysound/wav.h"

namespace zel::gysound {

// The bytes libsndfile reads: a string in memory or a descriptor read with
// pread (no shared file position), with the reading position kept here. A
// WAV file is shown to the decoder as the checked layout only: a header made
// here of its format chunk, then its data chunk mapped from the file.
struct SoundFile::Io {
  ~Io() {
    if (fd >= 0) ::close(fd);
  }
  // Reads from the file itself, as far as there is (fewer bytes when it was
  // cut short after it was opened).
  std::size_t ReadFile(std::uint64_t offset, void* dst, std::size_t count) const {
    if (offset >= fileSize) return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, fileSize - offset));
    if (fd < 0) {
      std::memcpy(dst, bytes.data() + offset, count);
      return count;
    }
    std::size_t got = 0;
    while (got < count) {
      const ssize_t r = ::pread(fd, static_cast<char*>(dst) + got, count - got, static_cast<off_t>(offset + got));
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) break;
      got += static_cast<std::size_t>(r);
    }
    return got;
  }
  // Reads at the position in the view the decoder sees.
  std::size_t Read(void* dst, std::size_t count) {
    if (pos >= size) return 0;
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, size - pos));
    std::size_t got = 0;
    auto* out = static_cast<char*>(dst);
    if (pos < header.size()) {
      got = std::min<std::size_t>(count, header.size() - static_cast<std::size_t>(pos));
      std::memcpy(out, header.data() + pos, got);
    }
    if (got < count) {
      const std::size_t want = count - got;
      got += ReadFile(mappedStart + (pos + got - header.size()), out + got, want);
    }
    pos += got;
    return got;
  }
  // Shows the decoder `prefix`, then the file's bytes from `start` on, `length` of them.
  void Map(std::string prefix, std::uint64_t start, std::uint64_t length) {
    header = std::move(prefix);
    mappedStart = start;
    size = header.size() + length;
  }

  std::string bytes;
  int fd = -1;
  std::uint64_t fileSize = 0;
  // The view: `header`, then the file from `mappedStart`; `size` in all.
  std::string header;
  std::uint64_t mappedStart = 0;
  std::uint64_t size = 0;
  std::uint64_t pos = 0;
};

namespace {

using Io = SoundFile::Io;

sf_count_t IoLength(void* user) { return static_cast<sf_count_t>(static_cast<Io*>(user)->size); }
sf_count_t IoSeek(sf_count_t offset, int whence, void* user) {
  Io& io = *static_cast<Io*>(user);
  std::int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<std::int64_t>(io.pos);
  if (whence == SEEK_END) base = static_cast<std::int64_t>(io.size);
  const std::int64_t to = base + offset;
  if (to < 0) return -1;
  io.pos = static_cast<std::uint64_t>(to);
  return to;
}
sf_count_t IoRead(void* dst, sf_count_t count, void* user) {
  if (count <= 0) return 0;
  return static_cast<sf_count_t>(static_cast<Io*>(user)->Read(dst, static_cast<std::size_t>(count)));
}
sf_count_t IoWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t IoTell(void* user) { return static_cast<sf_count_t>(static_cast<Io*>(user)->pos); }

SF_VIRTUAL_IO g_io = {IoLength, IoSeek, IoRead, IoWrite, IoTell};

constexpr float kSideOfBoth = 0.70710678f;  // -3 dB

// Where a channel stands: -1 left, +1 right, 0 both sides, 2 left out.
int Side(int position) {
  switch (position) {
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
    case SF_CHANNEL_MAP_REAR_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
    case SF_CHANNEL_MAP_SIDE_LEFT:
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
    case SF_CHANNEL_MAP_TOP_REAR_LEFT: return -1;
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_REAR_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
    case SF_CHANNEL_MAP_SIDE_RIGHT:
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT: return 1;
    case SF_CHANNEL_MAP_LFE: return 2;
    default: return 0;
  }
}

// The positions of the channels of a WAV file that names none, in the order
// the extensible format's channel mask lists them.
constexpr int kDefaultOrder[] = {
    SF_CHANNEL_MAP_FRONT_LEFT,
    SF_CHANNEL_MAP_FRONT_RIGHT,
    SF_CHANNEL_MAP_FRONT_CENTER,
    SF_CHANNEL_MAP_LFE,
    SF_CHANNEL_MAP_REAR_LEFT,
    SF_CHANNEL_MAP_REAR_RIGHT,
    SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER,
    SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER,
    SF_CHANNEL_MAP_REAR_CENTER,
    SF_CHANNEL_MAP_SIDE_LEFT,
    SF_CHANNEL_MAP_SIDE_RIGHT,
};

std::vector<float> GainsFor(SNDFILE* file, int channels) {
  std::vector<float> gains(2 * static_cast<std::size_t>(channels), 0.0f);
  if (channels == 1) {
    gains[0] = gains[1] = 1.0f;
    return gains;
  }
  if (channels == 2) {
    gains[0] = gains[3] = 1.0f;
    return gains;
  }
  std::vector<int> positions(static_cast<std::size_t>(channels), SF_CHANNEL_MAP_INVALID);
  if (sf_command(file, SFC_GET_CHANNEL_MAP_INFO, positions.data(), static_cast<int>(positions.size() * sizeof(int))) !=
      SF_TRUE) {
    for (int i = 0; i < channels; ++i) {
      positions[static_cast<std::size_t>(i)] =
          i < static_cast<int>(std::size(kDefaultOrder)) ? kDefaultOrder[i] : SF_CHANNEL_MAP_INVALID;
    }
  }
  float sumLeft = 0, sumRight = 0;
  for (int i = 0; i < channels; ++i) {
    float& left = gains[2 * static_cast<std::size_t>(i)];
    float& right = gains[2 * static_cast<std::size_t>(i) + 1];
    switch (Side(positions[static_cast<std::size_t>(i)])) {
      case -1: left = 1.0f; break;
      case 1: right = 1.0f; break;
      case 0: left = right = kSideOfBoth; break;
      default: break;
    }
    sumLeft += left;
    sumRight += right;
  }
  const float most = std::max(sumLeft, sumRight);
  if (most > 1.0f) {
    for (float& g : gains) g /= most;
  }
  return gains;
}

void PutU32(std::string& s, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Decoded samples kept finite and in range: a float file may hold anything.
float Tame(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1.0f, 1.0f); }

bool IsAccepted(int major) {
  return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_OGG || major == SF_FORMAT_FLAC;
}

// Most frames counted in a file whose header gives no length (a FLAC written
// to a pipe): about 12 minutes at 44.1 kHz, the longest sound decoded whole.
// The count decodes the file once.
constexpr sf_count_t kMaxCountedFrames = sf_count_t{1} << 25;

// The frames of `file` from where it stands to its end, then back to the
// start; -1 when there are more than kMaxCountedFrames or it cannot seek back.
sf_count_t CountFrames(SNDFILE* file, int channels) {
  std::vector<float> block(4096 * static_cast<std::size_t>(channels));
  sf_count_t frames = 0;
  for (;;) {
    const sf_count_t got = sf_readf_float(file, block.data(), 4096);
    if (got <= 0) break;
    frames += got;
    if (frames > kMaxCountedFrames) return -1;
  }
  return sf_seek(file, 0, SEEK_SET) == 0 ? frames : -1;
}

}  // namespace

SoundFile::~SoundFile() {
  if (handle_ != nullptr) sf_close(static_cast<SNDFILE*>(handle_));
}

std::unique_ptr<SoundFile> SoundFile::FromMemory(std::string bytes, std::string& reason) {
  auto io = std::make_unique<Io>();
  io->fileSize = io->size = bytes.size();
  io->bytes = std::move(bytes);
  return Open(std::move(io), reason);
}

std::unique_ptr<SoundFile> SoundFile::FromDescriptor(int fd, std::uint64_t size, std::string& reason) {
  auto io = std::make_unique<Io>();
  io->fd = fd;
  io->fileSize = io->size = size;
  return Open(std::move(io), reason);
}

std::unique_ptr<SoundFile> SoundFile::Open(std::unique_ptr<Io> io, std::string& reason) {
  // Told by the content: only the three kinds of file meant for sounds reach
  // the decoder, whatever else it could read.
  char head[12] = {};
  const std::size_t headSize = io->ReadFile(0, head, sizeof head);
  const std::string_view start(head, headSize);
  std::optional<std::uint64_t> factFrames;
  if (LooksLikeWav(start)) {
    const Io& reader = *io;
    const std::optional<WavFormat> format = ParseWav(
        io->fileSize,
        [&reader](std::uint64_t offset, void* dst, std::size_t size) {
          return reader.ReadFile(offset, dst, size) == size;
        },
        &reason);
    if (!format) return nullptr;
    // The format chunk as it is (the part any format needs), then the data.
    const std::size_t formatBytes = static_cast<std::size_t>(std::min<std::uint64_t>(format->formatBytes, 1024));
    std::string formatBody(formatBytes, '\0');
    if (io->ReadFile(format->formatOffset, formatBody.data(), formatBytes) != formatBytes) {
      reason = "cannot read the format chunk";
      return nullptr;
    }
    if (formatBytes % 2 == 1) formatBody += '\0';  // chunks are padded to an even length
    std::string prefix = "RIFF";
    PutU32(prefix, static_cast<std::uint32_t>(
                       std::min<std::uint64_t>(4 + 8 + formatBody.size() + 8 + format->dataBytes, 0xFFFFFFFFu)));
    prefix += "WAVEfmt ";
    PutU32(prefix, static_cast<std::uint32_t>(formatBytes));
    prefix += formatBody;
    prefix += "data";
    PutU32(prefix, static_cast<std::uint32_t>(format->dataBytes));
    io->Map(std::move(prefix), format->dataOffset, format->dataBytes);
    // Compressed blocks are padded past the sound's end; the fact chunk says where it ends.
    if (!IsUncompressedWav(format->formatTag)) factFrames = format->factFrames;
  } else if (start.substr(0, 4) != "OggS" && start.substr(0, 4) != "fLaC") {
    reason = "not a WAV, Ogg or FLAC file";
    return nullptr;
  }

  SF_INFO info;
  std::memset(&info, 0, sizeof info);
  SNDFILE* file = sf_open_virtual(&g_io, SFM_READ, &info, io.get());
  if (file == nullptr) {
    reason = sf_strerror(nullptr);
    return nullptr;
  }
  std::unique_ptr<SoundFile> sound(new SoundFile);
  sound->io_ = std::move(io);
  sound->handle_ = file;
  if (!IsAccepted(info.format & SF_FORMAT_TYPEMASK)) {
    reason = "not a WAV, Ogg or FLAC file";
    return nullptr;
  }
  if (info.channels < 1 || info.channels > kMaxChannels) {
    reason = "channel count out of range";
    return nullptr;
  }
  if (info.samplerate < 1000 || info.samplerate > 384000) {
    reason = "sample rate out of range";
    return nullptr;
  }
  if (info.frames < 0 || info.frames == SF_COUNT_MAX) {
    info.frames = CountFrames(file, info.channels);
    if (info.frames < 0) {
      reason = "length unknown, and too long to count or not seekable";
      return nullptr;
    }
  }
  sound->channels_ = info.channels;
  sound->sampleRate_ = info.samplerate;
  sound->frames_ = static_cast<std::uint64_t>(info.frames);
  if (factFrames) sound->frames_ = std::min(sound->frames_, *factFrames);
  sound->gains_ = GainsFor(file, info.channels);
  return sound;
}

std::size_t SoundFile::ReadNative(float* out, std::size_t frames) {
  frames = static_cast<std::size_t>(std::min<std::uint64_t>(frames, frames_ - std::min(position_, frames_)));
  if (frames == 0) return 0;
  const sf_count_t got = sf_readf_float(static_cast<SNDFILE*>(handle_), out, static_cast<sf_count_t>(frames));
  if (got <= 0) return 0;
  const std::size_t n = static_cast<std::size_t>(got);
  position_ += n;
  for (std::size_t i = 0; i < n * static_cast<std::size_t>(channels_); ++i) out[i] = Tame(out[i]);
  return n;
}

std::size_t SoundFile::ReadStereo(float* out, std::size_t frames) {
  if (channels_ == 2) return ReadNative(out, frames);
  const std::size_t channels = static_cast<std::size_t>(channels_);
  scratch_.resize(std::min<std::size_t>(frames, 4096) * channels);
  std::size_t done = 0;
  while (done < frames) {
    const std::size_t want = std::min(frames - done, scratch_.size() / channels);
    const std::size_t got = ReadNative(scratch_.data(), want);
    for (std::size_t f = 0; f < got; ++f) {
      const float* in = scratch_.data() + f * channels;
      float left = 0, right = 0;
      for (std::size_t c = 0; c < channels; ++c) {
        left += in[c] * gains_[2 * c];
        right += in[c] * gains_[2 * c + 1];
      }
      out[2 * (done + f)] = left;
      out[2 * (done + f) + 1] = right;
    }
    done += got;
    if (got < want) break;
  }
  return done;
}

bool SoundFile::Rewind() {
  position_ = 0;
  return sf_seek(static_cast<SNDFILE*>(handle_), 0, SEEK_SET) == 0;
}

}  // namespace zel::gysound
