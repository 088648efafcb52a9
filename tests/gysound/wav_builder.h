// Builds WAV files for the tests, well-formed or broken on purpose.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace zel::test {

// Turns a description of a WAV file into bytes and puts them on disk for a test. Samples from
// Mono16 or Pcm16 go into the data member, BuildWav serialises the whole WavParts into a string,
// and TempDir::Write stores that string and returns the path to open. The defaults give 16-bit
// mono PCM at 44100 Hz. A negative override means the field is computed from the real content;
// zero or more is written as it stands, so a header can disagree with the bytes that follow it.
struct WavParts {
  int formatTag = 1;
  int channels = 1;
  int sampleRate = 44100;
  int bits = 16;
  int blockAlign = -1;  // -1: computed
  std::vector<std::uint8_t> data;
  std::string chunksBeforeFmt;  // raw bytes inserted after "WAVE"
  bool writeFmt = true;
  bool writeData = true;
  bool dataBeforeFmt = false;
  std::int64_t riffSizeOverride = -1;
  std::int64_t fmtSizeOverride = -1;
  std::int64_t dataSizeOverride = -1;
};

inline void PutU16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first, so the four bytes come out little-endian as RIFF needs: 0x00010203 is written as
// 03 02 01 00.
inline void PutU32(std::string& s, std::uint32_t v) {
  PutU16(s, v & 0xFFFF);
  PutU16(s, v >> 16);
}

inline std::string BuildWav(const WavParts& p) {
  // 16-bit stereo computes to 2 * 16 / 8 = 4. A given 0 is kept, and the byte rate below becomes 0
  // with it.
  const int align = p.blockAlign >= 0 ? p.blockAlign : p.channels * p.bits / 8;
  std::string fmt;
  fmt += "fmt ";
  PutU32(fmt, p.fmtSizeOverride >= 0 ? static_cast<std::uint32_t>(p.fmtSizeOverride) : 16);
  PutU16(fmt, static_cast<unsigned>(p.formatTag));
  PutU16(fmt, static_cast<unsigned>(p.channels));
  PutU32(fmt, static_cast<std::uint32_t>(p.sampleRate));
  PutU32(fmt, static_cast<std::uint32_t>(p.sampleRate * align));
  PutU16(fmt, static_cast<unsigned>(align));
  PutU16(fmt, static_cast<unsigned>(p.bits));
  std::string data;
  data += "data";
  PutU32(data, p.dataSizeOverride >= 0 ? static_cast<std::uint32_t>(p.dataSizeOverride)
                                       : static_cast<std::uint32_t>(p.data.size()));
  data.append(p.data.begin(), p.data.end());
  // RIFF chunks start at even offsets. The pad byte is left out of the data chunk's own size but
  // counts in the RIFF size, which is taken from the finished body.
  if (p.data.size() % 2 == 1) data += '\0';

  std::string body = "WAVE" + p.chunksBeforeFmt;
  if (p.dataBeforeFmt && p.writeData) body += data;
  if (p.writeFmt) body += fmt;
  if (!p.dataBeforeFmt && p.writeData) body += data;
  std::string file = "RIFF";
  // The size leaves out "RIFF" and this field itself. With 4 data bytes and the defaults the body
  // is 4 + 24 + 12 = 40 bytes, in a file of 48.
  PutU32(file, p.riffSizeOverride >= 0 ? static_cast<std::uint32_t>(p.riffSizeOverride)
                                       : static_cast<std::uint32_t>(body.size()));
  return file + body;
}

// 16-bit samples (interleaved when stereo) as little-endian bytes.
inline std::vector<std::uint8_t> Pcm16(const std::vector<int>& samples) {
  std::vector<std::uint8_t> out;
  for (int s : samples) {
    // Masking keeps the low 16 bits in two's complement, so -2 becomes FE FF.
    out.push_back(static_cast<std::uint8_t>(s & 0xFF));
    out.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
  }
  return out;
}

// `frames` frames of one 16-bit channel, value f(i).
inline std::vector<std::uint8_t> Mono16(int frames, const std::function<int(int)>& f) {
  std::vector<int> s(static_cast<std::size_t>(frames));
  for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = f(i);
  return Pcm16(s);
}

// A temporary directory removed with the object.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the X's in place, so it needs this writable string. On failure path_
    // stays empty and the destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "zel-sound-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~TempDir() {
    // With an error_code, remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = path_ + "/" + name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the caller gets the path.
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace zel::test
