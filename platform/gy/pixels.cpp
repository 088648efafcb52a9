// pixman views of engine bitmaps and the small colour helpers.
#include <algorithm>
#include <cstring>

#include "platform/gy/gy_internal.h"

namespace zel::gy {

namespace {

// The image borrows the bitmap's own pixels, so the bitmap must outlive it and must not resize its
// pixel vector meanwhile. A bitmap without pixels gives an empty handle, which callers test before
// use.
PixmanImage View(const GyBitmap& bitmap) {
  if (!HasPixels(bitmap)) return {};
  // pixman takes the bits non-const; read-only callers never write through them.
  return PixmanImage(pixman_image_create_bits(PIXMAN_a8r8g8b8, bitmap.width, bitmap.height,
                                              const_cast<std::uint32_t*>(bitmap.pixels.data()), bitmap.width * 4));
}

}  // namespace

PixmanImage Wrap(GyBitmap& bitmap) {
  PixmanImage image = View(bitmap);
  // A view drawn into keeps to the rectangles its unit lets change.
  if (pixman_region32_t* region = DrawRegionOf(bitmap); region != nullptr && image) {
    // Without this, compositing through the view would also change pixels outside the draw clip.
    pixman_image_set_clip_region32(image.get(), region);
  }
  return image;
}

// Constness picks the overload: a const bitmap gets a view with no clip region attached.
PixmanImage Wrap(const GyBitmap& bitmap) { return View(bitmap); }

// Pixel (0, 0) of the view is the corner of the clipped rectangle: a rect starting at left -3
// gives a view starting at column 0. The stride stays that of the whole bitmap, so rows still step
// correctly.
PixmanImage WrapPart(const GyBitmap& bitmap, const GyRect& rect) {
  const GyRect r = Intersect(rect, Bounds(bitmap));
  if (IsEmpty(r)) return {};
  auto* bits = const_cast<std::uint32_t*>(bitmap.pixels.data()) +
               static_cast<std::size_t>(r.top) * static_cast<std::size_t>(bitmap.width) +
               static_cast<std::size_t>(r.left);
  return PixmanImage(pixman_image_create_bits(PIXMAN_a8r8g8b8, r.Width(), r.Height(), bits, bitmap.width * 4));
}

// Multiplying by 0x101 repeats the byte, so 0xFF becomes 0xFFFF and 0x80 becomes 0x8080. pixman
// takes the colour as premultiplied.
PixmanImage Solid(std::uint32_t argb) {
  pixman_color_t colour;
  colour.alpha = static_cast<std::uint16_t>(((argb >> 24) & 0xFF) * 0x101);
  colour.red = static_cast<std::uint16_t>(((argb >> 16) & 0xFF) * 0x101);
  colour.green = static_cast<std::uint16_t>(((argb >> 8) & 0xFF) * 0x101);
  colour.blue = static_cast<std::uint16_t>((argb & 0xFF) * 0x101);
  return PixmanImage(pixman_image_create_solid_fill(&colour));
}

PixmanImage SolidOpacity(int opacity) {
  const auto a = static_cast<std::uint32_t>(std::clamp(opacity, 0, 255));
  return Solid(a << 24 | a << 16 | a << 8 | a);
}

GyRect Intersect(const GyRect& a, const GyRect& b) {
  GyRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

bool IsEmpty(const GyRect& r) { return r.right <= r.left || r.bottom <= r.top; }

// Computes c * a / 255 rounded, without a division: c = 200, a = 128 gives 25728, then 100.
// Arguments must stay within 0..255, or their bits spill into neighbouring channels.
std::uint32_t Premultiply(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  auto mul = [a](std::uint32_t c) {
    const std::uint32_t t = c * a + 128;
    return (t + (t >> 8)) >> 8;
  };
  return a << 24 | mul(r) << 16 | mul(g) << 8 | mul(b);
}

// The result carries no alpha; WritePngFile puts it back. Rounding loses a little: 100 at alpha
// 128 returns 199, though 200 was premultiplied. The cap handles colours greater than their alpha.
std::uint32_t Unpremultiplied(std::uint32_t pixel) {
  const std::uint32_t a = pixel >> 24;
  if (a == 0) return 0;
  if (a == 255) return pixel & 0xFFFFFFu;
  auto div = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
  return div((pixel >> 16) & 0xFF) << 16 | div((pixel >> 8) & 0xFF) << 8 | div(pixel & 0xFF);
}

std::uint32_t GreyLevel(std::uint32_t pixel) {
  const std::uint32_t rgb = Unpremultiplied(pixel);
  const std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return (r * 299 + g * 587 + b * 114 + 500) / 1000;
}

void Fill(GyBitmap& bitmap, const GyRect& rect, std::uint32_t argb) {
  const GyRect r = Intersect(rect, Bounds(bitmap));
  if (IsEmpty(r)) return;
  auto fill = [&](const GyRect& part) {
    if (IsEmpty(part)) return;
    // pixman_fill works on raw memory and knows no clip region, hence the loop over clip
    // rectangles below. Its stride counts 32-bit words, not bytes.
    pixman_fill(bitmap.pixels.data(), bitmap.width, 32, part.left, part.top, part.Width(), part.Height(), argb);
  };
  if (const std::vector<GyRect>* clip = DrawClipOf(bitmap)) {
    for (const GyRect& c : *clip) fill(Intersect(r, c));
  } else {
    fill(r);
  }
}

void CopyRect(const GyBitmap& source, const GyRect& from, GyBitmap& target, GyPoint at) {
  GyRect src = Intersect(from, Bounds(source));
  // Keep the destination offset of what remains after clipping the source.
  int dx = at.x + (src.left - from.left);
  int dy = at.y + (src.top - from.top);
  const GyRect dst = Intersect(GyRect{dx, dy, dx + src.Width(), dy + src.Height()}, Bounds(target));
  if (IsEmpty(dst)) return;
  // Whatever the target's edge cut off is skipped in the source too: with dx = -5, dst.left is 0
  // and src.left moves right by 5.
  src.left += dst.left - dx;
  src.top += dst.top - dy;
  // memcpy ignores the draw clip and forbids overlap, so clipped targets and copies within one
  // bitmap go through pixman.
  if (DrawClipOf(target) == nullptr && &source != &target) {
    // Both are a8r8g8b8 of their own width: the copy is one of rows.
    for (int y = 0; y < dst.Height(); ++y) {
      std::memcpy(target.Row(dst.top + y) + dst.left,
                  source.pixels.data() + static_cast<std::size_t>(src.top + y) * source.width + src.left,
                  static_cast<std::size_t>(dst.Width()) * sizeof(std::uint32_t));
    }
    return;
  }
  PixmanImage s = Wrap(source);
  PixmanImage d = Wrap(target);
  if (!s || !d) return;
  pixman_image_composite32(PIXMAN_OP_SRC, s.get(), nullptr, d.get(), src.left, src.top, 0, 0, dst.left, dst.top,
                           dst.Width(), dst.Height());
}

}  // namespace zel::gy
