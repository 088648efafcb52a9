// Pictures read from files: BMP (1, 4 and 8 bits with palettes, plain or
// run-length coded; 16, 24 and 32 bits, with channel masks or without; every
// header from the OS/2 one to version 5; rows top-down or bottom-up) decoded
// here after checking every header field against the file's real size, and
// PNG decoded by libpng. A picture that fails to load stays empty, and why
// goes to the log sink with the file's name. Pictures loaded for one room
// share the pixels of a file and are held to the room's budget
// (picture_load.h); the declared size is checked before any pixel is
// allocated.
#include <png.h>

#include <cstring>
#include <limits>

#include "platform/files/files.h"
#include "platform/gy/gy.h"
#include "platform/gy/gy_internal.h"
#include "platform/gy/picture_load.h"
#include "platform/log/log.h"

namespace zel {

using zel::gy::kMaxSide;

struct CDib::Impl {
  int width = 0;
  int height = 0;
  // Shared with the other pictures of a load made from the same file; copied
  // before the first write while shared.
  std::shared_ptr<std::vector<std::uint32_t>> pixels;
  std::string path;
  std::string error;
  // Grey levels of `pixels`, made when first asked for (masks and glyph
  // strips are read for their grey level on every draw).
  std::vector<std::uint8_t> grey;
  bool greyMade = false;
};

namespace {

struct Decoded {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

// The refusal of a picture whose declared size is more than the pixels left;
// the caller words it with the figures.
constexpr const char* kOverBudget = "over the budget";

bool WithinBudget(std::int64_t width, std::int64_t height, std::uint64_t maxPixels) {
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <= maxPixels;
}

std::uint32_t U16(const unsigned char* p) { return p[0] | static_cast<std::uint32_t>(p[1]) << 8; }
std::uint32_t U32(const unsigned char* p) {
  return p[0] | static_cast<std::uint32_t>(p[1]) << 8 | static_cast<std::uint32_t>(p[2]) << 16 |
         static_cast<std::uint32_t>(p[3]) << 24;
}
std::int32_t I32(const unsigned char* p) {
  const std::uint32_t u = U32(p);
  std::int32_t v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

// Extracts one channel described by a bit mask and widens it to 0..255 by
// repeating its bits (5-bit 31 reads 255, 16 reads 132); wider channels keep
// their top eight bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    while (((mask >> shift) & 1u) == 0) ++shift;
    const std::uint32_t max = mask >> shift;
    while (bits < 32 && (max >> bits) != 0) ++bits;
  }
  std::uint32_t Get(std::uint32_t value, std::uint32_t otherwise) const {
    if (mask == 0) return otherwise;
    const std::uint32_t v = (value & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    std::uint32_t widened = 0;
    int filled = 0;
    while (filled < 8) {
      widened = widened << bits | v;
      filled += bits;
    }
    return widened >> (filled - 8);
  }
};

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;

// Run-length coded rows (bottom row first) straight into pixels through the
// palette. Pixels the codes skip (a delta, an early end of line or of the
// picture) stay 0, transparent, as the system draws them. Runs may reach into
// the row's padding to 32 bits (some encoders code the padding as pixels);
// those pixels are dropped, anything further is refused.
const char* DecodeRle(const unsigned char* p, std::size_t size, int bpp, const std::vector<std::uint32_t>& palette,
                      int width, int height, std::vector<std::uint32_t>& pixels) {
  pixels.assign(static_cast<std::size_t>(width) * height, 0u);
  const int rowLimit = static_cast<int>((static_cast<std::int64_t>(width) * bpp + 31) / 32 * 32 / bpp);
  int x = 0, y = 0;  // y counts from the bottom row
  std::size_t i = 0;
  auto put = [&](unsigned index) {
    if (x < width) pixels[static_cast<std::size_t>(height - 1 - y) * width + x] = palette[index];
    ++x;
  };
  while (y < height) {
    if (i + 2 > size) return "run-length data ends early";
    const int count = p[i], value = p[i + 1];
    i += 2;
    if (count > 0) {  // a run of one index (RLE4: two alternating ones)
      if (count > rowLimit - x) return "run-length run past the end of a row";
      for (int k = 0; k < count; ++k) put(bpp == 8 ? value : (k & 1) ? value & 0xF : value >> 4);
    } else if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of picture
      break;
    } else if (value == 2) {  // delta: right and up
      if (i + 2 > size) return "run-length data ends early";
      const int dx = p[i], dy = p[i + 1];
      i += 2;
      if (dx > width - x || dy > height - y || (dy == height - y && x + dx > 0)) {
        return "run-length delta past the picture";
      }
      x += dx;
      y += dy;
    } else {  // literal: `value` indices as they are, padded to 16 bits
      const std::size_t bytes = bpp == 8 ? static_cast<std::size_t>(value) : static_cast<std::size_t>(value + 1) / 2;
      if (value > rowLimit - x) return "run-length literal past the end of a row";
      if (i + bytes > size) return "run-length data ends early";
      for (int k = 0; k < value; ++k) put(bpp == 8 ? p[i + k] : (k & 1) ? p[i + k / 2] & 0xF : p[i + k / 2] >> 4);
      i += bytes + (bytes & 1);
    }
  }
  return nullptr;
}

// What the info header says about the picture.
struct BmpFormat {
  std::int64_t width = 0, height = 0;
  std::uint32_t bpp = 0, compression = kRgb, colorsUsed = 0;
  std::size_t paletteEntry = 4;
  bool topDown = false;
};

// The info header at `h` (a 12-byte core header or one of 40 bytes or more);
// nullptr, or why it cannot be used.
const char* ReadBmpFormat(const unsigned char* h, std::uint32_t headerSize, BmpFormat& f) {
  if (headerSize == 12) {
    f.width = U16(h + 4);
    f.height = static_cast<std::int16_t>(U16(h + 6));
    f.bpp = U16(h + 10);
    f.paletteEntry = 3;
  } else {
    f.width = I32(h + 4);
    f.height = I32(h + 8);
    f.bpp = U16(h + 14);
    f.compression = U32(h + 16);
    f.colorsUsed = U32(h + 32);
  }
  if (U16(h + (headerSize == 12 ? 8 : 12)) != 1) return "plane count is not 1";
  f.topDown = f.height < 0;
  if (f.topDown) f.height = -f.height;
  if (f.width <= 0 || f.height <= 0 || f.width > kMaxSide || f.height > kMaxSide) return "size out of range";
  return nullptr;
}

// Where the 16 and 32-bit channels sit in a pixel.
struct ChannelMasks {
  std::uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
  bool useMasks = false;
  std::size_t afterHeader = 0;  // bytes of masks between the header and the palette
};

// The channel masks: the defaults of the depth, or the file's own.
const char* ReadChannelMasks(const unsigned char* h, std::uint32_t headerSize, std::size_t size, const BmpFormat& f,
                             bool rle, ChannelMasks& m) {
  if (f.bpp == 16) {  // 5 bits a channel unless masks say otherwise
    m.masks[0] = 0x7C00u;
    m.masks[1] = 0x03E0u;
    m.masks[2] = 0x001Fu;
  }
  m.useMasks = f.bpp == 16;
  if (f.compression == kBitFields || f.compression == kAlphaBitFields) {
    if (f.bpp != 16 && f.bpp != 32) return "channel masks do not fit the depth";
    const int count = f.compression == kAlphaBitFields ? 4 : 3;
    // Masks follow a 40-byte header, or sit inside a larger one.
    if (14ull + 40 + 4ull * count > size) return "channel masks cut short";
    for (int i = 0; i < count; ++i) m.masks[i] = U32(h + 40 + 4 * i);
    if (headerSize >= 56) m.masks[3] = U32(h + 52);
    if (headerSize == 40) m.afterHeader = 4 * static_cast<std::size_t>(count);
    m.useMasks = true;
  } else if (f.compression != kRgb && !rle) {
    return "unsupported compression";
  }
  return nullptr;
}

// The palette of depths up to 8 bits, which starts at `start`; empty for others.
const char* ReadPalette(const unsigned char* data, std::size_t size, std::size_t start, const BmpFormat& f,
                        std::vector<std::uint32_t>& palette) {
  if (f.bpp > 8) return nullptr;
  const std::uint32_t maxColours = 1u << f.bpp;
  const std::uint32_t count = f.colorsUsed == 0 ? maxColours : f.colorsUsed;
  if (count > maxColours) return "more palette colours than the depth has";
  if (start + f.paletteEntry * count > size) return "palette cut short";
  palette.resize(maxColours, 0xFF000000u);  // indices past the palette read black
  for (std::uint32_t i = 0; i < count; ++i) {
    const unsigned char* e = data + start + f.paletteEntry * i;
    palette[i] = 0xFF000000u | static_cast<std::uint32_t>(e[2]) << 16 | static_cast<std::uint32_t>(e[1]) << 8 | e[0];
  }
  return nullptr;
}

// Plain rows of `stride` bytes, the last first unless top-down, into `pixels`.
void DecodeBmpRows(const unsigned char* rows, std::uint64_t stride, const BmpFormat& f, const ChannelMasks& m,
                   const std::vector<std::uint32_t>& palette, std::vector<std::uint32_t>& pixels) {
  const std::int64_t width = f.width, height = f.height;
  const Channel red(m.masks[0]), green(m.masks[1]), blue(m.masks[2]), alpha(m.masks[3]);
  for (std::int64_t y = 0; y < height; ++y) {
    const unsigned char* row = rows + stride * static_cast<std::uint64_t>(f.topDown ? y : height - 1 - y);
    std::uint32_t* dst = pixels.data() + static_cast<std::size_t>(y * width);
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      switch (f.bpp) {
        case 1: pixel = palette[(row[x >> 3] >> (7 - (x & 7))) & 1u]; break;
        case 4: pixel = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu]; break;
        case 8: pixel = palette[row[x]]; break;
        case 16: {
          const std::uint32_t v = U16(row + 2 * x);
          pixel = zel::gy::Premultiply(alpha.Get(v, 255), red.Get(v, 0), green.Get(v, 0), blue.Get(v, 0));
          break;
        }
        case 24: {
          const unsigned char* p = row + 3 * x;
          pixel = 0xFF000000u | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
          break;
        }
        default: {  // 32
          const std::uint32_t v = U32(row + 4 * x);
          if (m.useMasks) {
            pixel = zel::gy::Premultiply(alpha.Get(v, 255), red.Get(v, 0), green.Get(v, 0), blue.Get(v, 0));
          } else {
            pixel = 0xFF000000u | (v & 0xFFFFFFu);  // the fourth byte of plain rows is unused
          }
        }
      }
      dst[x] = pixel;
    }
  }
}

// Decodes a BMP file of at most `maxPixels`; nullptr, or why it cannot.
const char* DecodeBmp(const unsigned char* data, std::size_t size, std::uint64_t maxPixels, Decoded& out) {
  if (size < 26 || data[0] != 'B' || data[1] != 'M') return "file too short";
  const std::uint32_t offBits = U32(data + 10);
  const std::uint32_t headerSize = U32(data + 14);
  if (headerSize != 12 && (headerSize < 40 || headerSize > 1024)) return "unknown header size";
  if (14ull + headerSize > size) return "header cut short";
  const unsigned char* h = data + 14;

  BmpFormat f;
  if (const char* why = ReadBmpFormat(h, headerSize, f)) return why;
  out.width = static_cast<int>(f.width);
  out.height = static_cast<int>(f.height);
  if (!WithinBudget(f.width, f.height, maxPixels)) return kOverBudget;
  const std::uint32_t bpp = f.bpp;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return "unsupported depth";

  // Plain rows, run-length coded ones, or channel masks for 16 and 32 bits.
  const bool rle = f.compression == kRle8 || f.compression == kRle4;
  if (rle && (bpp != (f.compression == kRle8 ? 8u : 4u) || f.topDown)) {
    return "run-length coding does not fit the depth";
  }
  ChannelMasks masks;
  if (const char* why = ReadChannelMasks(h, headerSize, size, f, rle, masks)) return why;
  std::vector<std::uint32_t> palette;
  if (const char* why = ReadPalette(data, size, 14 + headerSize + masks.afterHeader, f, palette)) return why;

  if (offBits < 14 + headerSize || offBits > size) return "pixel data offset outside the file";
  const std::size_t pixelCount = static_cast<std::size_t>(f.width * f.height);
  if (rle) {
    return DecodeRle(data + offBits, size - offBits, static_cast<int>(bpp), palette, out.width, out.height, out.pixels);
  }

  const std::uint64_t stride = ((static_cast<std::uint64_t>(f.width) * bpp + 31) / 32) * 4;
  if (stride * static_cast<std::uint64_t>(f.height) > size - offBits) return "pixel rows cut short";
  out.pixels.assign(pixelCount, 0);
  DecodeBmpRows(data + offBits, stride, f, masks, palette, out.pixels);
  return nullptr;
}

const char* DecodePng(const unsigned char* data, std::size_t size, std::uint64_t maxPixels, Decoded& out) {
  constexpr const char* kBroken = "broken PNG file";
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return kBroken;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return kBroken;
  }
  if (!WithinBudget(image.width, image.height, maxPixels)) {
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    png_image_free(&image);
    return kOverBudget;
  }
  image.format = PNG_FORMAT_BGRA;  // little-endian words 0xAARRGGBB
  std::vector<std::uint32_t> straight(static_cast<std::size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, straight.data(), 0, nullptr)) {
    png_image_free(&image);
    return kBroken;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(straight.size());
  for (std::size_t i = 0; i < straight.size(); ++i) {
    const std::uint32_t p = straight[i];
    out.pixels[i] = zel::gy::Premultiply(p >> 24, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  return nullptr;
}

// Decodes a BMP or PNG file told by its content, of at most `maxPixels`;
// nullptr, or why it cannot.
const char* Decode(const unsigned char* bytes, std::size_t size, std::uint64_t maxPixels, Decoded& decoded) {
  if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return DecodeBmp(bytes, size, maxPixels, decoded);
  if (size >= 8 && png_sig_cmp(bytes, 0, 8) == 0) return DecodePng(bytes, size, maxPixels, decoded);
  return "not a BMP or PNG file";
}

// Reads and decodes the file at `path` with `left` of `budget` pixels still
// free. The result carries the pixels, or why there are none.
zel::gy::DecodedPicture ReadPicture(const char* path, std::uint64_t left, std::uint64_t budget, bool& overBudget) {
  zel::gy::DecodedPicture picture;
  overBudget = false;
  const std::optional<std::string> bytes = zel::files::ReadWholeFile(path, &picture.error);
  if (!bytes) return picture;
  Decoded decoded;
  const char* refusal = Decode(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size(), left, decoded);
  if (refusal == nullptr) {
    picture.width = decoded.width;
    picture.height = decoded.height;
    picture.pixels = std::make_shared<std::vector<std::uint32_t>>(std::move(decoded.pixels));
  } else if (refusal == kOverBudget) {
    overBudget = true;
    const std::uint64_t pixels = static_cast<std::uint64_t>(decoded.width) * static_cast<std::uint64_t>(decoded.height);
    picture.error = std::to_string(decoded.width) + " x " + std::to_string(decoded.height) + " = " +
                    std::to_string(pixels) + " pixels, more than the " + std::to_string(left) +
                    " left of the budget of " + std::to_string(budget) + " decoded pixels";
  } else {
    picture.error = refusal;
  }
  return picture;
}

}  // namespace

void CDib::Take(const zel::gy::DecodedPicture& picture) {
  impl_->width = picture.pixels ? picture.width : 0;
  impl_->height = picture.pixels ? picture.height : 0;
  impl_->pixels = picture.pixels;
  impl_->error = picture.error;
}

std::vector<std::uint32_t>* CDib::Writable() {
  impl_->greyMade = false;
  if (!impl_->pixels) return nullptr;
  if (impl_->pixels.use_count() > 1) impl_->pixels = std::make_shared<std::vector<std::uint32_t>>(*impl_->pixels);
  return impl_->pixels.get();
}

CDib::CDib() : impl_(std::make_unique<Impl>()) {}
CDib::~CDib() = default;

bool CDib::Create(const char* path) {
  impl_->greyMade = false;
  impl_->path = path != nullptr ? path : "";
  Take(zel::gy::DecodedPicture{});
  if (path == nullptr || *path == '\0') {
    impl_->error = "no file named";
    return false;
  }
  zel::gy::PictureLoad* load = zel::gy::PictureLoad::Current();
  const std::string resolved = load != nullptr ? zel::files::ResolvePath(path) : std::string();
  if (load != nullptr) {
    if (const zel::gy::DecodedPicture* known = load->Find(resolved)) {
      Take(*known);  // its failure, if any, was logged when it was first met
      return !IsEmpty();
    }
  }
  const std::uint64_t budget = load != nullptr ? load->Budget() : zel::gy::PictureBudget();
  const std::uint64_t left = load != nullptr ? budget - std::min(load->Used(), budget) : budget;
  bool overBudget = false;
  zel::gy::DecodedPicture picture = ReadPicture(path, left, budget, overBudget);
  // A picture over the budget is an error: the room is too large, not broken.
  if (!picture.pixels) {
    zel::log::Write(overBudget ? zel::log::Level::Error : zel::log::Level::Warning,
                    "gy: cannot read picture " + impl_->path + ": " + picture.error);
  }
  Take(load != nullptr ? load->Add(resolved, std::move(picture), overBudget) : picture);
  return !IsEmpty();
}

bool CDib::CreateFromMemory(const void* data, std::size_t size) {
  impl_->greyMade = false;
  Take(zel::gy::DecodedPicture{});
  if (data == nullptr) {
    impl_->error = "no data";
    return false;
  }
  Decoded decoded;
  const std::uint64_t budget = zel::gy::PictureBudget();
  if (const char* refusal = Decode(static_cast<const unsigned char*>(data), size, budget, decoded)) {
    impl_->error = refusal == kOverBudget ? "more pixels than the budget of " + std::to_string(budget) : refusal;
    return false;
  }
  impl_->width = decoded.width;
  impl_->height = decoded.height;
  impl_->pixels = std::make_shared<std::vector<std::uint32_t>>(std::move(decoded.pixels));
  return true;
}

void CDib::ApplyMask(const CDib& mask) {
  std::vector<std::uint32_t>* pixels = Writable();
  const int w = std::min(GetWidth(), mask.GetWidth());
  const int h = std::min(GetHeight(), mask.GetHeight());
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = pixels->data() + static_cast<std::size_t>(y) * impl_->width;
    const std::uint32_t* m = mask.impl_->pixels->data() + static_cast<std::size_t>(y) * mask.impl_->width;
    for (int x = 0; x < w; ++x) {
      if ((m[x] & 0xFFFFFFu) == 0) row[x] = 0;
    }
  }
}

int CDib::GetWidth() const { return impl_->width; }
int CDib::GetHeight() const { return impl_->height; }
bool CDib::IsEmpty() const { return impl_->width == 0 || impl_->height == 0; }
const std::string& CDib::GetPath() const { return impl_->path; }
const std::string& CDib::GetError() const { return impl_->error; }
const std::uint32_t* CDib::Pixels() const {
  return impl_->pixels && !impl_->pixels->empty() ? impl_->pixels->data() : nullptr;
}

const std::uint8_t* CDib::GreyLevels() const {
  const std::uint32_t* pixels = Pixels();
  if (pixels == nullptr) return nullptr;
  if (!impl_->greyMade) {
    const std::size_t count = impl_->pixels->size();
    impl_->grey.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      impl_->grey[i] = static_cast<std::uint8_t>(zel::gy::GreyLevel(pixels[i]));
    }
    impl_->greyMade = true;
  }
  return impl_->grey.data();
}

}  // namespace zel
