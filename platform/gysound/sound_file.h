// Sound files decoded by libsndfile: every WAV variant it reads (PCM 8 to 32
// bit, float, ADPCM, A-law and mu-law, extensible), Ogg Vorbis and FLAC. The
// bytes come from memory or from an open descriptor read with pread, never
// from a path of libsndfile's own, so the file layer's checks apply to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zel::gysound {

class SoundFile {
 public:
  ~SoundFile();
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  // Opens a file held in memory. Null, with the reason in `reason`, when it is
  // not a WAV, Ogg or FLAC file or cannot be decoded. A compressed WAV ends
  // where its fact chunk says; a file whose header gives no length is decoded
  // once to count its frames.
  static std::unique_ptr<SoundFile> FromMemory(std::string bytes, std::string& reason);
  // Opens the file behind `fd` (of `size` bytes), which it then owns and
  // closes, also when it fails.
  static std::unique_ptr<SoundFile> FromDescriptor(int fd, std::uint64_t size, std::string& reason);

  int Channels() const { return channels_; }
  int SampleRate() const { return sampleRate_; }
  std::uint64_t Frames() const { return frames_; }

  // Reads up to `frames` frames as interleaved floats (-1 .. 1) with the
  // file's own channels; returns the frames read, 0 at the end.
  std::size_t ReadNative(float* out, std::size_t frames);
  // Reads up to `frames` frames mixed to stereo (see StereoGains).
  std::size_t ReadStereo(float* out, std::size_t frames);
  // The channels a sound plays before it is spread to stereo: 1 for a mono
  // file (resampled once, then copied to both sides), else 2.
  int PlayedChannels() const { return channels_ == 1 ? 1 : 2; }
  // Reads up to `frames` frames of PlayedChannels() channels.
  std::size_t ReadPlayed(float* out, std::size_t frames) {
    return channels_ <= 2 ? ReadNative(out, frames) : ReadStereo(out, frames);
  }
  // Back to the first frame; false when the file cannot seek there.
  bool Rewind();

  // Left and right gains of each channel: mono to both sides, stereo as it is,
  // more channels by where each one stands (left, right, or both at -3 dB for
  // centres and unknown places; the low-frequency channel is left out), scaled
  // so that a side never sums to more than full scale.
  const std::vector<float>& StereoGains() const { return gains_; }

  struct Io;

 private:
  SoundFile() = default;
  static std::unique_ptr<SoundFile> Open(std::unique_ptr<Io> io, std::string& reason);

  std::unique_ptr<Io> io_;
  void* handle_ = nullptr;  // SNDFILE*
  int channels_ = 0;
  int sampleRate_ = 0;
  std::uint64_t frames_ = 0;    // the sound's length: reads stop there
  std::uint64_t position_ = 0;  // frames read since the start
  std::vector<float> gains_;    // left, right per channel
  std::vector<float> scratch_;
};

}  // namespace zel::gysound
