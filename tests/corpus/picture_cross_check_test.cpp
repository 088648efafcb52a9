// BMP files as an independent encoder writes them (ImageMagick's convert, in
// every variant it can write) and as the encoders it cannot stand for write
// them (run-length coded 4-bit, top-down rows, plain 16 and 32 bits, the
// version 4 header: built here byte by byte), each decoded by the lobby and by
// ImageMagick itself; the two decodings must agree on every pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/gy/gy.h"
#include "platform/gy/gy_internal.h"
#include "tests/common/files_fixture.h"

namespace zel::test {
namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// ImageMagick's own decoding of a file, as straight RGBA bytes.
struct Reference {
  int width = 0;
  int height = 0;
  std::string rgba;
};
Reference Decode(const std::string& file) {
  Reference ref;
  const CommandResult size = RunCommand("identify -format '%w %h' " + Quote(file) + " 2>&1");
  EXPECT_EQ(size.status, 0) << size.out;
  if (std::sscanf(size.out.c_str(), "%d %d", &ref.width, &ref.height) != 2) return ref;
  const CommandResult pixels = RunCommand("convert " + Quote(file) + " -depth 8 rgba:-");
  EXPECT_EQ(pixels.status, 0);
  ref.rgba = pixels.out;
  return ref;
}

// Channel widths (red, green, blue, alpha) ImageMagick widens to 8 bits by a
// plain shift rather than by repeating the bits: it reads a 4-bit 15 as 240
// and a 1-bit alpha of 1 as 128. Its value is then taken back to those bits
// and widened the way every other width is (15 reads 255), so that only that
// one step of its decoding is not held against ours. 0: as it decodes.
struct ShiftedWidths {
  int bits[4] = {0, 0, 0, 0};
};

std::uint32_t Rewiden(std::uint32_t value, int bits) {
  if (bits == 0) return value;
  const std::uint32_t v = value >> (8 - bits);
  std::uint32_t widened = 0;
  int filled = 0;
  while (filled < 8) {
    widened = widened << bits | v;
    filled += bits;
  }
  return widened >> (filled - 8);
}

// Pixels where the lobby's decoding differs from ImageMagick's (compared in
// the lobby's premultiplied form), or -1 when the sizes differ.
int DifferingPixels(const std::string& file, std::string* first, ShiftedWidths shifted = {}) {
  const Reference ref = Decode(file);
  CDib dib;
  if (!dib.Create(file.c_str())) {
    if (first != nullptr) *first = "the lobby cannot decode it";
    return -1;
  }
  if (dib.GetWidth() != ref.width || dib.GetHeight() != ref.height ||
      ref.rgba.size() != 4u * static_cast<std::size_t>(ref.width) * ref.height) {
    if (first != nullptr) *first = "sizes differ";
    return -1;
  }
  int differing = 0;
  for (int i = 0; i < ref.width * ref.height; ++i) {
    const auto* p = reinterpret_cast<const unsigned char*>(ref.rgba.data() + 4 * static_cast<std::size_t>(i));
    const std::uint32_t want = zel::gy::Premultiply(Rewiden(p[3], shifted.bits[3]), Rewiden(p[0], shifted.bits[0]),
                                                    Rewiden(p[1], shifted.bits[1]), Rewiden(p[2], shifted.bits[2]));
    const std::uint32_t got = dib.Pixels()[i];
    if (got != want && differing++ == 0 && first != nullptr) {
      char text[96];
      std::snprintf(text, sizeof text, "first at %d,%d: %08X, ImageMagick %08X", i % ref.width, i / ref.width, got,
                    want);
      *first = text;
    }
  }
  return differing;
}

struct Layout {
  std::uint32_t headerSize, bpp, compression;
};
Layout ReadLayout(const std::string& bytes) {
  auto u16 = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1])
                                                                                  << 8);
  };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (bytes.size() < 54) return {0, 0, 0};
  const std::uint32_t header = u32(14);
  if (header == 12) return {12, u16(24), 0};
  return {header, u16(28), u32(30)};
}

// A picture with smooth gradients, hard edges and (for the alpha variants)
// a ramp of alpha, made by convert itself.
void MakeSource(const std::string& file, bool alpha) {
  std::string command =
      "convert -size 37x23 xc: -sparse-color bilinear '0,0 red 36,0 yellow 0,22 blue 36,22 white' "
      "-fill green -draw 'circle 18,11 18,4' ";
  command += alpha ? "-alpha on -channel A -fx 'i/w' +channel " : "-alpha off ";
  command += Quote(file) + " 2>&1";
  const CommandResult made = RunCommand(command);
  ASSERT_EQ(made.status, 0) << "convert (ImageMagick, see install-deps.sh): " << made.out;
}

TEST(PictureCrossCheck, EveryVariantImageMagickWritesDecodesToItsPixels) {
  TempDir dir;
  MakeSource("opaque.png", false);
  MakeSource("alpha.png", true);
  struct Case {
    const char* name;
    const char* source;
    const char* options;  // convert options and output format
    Layout layout;        // what the file must be, so the corpus covers what it says
    ShiftedWidths shifted;
  };
  const Case cases[] = {
      {"1-bit palette", "opaque.png", "-type Bilevel BMP3", {40, 1, 0}, {}},
      {"4-bit palette", "opaque.png", "-colors 16 -type Palette -compress None BMP3", {40, 4, 0}, {}},
      {"8-bit palette", "opaque.png", "-colors 256 -type Palette -compress None BMP3", {40, 8, 0}, {}},
      {"8-bit palette, RLE8 (the default)", "opaque.png", "-colors 256 -type Palette BMP3", {40, 8, 1}, {}},
      {"24-bit", "opaque.png", "-type TrueColor BMP3", {40, 24, 0}, {}},
      {"24-bit, version 5 header", "opaque.png", "-type TrueColor BMP", {124, 24, 0}, {}},
      {"16-bit 565", "opaque.png", "-define bmp:subtype=RGB565 BMP", {124, 16, 3}, {}},
      {"16-bit 555", "opaque.png", "-define bmp:subtype=RGB555 BMP", {124, 16, 3}, {}},
      {"16-bit 4444 with alpha", "alpha.png", "-define bmp:subtype=ARGB4444 BMP", {124, 16, 3}, {{4, 4, 4, 4}}},
      {"16-bit 1555 with alpha", "alpha.png", "-define bmp:subtype=ARGB1555 BMP", {124, 16, 3}, {{0, 0, 0, 1}}},
      {"32-bit with alpha bit fields", "alpha.png", "BMP", {124, 32, 3}, {}},
      {"OS/2 1-bit", "opaque.png", "-type Bilevel BMP2", {12, 1, 0}, {}},
      {"OS/2 4-bit", "opaque.png", "-colors 16 -type Palette BMP2", {12, 4, 0}, {}},
      {"OS/2 8-bit", "opaque.png", "-colors 256 -type Palette BMP2", {12, 8, 0}, {}},
      {"OS/2 24-bit", "opaque.png", "-type TrueColor BMP2", {12, 24, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("variant: ") + c.name);
    const std::string options = c.options;
    const std::size_t space = options.rfind(' ');
    const std::string format = space == std::string::npos ? options : options.substr(space + 1);
    const std::string flags = space == std::string::npos ? "" : options.substr(0, space);
    const CommandResult made = RunCommand("convert " + std::string(c.source) + " " + flags + " " + format + ":out.bmp");
    ASSERT_EQ(made.status, 0);
    const Layout layout = ReadLayout(ReadFile("out.bmp"));
    EXPECT_EQ(layout.headerSize, c.layout.headerSize);
    EXPECT_EQ(layout.bpp, c.layout.bpp);
    EXPECT_EQ(layout.compression, c.layout.compression);
    std::string first;
    EXPECT_EQ(DifferingPixels("out.bmp", &first, c.shifted), 0) << first;
  }
}

// Masks are pictures read for their grey level: an alpha mask (.ms8) and a
// black-and-white one as ImageMagick writes them give the grey levels it
// reads from them.
TEST(PictureCrossCheck, MasksAsImageMagickWritesThemGiveItsGreyLevels) {
  TempDir dir;
  const CommandResult made = RunCommand(
      "convert -size 29x17 gradient:black-white -rotate 90 -fill gray40 -draw 'rectangle 3,3 9,9' "
      "-colorspace Gray grey.png 2>&1");
  ASSERT_EQ(made.status, 0) << made.out;
  struct Case {
    const char* name;
    const char* options;
    const char* file;
  };
  const Case cases[] = {
      {"alpha mask, RLE8", "-colors 256 -type Palette BMP3", "mask.ms8"},
      {"alpha mask, 8-bit plain", "-colors 256 -type Palette -compress None BMP3", "plain.ms8"},
      {"black-and-white mask, 1-bit", "-threshold 50% -type Bilevel BMP3", "bw_m.bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string options = c.options;
    const std::size_t space = options.rfind(' ');
    ASSERT_EQ(RunCommand("convert grey.png " + options.substr(0, space) + " " + options.substr(space + 1) + ":" +
                         c.file + " 2>&1")
                  .status,
              0);
    const CommandResult grey = RunCommand(std::string("convert 'bmp:") + c.file + "' -depth 8 gray:-");
    ASSERT_EQ(grey.status, 0);
    CDib mask;
    ASSERT_TRUE(mask.Create(c.file));
    ASSERT_EQ(grey.out.size(), static_cast<std::size_t>(mask.GetWidth()) * mask.GetHeight());
    int differing = 0;
    for (std::size_t i = 0; i < grey.out.size(); ++i) {
      differing += mask.GreyLevels()[i] != static_cast<unsigned char>(grey.out[i]);
    }
    EXPECT_EQ(differing, 0);
  }
}

// --- files built here ------------------------------------------------------

void Put(std::string& s, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

struct RawBmp {
  std::uint32_t headerSize = 40;  // 12, 40, 108 or 124
  int width = 0;
  int height = 0;  // negative: top-down
  int bpp = 0;
  std::uint32_t compression = 0;
  std::vector<std::uint32_t> palette;  // 0xRRGGBB
  std::vector<std::uint32_t> masks;    // red, green, blue(, alpha)
  std::string pixels;
};

std::string Assemble(const RawBmp& b) {
  std::string info;
  if (b.headerSize == 12) {
    Put(info, 12, 4);
    Put(info, static_cast<std::uint32_t>(b.width), 2);
    Put(info, static_cast<std::uint32_t>(b.height), 2);
    Put(info, 1, 2);
    Put(info, static_cast<std::uint32_t>(b.bpp), 2);
  } else {
    Put(info, b.headerSize, 4);
    Put(info, static_cast<std::uint32_t>(b.width), 4);
    Put(info, static_cast<std::uint32_t>(b.height), 4);
    Put(info, 1, 2);
    Put(info, static_cast<std::uint32_t>(b.bpp), 2);
    Put(info, b.compression, 4);
    Put(info, static_cast<std::uint32_t>(b.pixels.size()), 4);
    Put(info, 2835, 4);
    Put(info, 2835, 4);
    Put(info, static_cast<std::uint32_t>(b.palette.size()), 4);
    Put(info, 0, 4);
    for (std::uint32_t m : b.masks) Put(info, m, 4);  // inside a larger header, or after a 40-byte one
    if (b.headerSize > 40) {
      if (b.headerSize >= 108) {
        while (info.size() < 56) Put(info, 0, 4);
        Put(info, 0x73524742, 4);  // sRGB
      }
      info.resize(b.headerSize, '\0');
    }
  }
  std::string palette;
  for (std::uint32_t c : b.palette) Put(palette, c, b.headerSize == 12 ? 3 : 4);
  std::string file = "BM";
  const std::uint32_t offBits = static_cast<std::uint32_t>(14 + info.size() + palette.size());
  Put(file, offBits + static_cast<std::uint32_t>(b.pixels.size()), 4);
  Put(file, 0, 4);
  Put(file, offBits, 4);
  return file + info + palette + b.pixels;
}

// Plain rows, bottom-up unless `topDown`, of value(x, y) in `bpp` bits.
std::string Rows(int width, int height, int bpp, bool topDown, const std::function<std::uint32_t(int, int)>& value) {
  const std::size_t stride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
  std::string out(stride * height, '\0');
  for (int y = 0; y < height; ++y) {
    char* row = out.data() + stride * (topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = value(x, y);
      switch (bpp) {
        case 1: row[x / 8] = static_cast<char>(row[x / 8] | (v & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] = static_cast<char>(row[x / 2] | (v & 0xF) << (x % 2 ? 0 : 4)); break;
        default:
          for (int i = 0; i < bpp / 8; ++i) row[bpp / 8 * x + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
      }
    }
  }
  return out;
}

std::vector<std::uint32_t> Palette(int count) {
  std::vector<std::uint32_t> p;
  for (int i = 0; i < count; ++i)
    p.push_back(static_cast<std::uint32_t>((i * 67 + 5) % 256 << 16 | (i * 29) % 256 << 8 | (255 - i * 13 % 256)));
  return p;
}

// Run-length coded 4-bit rows, 13 pixels wide: per row a run of two
// alternating indices, a literal stretch (odd, so padded), another run, then
// the end of the line; the last row ends with the end of the picture.
std::string Rle4Rows(int height) {
  std::string out;
  for (int y = 0; y < height; ++y) {
    const unsigned a = (y * 3) & 0xF, b = (y * 5 + 1) & 0xF;
    Put(out, 5, 1);
    Put(out, a << 4 | b, 1);  // a b a b a
    Put(out, 0, 1);
    Put(out, 5, 1);  // literal of 5: three bytes, padded to four
    Put(out, (y & 0xF) << 4 | 7, 1);
    Put(out, 0x9A, 1);
    Put(out, 0xB0, 1);
    Put(out, 0, 1);
    Put(out, 3, 1);
    Put(out, 0xC3, 1);  // c 3 c
    Put(out, 0, 1);
    Put(out, y + 1 == height ? 1 : 0, 1);
  }
  return out;
}

// RLE8 with runs, an odd literal (padded) and an even one.
std::string Rle8Rows(int height) {
  std::string out;
  for (int y = 0; y < height; ++y) {
    Put(out, 4, 1);
    Put(out, static_cast<std::uint32_t>(y * 7 % 256), 1);
    Put(out, 0, 1);
    Put(out, 3, 1);
    Put(out, 200, 1);
    Put(out, 201, 1);
    Put(out, static_cast<std::uint32_t>(y), 1);
    Put(out, 0, 1);  // pad
    Put(out, 0, 1);
    Put(out, 4, 1);
    for (int i = 0; i < 4; ++i) Put(out, static_cast<std::uint32_t>(10 + i + y), 1);
    Put(out, 2, 1);
    Put(out, 255, 1);
    Put(out, 0, 1);
    Put(out, y + 1 == height ? 1 : 0, 1);
  }
  return out;
}

TEST(PictureCrossCheck, VariantsBuiltByHandDecodeLikeImageMagick) {
  TempDir dir;
  auto rgb = [](int x, int y) {
    return static_cast<std::uint32_t>((x * 23) % 256 << 16 | (y * 41) % 256 << 8 | (x * y) % 256);
  };
  auto index = [](int colours) {
    return [colours](int x, int y) { return static_cast<std::uint32_t>((x + 2 * y) % colours); };
  };
  struct Case {
    const char* name;
    RawBmp bmp;
  };
  std::vector<Case> cases;
  cases.push_back({"4-bit RLE4", {40, 13, 6, 4, 2, Palette(16), {}, Rle4Rows(6)}});
  cases.push_back({"8-bit RLE8 with literals", {40, 13, 5, 8, 1, Palette(256), {}, Rle8Rows(5)}});
  cases.push_back({"8-bit top-down", {40, 11, -4, 8, 0, Palette(256), {}, Rows(11, 4, 8, true, index(256))}});
  cases.push_back({"24-bit top-down", {40, 11, -4, 24, 0, {}, {}, Rows(11, 4, 24, true, rgb)}});
  cases.push_back({"1-bit, palette of 2", {40, 19, 3, 1, 0, Palette(2), {}, Rows(19, 3, 1, false, index(2))}});
  cases.push_back({"4-bit, short palette", {40, 9, 3, 4, 0, Palette(11), {}, Rows(9, 3, 4, false, index(11))}});
  cases.push_back({"16-bit plain (555)", {40, 9, 4, 16, 0, {}, {}, Rows(9, 4, 16, false, [](int x, int y) {
                                            return static_cast<std::uint32_t>((x * 3) << 10 | (y * 7) << 5 | (x + y));
                                          })}});
  cases.push_back({"16-bit 565 masks after the header",
                   {40, 9, 4, 16, 3, {}, {0xF800, 0x07E0, 0x001F}, Rows(9, 4, 16, false, [](int x, int y) {
                      return static_cast<std::uint32_t>((x * 3) << 11 | (y * 15) << 5 | (x + 2 * y));
                    })}});
  cases.push_back({"32-bit plain", {40, 7, 3, 32, 0, {}, {}, Rows(7, 3, 32, false, rgb)}});
  cases.push_back(
      {"32-bit masks after the header", {40, 7, 3, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF}, Rows(7, 3, 32, false, rgb)}});
  cases.push_back(
      {"32-bit version 4 header, alpha",
       {108, 7, 3, 32, 3, {}, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, Rows(7, 3, 32, false, [&](int x, int y) {
          return rgb(x, y) | static_cast<std::uint32_t>(x * 40) << 24;
        })}});
  cases.push_back({"OS/2 4-bit", {12, 9, 3, 4, 0, Palette(16), {}, Rows(9, 3, 4, false, index(16))}});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("variant: ") + c.name);
    ASSERT_TRUE(WriteFile("made.bmp", Assemble(c.bmp)));
    std::string first;
    EXPECT_EQ(DifferingPixels("made.bmp", &first), 0) << first;
  }
}

}  // namespace
}  // namespace zel::test
