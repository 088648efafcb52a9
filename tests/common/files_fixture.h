// File fixtures for lobby tests: a temporary working directory and writers for
// the pictures, sounds and scripts a test needs. See lobby_harness.h for the
// whole-lobby setup.
//
//   zel::test::TempDir dir;                       // chdir into a fresh directory
//   zel::test::WriteFile("scripts/room.dsc", "sprite Background : bg.bmp;");
//   zel::test::WriteBmp24("bg.bmp", zel::test::SolidPicture(800, 465, 0x336699));
//   zel::test::WriteWav16("music.wav", zel::test::Tone(22050, 1, 0.1, 440));
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::test {

// A fresh directory under the system's temporary directory that becomes the
// working directory for the object's life; the previous working directory is
// restored and the directory removed (recursively) afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::string previous_;
};

// `dir` as the working directory for the object's life (an existing one, not
// removed afterwards); the previous working directory is restored.
class InDirectory {
 public:
  explicit InDirectory(const std::string& dir);
  ~InDirectory();
  InDirectory(const InDirectory&) = delete;
  InDirectory& operator=(const InDirectory&) = delete;

 private:
  std::string previous_;
};

// Writes `content` to `path` (relative to the working directory), creating the
// parent directories. Returns false when the file cannot be written.
bool WriteFile(const std::string& path, std::string_view content);
std::string ReadFile(const std::string& path);

// Runs a shell command and collects what it writes to stdout; status is its
// exit status, or -1 when it could not be started or did not exit.
struct CommandResult {
  int status = -1;
  std::string out;
};
CommandResult RunCommand(const std::string& command);

// A picture to write: colours 0xRRGGBB, row 0 at the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  void Set(int x, int y, std::uint32_t rgb) { pixels[static_cast<std::size_t>(y) * width + x] = rgb; }
};

Picture SolidPicture(int width, int height, std::uint32_t rgb);
// Colour from a function of the pixel position.
Picture PatternPicture(int width, int height, const std::function<std::uint32_t(int x, int y)>& colourAt);
// `columns` x `rows` cells, cell i (row by row) filled with colours[i % size].
Picture GridPicture(int cellWidth, int cellHeight, int columns, int rows, const std::vector<std::uint32_t>& colours);

// 24-bit BMP (bottom-up, rows padded to 4 bytes).
bool WriteBmp24(const std::string& path, const Picture& picture);
// 8-bit BMP with a palette built from the picture's distinct colours (at most
// 256; further colours map to entry 0).
bool WriteBmp8(const std::string& path, const Picture& picture);

// 16-bit PCM samples, interleaved when there are two channels.
struct Samples {
  int rate = 22050;
  int channels = 1;
  std::vector<std::int16_t> data;
};
// A sine tone of `seconds` at `hz`, amplitude 0.5 of full scale.
Samples Tone(int rate, int channels, double seconds, double hz);
bool WriteWav16(const std::string& path, const Samples& samples);

}  // namespace zel::test
