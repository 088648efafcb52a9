// Textures for DrawPrimitive: colour and alpha kept apart (see texture_data.h),
// filled from pictures and from other textures.
#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/gy/texture_data.h"

namespace zel {

// Keeps colour and alpha in separate planes and combines them into one premultiplied bitmap for
// drawing. Create and Load fill both planes or just the colour, SetAlpha writes only alpha, and
// each change is announced through Changed(). Because the stored colour is never multiplied by
// alpha, alpha can be replaced repeatedly without wearing the colour down. Recombine compares each
// new texel with the previous one and marks those that differ.
CGyTexture::CGyTexture(CGyViewport* viewport) : viewport_(viewport) {}
CGyTexture::~CGyTexture() = default;

std::uint64_t CGyTexture::Version() const { return data_ ? data_->version : 0; }

void CGyTexture::Report(const char* op, std::vector<int> args) const {
  CGyCard* card = viewport_ != nullptr ? viewport_->GetCard() : nullptr;
  GyCallObserver* observer = card != nullptr ? card->GetObserver() : nullptr;
  if (observer == nullptr || zel::gy::ReportsMuted()) return;
  GyCall call;
  call.object = this;
  call.kind = "texture";
  call.label = label_;
  call.op = op;
  call.args = std::move(args);
  observer->OnGyCall(call);
}

bool CGyTexture::Create(const CDib* picture, const CDib* alpha, int arg0, int arg1, int textureType, int memoryType) {
  if (picture != nullptr) label_ = picture->GetPath();
  Report("Create", {arg0, arg1, textureType, memoryType});
  // Dropped before the checks, so a failed Create leaves no texture instead of the previous one.
  data_.reset();
  if (picture == nullptr || picture->IsEmpty()) return false;
  auto data = std::make_shared<Data>(picture->GetWidth(), picture->GetHeight());
  const std::uint32_t* src = picture->Pixels();
  // Without a usable alpha picture this stays null and the picture's own alpha is kept.
  const std::uint8_t* grey = alpha != nullptr && !alpha->IsEmpty() ? alpha->GreyLevels() : nullptr;
  // Load-time split of the premultiplied picture into colour and alpha.
  for (int y = 0; y < data->Height(); ++y) {
    std::uint32_t* colour = data->colour.Row(y);
    std::uint8_t* a = data->AlphaRow(y);
    for (int x = 0; x < data->Width(); ++x) {
      const std::uint32_t p = src[static_cast<std::size_t>(y) * data->Width() + x];
      colour[x] = 0xFF000000u | zel::gy::Unpremultiplied(p);
      a[x] = static_cast<std::uint8_t>(p >> 24);
    }
    // A smaller alpha picture overrides only the top left part it covers; the other texels keep
    // the alpha taken from the colour picture.
    if (grey != nullptr && y < alpha->GetHeight()) {
      const int w = std::min(data->Width(), alpha->GetWidth());
      std::memcpy(a, grey + static_cast<std::size_t>(y) * alpha->GetWidth(), static_cast<std::size_t>(w));
    }
  }
  data->Changed();
  data_ = std::move(data);
  return true;
}

bool CGyTexture::Create(int width, int height, int arg0, int arg1, int textureType, int memoryType) {
  Report("Create", {width, height, arg0, arg1, textureType, memoryType});
  data_.reset();
  if (width <= 0 || height <= 0 || width > zel::gy::kMaxSide || height > zel::gy::kMaxSide) return false;
  data_ = std::make_shared<Data>(width, height);
  std::fill(data_->colour.pixels.begin(), data_->colour.pixels.end(), 0xFF000000u);
  data_->Changed();
  return true;
}

void CGyTexture::Load(const CGyTexture* source, const GyRect& sourceRect, GyPoint at) {
  Report("Load", {sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom, at.x, at.y});
  // Textures sharing the same data are refused too, which covers loading a texture into itself.
  if (!data_ || source == nullptr || !source->data_ || source->data_ == data_) return;
  const Data& s = *source->data_;
  Data& d = *data_;
  // Clip the source rectangle to the source, then the destination to us.
  GyRect from = zel::gy::Intersect(sourceRect, zel::gy::Bounds(s.colour));
  // What is clipped off the source's left or top moves the destination by as much: a rectangle
  // starting at -10 and placed at 5 is cut to start at 0 and lands at 15.
  int dx = at.x + (from.left - sourceRect.left);
  int dy = at.y + (from.top - sourceRect.top);
  const GyRect to =
      zel::gy::Intersect(GyRect{dx, dy, dx + from.Width(), dy + from.Height()}, zel::gy::Bounds(d.colour));
  if (zel::gy::IsEmpty(to)) return;
  // The same correction in the other direction: with dx at -3 the destination is cut to start at
  // 0, so reading starts 3 texels further in.
  from.left += to.left - dx;
  from.top += to.top - dy;
  // Both planes are plain row copies: the colour is opaque and the alpha
  // apart, so nothing needs blending or converting.
  const std::size_t width = static_cast<std::size_t>(to.Width());
  for (int y = 0; y < to.Height(); ++y) {
    std::memmove(d.colour.Row(to.top + y) + to.left,
                 s.colour.pixels.data() + static_cast<std::size_t>(from.top + y) * s.Width() + from.left,
                 width * sizeof(std::uint32_t));
    std::memmove(d.AlphaRow(to.top + y) + to.left, s.AlphaRow(from.top + y) + from.left, width);
  }
  d.Changed();
}

void CGyTexture::SetAlpha(const CDib* picture, GyPoint at, const GyRect& sourceRect) {
  Report("SetAlpha", {at.x, at.y, sourceRect.left, sourceRect.top, sourceRect.right, sourceRect.bottom});
  if (!data_) return;
  Data& d = *data_;
  // Announced ahead of the early returns, so a call that ends up copying nothing still counts as a
  // change.
  d.Changed();
  // No picture means fully transparent everywhere, whatever the point and rectangle say. An empty
  // picture, by contrast, leaves the alpha as it was.
  if (picture == nullptr) {
    std::memset(d.alpha.data(), 0, d.alpha.size());
    return;
  }
  if (picture->IsEmpty()) return;
  GyRect from = zel::gy::Intersect(sourceRect, GyRect{0, 0, picture->GetWidth(), picture->GetHeight()});
  int dx = at.x + (from.left - sourceRect.left);
  int dy = at.y + (from.top - sourceRect.top);
  const GyRect to =
      zel::gy::Intersect(GyRect{dx, dy, dx + from.Width(), dy + from.Height()}, zel::gy::Bounds(d.colour));
  if (zel::gy::IsEmpty(to)) return;
  from.left += to.left - dx;
  from.top += to.top - dy;
  // The picture keeps its grey levels once made, so this is a row copy; the
  // colour plane is untouched, so the combined picture stays correctly
  // premultiplied.
  const std::uint8_t* grey = picture->GreyLevels();
  if (grey == nullptr) return;
  for (int y = 0; y < to.Height(); ++y) {
    std::memcpy(d.AlphaRow(to.top + y) + to.left,
                grey + static_cast<std::size_t>(from.top + y) * picture->GetWidth() + from.left,
                static_cast<std::size_t>(to.Width()));
  }
}

namespace {

// c * a / 255 per channel of an opaque 0xFFRRGGBB (the alpha channel becomes
// a), rounded as pixman rounds.
std::uint32_t Scaled(std::uint32_t c, std::uint32_t a) {
  // Two channels are scaled at once, each in its own 16-bit lane. The largest sum, 255 * 255 + 128
  // plus its own high byte, is 65407, so nothing carries into the neighbour. For channel 200 and
  // alpha 128: 25728, plus 100, shifted right by 8 gives 100.
  std::uint32_t rb = (c & 0xFF00FFu) * a + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t ag = ((c >> 8) & 0xFF00FFu) * a + 0x800080u;
  // Alpha and green belong in the high byte of each lane, so masking puts them in place without
  // the final shift.
  ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

}  // namespace

void CGyTexture::Data::Recombine() {
  const int w = Width();
  // Marks from earlier calls are kept as long as the size fits, so changes add up here until
  // something else clears them.
  if (!pending.Fits(w, Height())) pending.Clear(w, Height());
  for (int y = 0; y < Height(); ++y) {
    const std::uint32_t* c = colour.pixels.data() + static_cast<std::size_t>(y) * w;
    const std::uint8_t* a = AlphaRow(y);
    std::uint32_t* out = composed.Row(y);
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80), spread = _mm_set1_epi16(0x101);
    // Groups of four go through SSE2; the plain loop below finishes the row, or does all of it
    // where SSE2 is absent. Both must round alike, or texels would differ by their position in the
    // row.
    for (; x + 4 <= w; x += 4) {
      std::uint32_t four;
      std::memcpy(&four, a + x, 4);
      auto* to = reinterpret_cast<__m128i*>(out + x);
      const __m128i was = _mm_loadu_si128(to);
      // The texels that change are marked for the recorded quads.
      auto put = [&](__m128i now) {
        const int same = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(was, now)));
        // One bit per texel: if only the third differs, same is 1011 in binary and the mark is
        // 0100, meaning x + 2.
        if (same != 0xF) pending.Mark(x, y, static_cast<std::uint32_t>(~same & 0xF));
        _mm_storeu_si128(to, now);
      };
      const __m128i colours =
          _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x)), _mm_set1_epi32(-0x1000000));
      // Four clear or four opaque texels need no multiplication, and the results equal what the
      // full calculation would give.
      if (four == 0) {
        put(zero);
        continue;
      }
      if (four == 0xFFFFFFFFu) {
        put(colours);
        continue;
      }
      // Each alpha spread over its pixel's four 16-bit lanes.
      __m128i alphas = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero);
      alphas = _mm_unpacklo_epi16(alphas, alphas);
      const __m128i lo = _mm_unpacklo_epi32(alphas, alphas), hi = _mm_unpackhi_epi32(alphas, alphas);
      auto scale = [&](__m128i pixels, __m128i by) {
        // Multiplying by 0x101 and keeping the upper 16 bits does the rounding of Scaled in one
        // step: 25728 * 257 >> 16 is 100, as there. The alpha lane holds 255 and so comes out as
        // the alpha itself.
        return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(pixels, by), half), spread);
      };
      put(_mm_packus_epi16(scale(_mm_unpacklo_epi8(colours, zero), lo), scale(_mm_unpackhi_epi8(colours, zero), hi)));
    }
#endif
    for (; x < w; ++x) {
      const std::uint32_t opaque = c[x] | 0xFF000000u;  // the colour plane is read as opaque
      const std::uint32_t now = a[x] == 0 ? 0u : (a[x] == 0xFF ? opaque : Scaled(opaque, a[x]));
      // The comparison must come before the store, since out still holds the previous result.
      if (now != out[x]) pending.Mark(x, y, 1);
      out[x] = now;
    }
  }
}

int CGyTexture::GetWidth() const { return data_ ? data_->Width() : 0; }
int CGyTexture::GetHeight() const { return data_ ? data_->Height() : 0; }
// Null until a Create succeeds. Fetch it again after Create, which replaces the data behind it.
GyBitmap* CGyTexture::Bitmap() const { return data_ ? &data_->Composed() : nullptr; }
void CGyTexture::SetLabel(std::string label) { label_ = std::move(label); }
const std::string& CGyTexture::GetLabel() const { return label_; }

}  // namespace zel
