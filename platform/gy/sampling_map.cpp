// The kept sampling of a quad's box: worked out once per geometry with the
// integer steps of pixman's projective bilinear fetch, then drawn on every
// frame as a gather of four texels, the bilinear sum and pixman's OVER.
//
// pixman steps the homogeneous texel position by the map's first column from
// each row's start, which it finds with pixman_transform_point_3d; that point
// is exactly linear in the pixel's column, so one call per row end is enough
// to know every position and that none overflows. Each position is divided as
// pixman divides it (unsigned 64-bit, truncated to 16.16), half a texel taken
// off, the weight's top 7 fraction bits kept and the texel clamped to the
// texture (pad repeat).
#include <algorithm>
#include <limits>

#include "platform/gy/gy_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zel::gy {
namespace {

constexpr int kWeightBits = 7;  // pixman's bilinear interpolation bits

// The 16.16 texel coordinate pixman's general fetch makes of a homogeneous one.
std::int32_t Divide(std::int32_t value, std::int32_t w) {
  if (w == 0) return 0;
  const std::uint64_t q = (static_cast<std::uint64_t>(static_cast<std::int64_t>(value)) << 16) /
                          static_cast<std::uint64_t>(static_cast<std::int64_t>(w));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(q));
}

struct Axis {
  std::int32_t first = 0;  // clamped texel
  bool next = false;       // whether the following texel is another one
  std::uint8_t weight = 0;
};

Axis Locate(std::int32_t coordinate, int size) {
  const auto shifted = static_cast<std::int32_t>(static_cast<std::uint32_t>(coordinate) - 0x8000u);
  Axis a;
  a.weight = static_cast<std::uint8_t>((shifted >> (16 - kWeightBits)) & ((1 << kWeightBits) - 1));
  const std::int32_t t = shifted >> 16;
  const std::int64_t t2 = std::int64_t{t} + 1;
  const std::int64_t c1 = std::clamp<std::int64_t>(t, 0, size - 1);
  const std::int64_t c2 = std::clamp<std::int64_t>(t2, 0, size - 1);
  a.first = static_cast<std::int32_t>(c1);
  a.next = c2 != c1;
  return a;
}

// x * a / 255 per channel, rounded as pixman rounds.
inline std::uint32_t MulUn8x4(std::uint32_t x, std::uint32_t a) {
  std::uint32_t rb = (x & 0xFF00FFu) * a + 0x800080u;
  rb = ((rb + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
  std::uint32_t ag = ((x >> 8) & 0xFF00FFu) * a + 0x800080u;
  ag = (ag + ((ag >> 8) & 0xFF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Saturating per-channel sum.
inline std::uint32_t AddUn8x4(std::uint32_t x, std::uint32_t y) {
  std::uint32_t rb = (x & 0xFF00FFu) + (y & 0xFF00FFu);
  rb |= 0x1000100u - ((rb >> 8) & 0xFF00FFu);
  std::uint32_t ag = ((x >> 8) & 0xFF00FFu) + ((y >> 8) & 0xFF00FFu);
  ag |= 0x1000100u - ((ag >> 8) & 0xFF00FFu);
  return (rb & 0xFF00FFu) | ((ag & 0xFF00FFu) << 8);
}

inline std::uint32_t Over(std::uint32_t s, std::uint32_t d) { return AddUn8x4(MulUn8x4(d, (~s >> 24) & 0xFFu), s); }

// The four texels weighted (sum of weights 2^14), each channel floored: the
// same value as pixman's 64-bit bilinear sum with its weights doubled.
inline std::uint32_t Bilinear(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, int wx, int wy) {
  const int ix = (1 << kWeightBits) - wx, iy = (1 << kWeightBits) - wy;
  const int wtl = ix * iy, wtr = wx * iy, wbl = ix * wy, wbr = wx * wy;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(
      _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(tl)), _mm_cvtsi32_si128(static_cast<int>(tr))), zero);
  const __m128i bottom = _mm_unpacklo_epi8(
      _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bl)), _mm_cvtsi32_si128(static_cast<int>(br))), zero);
  const __m128i sum = _mm_add_epi32(_mm_madd_epi16(top, _mm_set1_epi32((wtr << 16) | wtl)),
                                    _mm_madd_epi16(bottom, _mm_set1_epi32((wbr << 16) | wbl)));
  const __m128i channels = _mm_srli_epi32(sum, 2 * kWeightBits);
  const __m128i words = _mm_packs_epi32(channels, channels);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
#else
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t c = ((tl >> shift) & 0xFFu) * wtl + ((tr >> shift) & 0xFFu) * wtr +
                            ((bl >> shift) & 0xFFu) * wbl + ((br >> shift) & 0xFFu) * wbr;
    out |= (c >> (2 * kWeightBits)) << shift;
  }
  return out;
#endif
}

#if defined(__SSE2__)
// x * a / 255 per 16-bit lane, rounded as pixman rounds: ((x a + 128) 257) >> 16.
inline __m128i MulLanes(__m128i x, __m128i a) {
  return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80)), _mm_set1_epi16(0x101));
}

// The same as DrawRun below, the pixel kept in 16-bit lanes from the
// bilinear sum to the blend.
void DrawRunWide(const SamplingMap::Sample* sample, int count, const std::uint32_t* texels, int stride,
                 std::uint32_t* out, bool over) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(0xFF);
  for (int i = 0; i < count; ++i, ++sample) {
    const std::uint32_t* t = texels + sample->texel;
    const int dx = sample->step & 1;
    const int dy = (sample->step & 2) != 0 ? stride : 0;
    const std::uint32_t tl = t[0], tr = t[dx], bl = t[dy], br = t[dy + dx];
    if ((tl | tr | bl | br) == 0) continue;
    const int wx = sample->wx, wy = sample->wy;
    const int ix = (1 << kWeightBits) - wx, iy = (1 << kWeightBits) - wy;
    const __m128i top = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(tl)), _mm_cvtsi32_si128(static_cast<int>(tr))), zero);
    const __m128i bottom = _mm_unpacklo_epi8(
        _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(bl)), _mm_cvtsi32_si128(static_cast<int>(br))), zero);
    const __m128i sum = _mm_add_epi32(_mm_madd_epi16(top, _mm_set1_epi32((wx * iy) << 16 | (ix * iy))),
                                      _mm_madd_epi16(bottom, _mm_set1_epi32((wx * wy) << 16 | (ix * wy))));
    __m128i src = _mm_packs_epi32(_mm_srli_epi32(sum, 2 * kWeightBits), zero);  // b g r a, 16 bits each
    if (sample->mask != 0xFF) src = MulLanes(src, _mm_set1_epi16(static_cast<short>(sample->mask)));
    if (!over) {
      out[i] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(src, zero)));
      continue;
    }
    // s + d (255 - alpha) / 255, saturated: pixman's OVER (exact for an
    // opaque or a clear source too).
    const __m128i inverse = _mm_sub_epi16(full, _mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)));
    const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(out[i])), zero);
    out[i] = static_cast<std::uint32_t>(
        _mm_cvtsi128_si32(_mm_packus_epi16(_mm_adds_epu16(src, MulLanes(dst, inverse)), zero)));
  }
}
#endif

// Samples first..first+count of a run onto `out` (pixels of one row): the
// portable form, drawn where SSE2 is missing.
[[maybe_unused]] void DrawRun(const SamplingMap::Sample* sample, int count, const std::uint32_t* texels, int stride,
                              std::uint32_t* out, bool over) {
  for (int i = 0; i < count; ++i, ++sample) {
    const std::uint32_t* t = texels + sample->texel;
    const int dx = sample->step & 1;
    const int dy = (sample->step & 2) != 0 ? stride : 0;
    const std::uint32_t tl = t[0], tr = t[dx], bl = t[dy], br = t[dy + dx];
    if ((tl | tr | bl | br) == 0) continue;  // nothing to add, and a cleared box stays cleared
    std::uint32_t s = Bilinear(tl, tr, bl, br, sample->wx, sample->wy);
    if (sample->mask != 0xFF) s = MulUn8x4(s, sample->mask);
    if (!over) {
      out[i] = s;
    } else if ((s >> 24) == 0xFF) {
      out[i] = s;
    } else if (s != 0) {
      out[i] = Over(s, out[i]);
    }
  }
}

}  // namespace

void BuildSamplingMap(const pixman_transform_t& transform, const std::uint8_t* mask, int maskStride, int width,
                      int height, int textureWidth, int textureHeight, SamplingMap& map) {
  map.built = true;
  map.usable = false;
  map.textureWidth = textureWidth;
  map.textureHeight = textureHeight;
  map.samples.clear();
  map.runs.clear();
  if (width <= 0 || height <= 0 || textureWidth <= 0 || textureHeight <= 0) return;
  const std::int32_t ux = transform.matrix[0][0], uy = transform.matrix[1][0], uw = transform.matrix[2][0];
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* coverage = mask + static_cast<std::size_t>(y) * maskStride;
    // Rows the mask leaves empty are never fetched.
    if (std::all_of(coverage, coverage + width, [](std::uint8_t m) { return m == 0; })) continue;
    pixman_vector_t start{
        {pixman_int_to_fixed(0) + pixman_fixed_1 / 2, pixman_int_to_fixed(y) + pixman_fixed_1 / 2, pixman_fixed_1}};
    pixman_vector_t end{{pixman_int_to_fixed(width - 1) + pixman_fixed_1 / 2,
                         pixman_int_to_fixed(y) + pixman_fixed_1 / 2, pixman_fixed_1}};
    // Where pixman would give up on a row, its output is not ours to copy.
    if (!pixman_transform_point_3d(&transform, &start) || !pixman_transform_point_3d(&transform, &end)) {
      map.samples.clear();
      map.runs.clear();
      return;
    }
    std::int64_t px = start.vector[0], py = start.vector[1], pw = start.vector[2];
    SamplingMap::Run run;
    run.count = 0;
    for (int x = 0; x < width; ++x, px += ux, py += uy, pw += uw) {
      if (coverage[x] == 0 || run.count == SamplingMap::kRunLength) {
        if (run.count > 0) map.runs.push_back(run);
        run.count = 0;
        if (coverage[x] == 0) continue;
      }
      if (run.count == 0) {
        run.y = y;
        run.x = x;
        run.first = static_cast<std::int32_t>(map.samples.size());
        run.u0 = run.v0 = std::numeric_limits<std::int32_t>::max();
        run.u1 = run.v1 = std::numeric_limits<std::int32_t>::min();
      }
      ++run.count;
      const auto w = static_cast<std::int32_t>(pw);
      const Axis u = Locate(Divide(static_cast<std::int32_t>(px), w), textureWidth);
      const Axis v = Locate(Divide(static_cast<std::int32_t>(py), w), textureHeight);
      SamplingMap::Sample s;
      s.texel = static_cast<std::uint32_t>(v.first) * static_cast<std::uint32_t>(textureWidth) +
                static_cast<std::uint32_t>(u.first);
      s.wx = u.weight;
      s.wy = v.weight;
      s.mask = coverage[x];
      s.step = static_cast<std::uint8_t>((u.next ? 1 : 0) | (v.next ? 2 : 0));
      map.samples.push_back(s);
      run.u0 = std::min(run.u0, u.first);
      run.v0 = std::min(run.v0, v.first);
      run.u1 = std::max(run.u1, u.first + (u.next ? 1 : 0));
      run.v1 = std::max(run.v1, v.first + (v.next ? 1 : 0));
    }
    if (run.count > 0) map.runs.push_back(run);
  }
  map.usable = true;
}

void DrawSampled(const SamplingMap& map, const GyBitmap& texture, GyBitmap& target, GyPoint origin, bool over,
                 const std::vector<GyRect>* clip, const TexelCoverage* coverage) {
  if (!map.usable || texture.width != map.textureWidth || texture.height != map.textureHeight || !HasPixels(texture) ||
      !HasPixels(target)) {
    return;
  }
  const std::uint32_t* texels = texture.pixels.data();
  const GyRect bounds = Bounds(target);
  for (const SamplingMap::Run& run : map.runs) {
    if (coverage != nullptr && !coverage->Any(run.u0, run.v0, run.u1, run.v1)) continue;
    const int y = origin.y + run.y;
    const int left = origin.x + run.x;
    const GyRect row{left, y, left + run.count, y + 1};
    auto draw = [&](const GyRect& within) {
      const GyRect part = Intersect(row, within);
      if (IsEmpty(part)) return;
      const int skip = part.left - left;
#if defined(__SSE2__)
      DrawRunWide(map.samples.data() + run.first + skip, part.Width(), texels, texture.width, target.Row(y) + part.left,
                  over);
#else
      DrawRun(map.samples.data() + run.first + skip, part.Width(), texels, texture.width, target.Row(y) + part.left,
              over);
#endif
    };
    if (clip == nullptr) {
      draw(bounds);
    } else {
      for (const GyRect& r : *clip) draw(Intersect(r, bounds));
    }
  }
}

}  // namespace zel::gy
