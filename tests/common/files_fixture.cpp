/*
 * Makes the inputs of tests and cleans up after them. Pictures come from PatternPicture, sounds
 * from Tone; the writers assemble a complete BMP or WAV image in a string, low byte first, and
 * hand it to WriteFile. TempDir and InDirectory change the working directory of the whole process,
 * against which relative paths resolve, so nested guards have to end in reverse order of creation.
 */
#include "tests/common/files_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>

namespace zel::test {
namespace {

// Low byte first, whatever the host's byte order: 0x1234 becomes 34 12. Bits above the sixteenth
// are dropped.
void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// File header and BITMAPINFOHEADER for a bottom-up picture.
std::string BmpHeaders(int width, int height, int bits, int paletteEntries, std::uint32_t imageSize) {
  // Pixels start after the 14-byte file header, the 40-byte info header and 4 bytes per palette
  // entry: 54 without a palette, 1078 with 256 entries.
  const std::uint32_t offset = 14 + 40 + 4u * static_cast<std::uint32_t>(paletteEntries);
  std::string out;
  out += "BM";
  Put32(out, offset + imageSize);
  Put32(out, 0);
  Put32(out, offset);
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(width));
  // A positive height declares the rows bottom-up, so both writers must emit the last row first.
  Put32(out, static_cast<std::uint32_t>(height));
  Put16(out, 1);
  Put16(out, static_cast<std::uint32_t>(bits));
  Put32(out, 0);  // BI_RGB
  Put32(out, imageSize);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, static_cast<std::uint32_t>(paletteEntries));
  Put32(out, 0);
  return out;
}

}  // namespace

TempDir::TempDir() {
  previous_ = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "zel-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
  // the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("mkdtemp");
    // Going on would let the test write its files into the caller's own directory.
    std::abort();
  }
  path_ = pattern;
  std::filesystem::current_path(path_);
}

TempDir::~TempDir() {
  // The error_code overloads report failures instead of throwing out of a destructor. The old
  // directory is restored first, so the process is no longer inside the tree being removed.
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

InDirectory::InDirectory(const std::string& dir) : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(dir);  // throws when it cannot: the test fails there
}

InDirectory::~InDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

bool WriteFile(const std::string& path, std::string_view content) {
  const std::filesystem::path p(path);
  std::error_code ignored;
  // A failure here is not reported separately: the open below then fails and gives false.
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ignored);
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  return static_cast<bool>(out);
}

// A file that cannot be opened gives an empty string, just like an empty file.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Picture SolidPicture(int width, int height, std::uint32_t rgb) {
  return PatternPicture(width, height, [rgb](int, int) { return rgb; });
}

Picture PatternPicture(int width, int height, const std::function<std::uint32_t(int x, int y)>& colourAt) {
  Picture picture;
  picture.width = width;
  picture.height = height;
  // Set does no range check, so the pixels must exist before the loop.
  picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) picture.Set(x, y, colourAt(x, y) & 0xFFFFFF);
  }
  return picture;
}

Picture GridPicture(int cellWidth, int cellHeight, int columns, int rows, const std::vector<std::uint32_t>& colours) {
  return PatternPicture(cellWidth * columns, cellHeight * rows, [&](int x, int y) {
    // Black for an empty list, which also avoids a modulo by zero below.
    if (colours.empty()) return 0u;
    // With 10 x 10 cells in 3 columns, pixel (25, 12) is in cell 1 * 3 + 2 = 5; four colours then
    // give colours[1].
    const std::size_t cell =
        static_cast<std::size_t>(y / cellHeight) * columns + static_cast<std::size_t>(x / cellWidth);
    return colours[cell % colours.size()];
  });
}

bool WriteBmp24(const std::string& path, const Picture& picture) {
  // Rounds up to a multiple of 4: a width of 5 needs 15 bytes and gets a stride of 16.
  const int stride = (picture.width * 3 + 3) & ~3;
  const auto imageSize = static_cast<std::uint32_t>(stride * picture.height);
  std::string out = BmpHeaders(picture.width, picture.height, 24, 0, imageSize);
  for (int y = picture.height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < picture.width; ++x) {
      const std::uint32_t rgb = picture.At(x, y);
      row.push_back(static_cast<char>(rgb & 0xFF));
      row.push_back(static_cast<char>((rgb >> 8) & 0xFF));
      row.push_back(static_cast<char>((rgb >> 16) & 0xFF));
    }
    row.resize(static_cast<std::size_t>(stride), '\0');
    out += row;
  }
  return WriteFile(path, out);
}

bool WriteBmp8(const std::string& path, const Picture& picture) {
  std::map<std::uint32_t, int> index;
  std::vector<std::uint32_t> palette;
  // Entries are numbered by first appearance. Once 256 are taken, a new colour stays out of index,
  // and the lookup below falls back to entry 0.
  for (std::uint32_t rgb : picture.pixels) {
    if (index.count(rgb) == 0 && palette.size() < 256) {
      index[rgb] = static_cast<int>(palette.size());
      palette.push_back(rgb);
    }
  }
  // A palette count of 0 in an 8-bit header means 256 entries, so even an empty picture gets one.
  if (palette.empty()) palette.push_back(0);
  const int stride = (picture.width + 3) & ~3;
  const auto imageSize = static_cast<std::uint32_t>(stride * picture.height);
  std::string out = BmpHeaders(picture.width, picture.height, 8, static_cast<int>(palette.size()), imageSize);
  for (std::uint32_t rgb : palette) Put32(out, rgb);  // B, G, R, 0 in file order
  for (int y = picture.height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < picture.width; ++x) {
      auto it = index.find(picture.At(x, y));
      row.push_back(static_cast<char>(it != index.end() ? it->second : 0));
    }
    row.resize(static_cast<std::size_t>(stride), '\0');
    out += row;
  }
  return WriteFile(path, out);
}

Samples Tone(int rate, int channels, double seconds, double hz) {
  Samples samples;
  samples.rate = rate;
  samples.channels = channels;
  // A fraction of a frame is cut off: 0.5 s at 22050 Hz gives 11025 frames.
  const auto frames = static_cast<std::size_t>(seconds * rate);
  samples.data.reserve(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const double v = 0.5 * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
    // Each channel gets the same value, next to each other within the frame; the peak is 16383.
    for (int c = 0; c < channels; ++c) samples.data.push_back(static_cast<std::int16_t>(v * 32767.0));
  }
  return samples;
}

bool WriteWav16(const std::string& path, const Samples& samples) {
  const auto dataSize = static_cast<std::uint32_t>(samples.data.size() * 2);
  const auto blockAlign = static_cast<std::uint32_t>(samples.channels * 2);
  std::string out;
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes: the file is 44 + dataSize long, so 36 +
  // dataSize is stored.
  Put32(out, 36 + dataSize);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, static_cast<std::uint32_t>(samples.channels));
  Put32(out, static_cast<std::uint32_t>(samples.rate));
  // Bytes per second: 22050 Hz in stereo has 4-byte frames, so 88200.
  Put32(out, static_cast<std::uint32_t>(samples.rate) * blockAlign);
  Put16(out, blockAlign);
  Put16(out, 16);
  out += "data";
  Put32(out, dataSize);
  for (std::int16_t s : samples.data) Put16(out, static_cast<std::uint16_t>(s));
  return WriteFile(path, out);
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  // The output has been read to its end by now, so a command that prints more than the pipe holds
  // can finish before pclose waits for it.
  const int status = ::pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

}  // namespace zel::test
