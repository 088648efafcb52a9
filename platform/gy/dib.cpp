// Pictures read from files: BMP (1, 4, 8, 24 and 32 bits per pixel) decoded
// here after checking every header field against the file's real size, and
// PNG decoded by libpng. A picture that fails to load stays empty.
#include <png.h>

#include <cstring>
#include <limits>

#include "platform/files/files.h"
#include "platform/gy/gy.h"
#include "platform/gy/gy_internal.h"

using zel::gy::kMaxSide;

struct CDib::Impl {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::string path;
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

// Extracts one channel described by a bit mask and scales it to 0..255.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;
  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    while (((mask >> shift) & 1u) == 0) ++shift;
    max = mask >> shift;
  }
  std::uint32_t Get(std::uint32_t value, std::uint32_t otherwise) const {
    if (mask == 0) return otherwise;
    const std::uint64_t v = (value & mask) >> shift;
    return static_cast<std::uint32_t>((v * 255 + max / 2) / max);
  }
};

bool DecodeBmp(const unsigned char* data, std::size_t size, Decoded& out) {
  if (size < 26 || data[0] != 'B' || data[1] != 'M') return false;
  const std::uint32_t offBits = U32(data + 10);
  const std::uint32_t headerSize = U32(data + 14);
  if (headerSize != 12 && (headerSize < 40 || headerSize > 1024)) return false;
  if (14ull + headerSize > size) return false;
  const unsigned char* h = data + 14;

  std::int64_t width = 0, height = 0;
  std::uint32_t bpp = 0, compression = 0, colorsUsed = 0;
  std::size_t paletteEntry = 4;
  if (headerSize == 12) {
    width = U16(h + 4);
    height = static_cast<std::int16_t>(U16(h + 6));
    bpp = U16(h + 10);
    paletteEntry = 3;
  } else {
    width = I32(h + 4);
    height = I32(h + 8);
    bpp = U16(h + 14);
    compression = U32(h + 16);
    colorsUsed = U32(h + 32);
  }
  if (U16(h + (headerSize == 12 ? 8 : 12)) != 1) return false;  // planes
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32) return false;

  // Compression: plain rows only, plus channel masks for 32-bit pictures.
  std::uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0};
  bool useMasks = false;
  if (compression == 3 || compression == 6) {  // BI_BITFIELDS, BI_ALPHABITFIELDS
    if (bpp != 32) return false;
    const int count = compression == 6 ? 4 : 3;
    // Masks follow a 40-byte header, or sit inside a larger one.
    if (14ull + 40 + 4ull * count > size) return false;
    for (int i = 0; i < count; ++i) masks[i] = U32(h + 40 + 4 * i);
    if (headerSize >= 56) masks[3] = U32(h + 52);
    useMasks = true;
  } else if (compression != 0) {
    return false;
  }

  std::vector<std::uint32_t> palette;
  if (bpp <= 8) {
    const std::uint32_t maxColours = 1u << bpp;
    const std::uint32_t count = colorsUsed == 0 ? maxColours : colorsUsed;
    if (count > maxColours) return false;
    const std::size_t start = 14 + headerSize + (compression == 3 ? 12 : 0);
    if (start + paletteEntry * count > size) return false;
    palette.resize(maxColours, 0xFF000000u);  // indices past the palette read black
    for (std::uint32_t i = 0; i < count; ++i) {
      const unsigned char* e = data + start + paletteEntry * i;
      palette[i] = 0xFF000000u | static_cast<std::uint32_t>(e[2]) << 16 | static_cast<std::uint32_t>(e[1]) << 8 | e[0];
    }
  }

  const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
  if (offBits < 14 + headerSize || offBits > size) return false;
  if (stride * static_cast<std::uint64_t>(height) > size - offBits) return false;  // truncated or lying

  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.assign(static_cast<std::size_t>(width * height), 0);
  for (std::int64_t y = 0; y < height; ++y) {
    const unsigned char* row = data + offBits + stride * static_cast<std::uint64_t>(topDown ? y : height - 1 - y);
    std::uint32_t* dst = out.pixels.data() + static_cast<std::size_t>(y * width);
    for (std::int64_t x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      switch (bpp) {
        case 1: pixel = palette[(row[x >> 3] >> (7 - (x & 7))) & 1u]; break;
        case 4: pixel = palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xFu]; break;
        case 8: pixel = palette[row[x]]; break;
        case 24: {
          const unsigned char* p = row + 3 * x;
          pixel = 0xFF000000u | static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
          break;
        }
        default: {  // 32
          const std::uint32_t v = U32(row + 4 * x);
          if (useMasks) {
            pixel = zel::gy::Premultiply(alpha.Get(v, 255), red.Get(v, 0), green.Get(v, 0), blue.Get(v, 0));
          } else {
            pixel = 0xFF000000u | (v & 0xFFFFFFu);  // the fourth byte of plain rows is unused
          }
        }
      }
      dst[x] = pixel;
    }
  }
  return true;
}

bool DecodePng(const unsigned char* data, std::size_t size, Decoded& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return false;
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_BGRA;  // little-endian words 0xAARRGGBB
  std::vector<std::uint32_t> straight(static_cast<std::size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, straight.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(straight.size());
  for (std::size_t i = 0; i < straight.size(); ++i) {
    const std::uint32_t p = straight[i];
    out.pixels[i] = zel::gy::Premultiply(p >> 24, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  }
  return true;
}

}  // namespace

CDib::CDib() : impl_(std::make_unique<Impl>()) {}
CDib::~CDib() = default;

bool CDib::Create(const char* path) {
  impl_->greyMade = false;
  impl_->path = path != nullptr ? path : "";
  impl_->width = impl_->height = 0;
  impl_->pixels.clear();
  if (path == nullptr || *path == '\0') return false;
  const std::optional<std::string> bytes = zel::files::ReadWholeFile(path);
  if (!bytes) return false;
  const std::string keep = impl_->path;
  const bool ok = CreateFromMemory(bytes->data(), bytes->size());
  impl_->path = keep;
  return ok;
}

bool CDib::CreateFromMemory(const void* data, std::size_t size) {
  impl_->greyMade = false;
  impl_->width = impl_->height = 0;
  impl_->pixels.clear();
  if (data == nullptr) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  Decoded decoded;
  bool ok = false;
  if (size >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    ok = DecodeBmp(bytes, size, decoded);
  } else if (size >= 8 && png_sig_cmp(bytes, 0, 8) == 0) {
    ok = DecodePng(bytes, size, decoded);
  }
  if (!ok) return false;
  impl_->width = decoded.width;
  impl_->height = decoded.height;
  impl_->pixels = std::move(decoded.pixels);
  return true;
}

void CDib::ApplyMask(const CDib& mask) {
  impl_->greyMade = false;
  const int w = std::min(GetWidth(), mask.GetWidth());
  const int h = std::min(GetHeight(), mask.GetHeight());
  for (int y = 0; y < h; ++y) {
    std::uint32_t* row = impl_->pixels.data() + static_cast<std::size_t>(y) * impl_->width;
    const std::uint32_t* m = mask.impl_->pixels.data() + static_cast<std::size_t>(y) * mask.impl_->width;
    for (int x = 0; x < w; ++x) {
      if ((m[x] & 0xFFFFFFu) == 0) row[x] = 0;
    }
  }
}

int CDib::GetWidth() const { return impl_->width; }
int CDib::GetHeight() const { return impl_->height; }
bool CDib::IsEmpty() const { return impl_->width == 0 || impl_->height == 0; }
const std::string& CDib::GetPath() const { return impl_->path; }
const std::uint32_t* CDib::Pixels() const { return impl_->pixels.empty() ? nullptr : impl_->pixels.data(); }
std::uint32_t* CDib::Pixels() {
  impl_->greyMade = false;
  return impl_->pixels.empty() ? nullptr : impl_->pixels.data();
}

const std::uint8_t* CDib::GreyLevels() const {
  if (impl_->pixels.empty()) return nullptr;
  if (!impl_->greyMade) {
    impl_->grey.resize(impl_->pixels.size());
    for (std::size_t i = 0; i < impl_->pixels.size(); ++i) {
      impl_->grey[i] = static_cast<std::uint8_t>(zel::gy::GreyLevel(impl_->pixels[i]));
    }
    impl_->greyMade = true;
  }
  return impl_->grey.data();
}
