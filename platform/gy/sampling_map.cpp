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
// texture (pad repeat). The weights of each sample's 2 x 2 block are kept
// ready for the sum, and with SSE2 two pixels go through the sum and the
// blend together.
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "platform/gy/gy_internal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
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

// The texels of one axis a sample reads as a block of two: where the fetch
// reads one texel twice (clamped at an edge), the block takes in the texel
// beside it with no weight. Only an axis of one texel keeps a single one.
struct Block {
  std::int32_t first = 0;
  bool next = false;
  std::uint32_t weight = 0;  // of the second texel, 0..128
};

Block Widen(const Axis& a, int size) {
  if (a.next) return {a.first, true, a.weight};
  if (size < 2) return {a.first, false, a.weight};
  if (a.first > 0) return {a.first - 1, true, 1u << kWeightBits};
  return {a.first, true, 0};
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

// The four texels weighted (weights summing to 2^14), each channel floored:
// the same value as pixman's 64-bit bilinear sum with its weights doubled.
inline std::uint32_t Bilinear(std::uint32_t tl, std::uint32_t tr, std::uint32_t bl, std::uint32_t br, std::uint32_t top,
                              std::uint32_t bottom) {
  const std::uint32_t wtl = top & 0xFFFFu, wtr = top >> 16, wbl = bottom & 0xFFFFu, wbr = bottom >> 16;
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const std::uint32_t c = ((tl >> shift) & 0xFFu) * wtl + ((tr >> shift) & 0xFFu) * wtr +
                            ((bl >> shift) & 0xFFu) * wbl + ((br >> shift) & 0xFFu) * wbr;
    out |= (c >> (2 * kWeightBits)) << shift;
  }
  return out;
}

// Samples of a run onto `out` (pixels of one row): the portable form, and the
// form of a map whose blocks lack a column or row.
void DrawRun(const SamplingMap::Sample* sample, int count, const std::uint32_t* texels, int stride, std::uint32_t* out,
             bool over) {
  for (int i = 0; i < count; ++i, ++sample) {
    const std::uint32_t* t = texels + sample->texel;
    const int dx = sample->step & 1;
    const int dy = (sample->step & 2) != 0 ? stride : 0;
    const std::uint32_t tl = t[0], tr = t[dx], bl = t[dy], br = t[dy + dx];
    if ((tl | tr | bl | br) == 0) continue;  // nothing to add, and a cleared box stays cleared
    std::uint32_t s = Bilinear(tl, tr, bl, br, sample->top, sample->bottom);
    if (sample->mask != 0xFF) s = MulUn8x4(s, sample->mask);
    if (!over || (s >> 24) == 0xFF) {
      out[i] = s;
    } else if (s != 0) {
      out[i] = Over(s, out[i]);
    }
  }
}

#if defined(__SSE2__)
// x * a / 255 per 16-bit lane, rounded as pixman rounds: ((x a + 128) 257) >> 16.
inline __m128i MulLanes(__m128i x, __m128i a) {
  return _mm_mulhi_epu16(_mm_adds_epu16(_mm_mullo_epi16(x, a), _mm_set1_epi16(0x80)), _mm_set1_epi16(0x101));
}

// One sample's bilinear sum, as four 32-bit channels (b g r a), of its
// block's rows (tl tr and bl br in the low 64 bits of each).
inline __m128i BlockSum(const SamplingMap::Sample& s, __m128i upper, __m128i lower) {
  const __m128i zero = _mm_setzero_si128();
  // tl tr bl br -> tl bl tr br -> (tl, tr) and (bl, br) byte pairs per channel.
  const __m128i block = _mm_shuffle_epi32(_mm_unpacklo_epi64(upper, lower), _MM_SHUFFLE(3, 1, 2, 0));
  const __m128i pairs = _mm_unpacklo_epi8(block, _mm_unpackhi_epi64(block, block));
  const __m128i sum =
      _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(pairs, zero), _mm_set1_epi32(static_cast<int>(s.top))),
                    _mm_madd_epi16(_mm_unpackhi_epi8(pairs, zero), _mm_set1_epi32(static_cast<int>(s.bottom))));
  return _mm_srli_epi32(sum, 2 * kWeightBits);
}

inline __m128i Row(const std::uint32_t* t) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(t)); }

// Two pixels in 16-bit lanes (b g r a of the first, then of the second):
// the coverage applied, then written or blended OVER `out` (pixman's OVER:
// s + d (255 - alpha) / 255, saturated, exact for an opaque or a clear
// source too).
inline void FinishPair(__m128i src, std::uint32_t maskA, std::uint32_t maskB, std::uint32_t* out, bool over) {
  const __m128i zero = _mm_setzero_si128();
  if ((maskA & maskB) != 0xFFu) {
    __m128i m = _mm_cvtsi32_si128(static_cast<int>(maskA | maskB << 16));
    m = _mm_unpacklo_epi16(m, m);
    src = MulLanes(src, _mm_unpacklo_epi32(m, m));
  }
  if (!over) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(src, zero));
    return;
  }
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
  const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(0xFF), alpha);
  const __m128i dst = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)), zero);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out),
                   _mm_packus_epi16(_mm_adds_epu16(src, MulLanes(dst, inverse)), zero));
}

// The samples of a map of whole blocks, two pixels at a time. A clear block
// gives a clear source, which leaves the pixel as it is (and a cleared box
// cleared), so only a pair of clear blocks is left out.
void DrawBlocks(const SamplingMap::Sample* sample, int count, const std::uint32_t* texels, int stride,
                std::uint32_t* out, bool over) {
  const __m128i zero = _mm_setzero_si128();
  int i = 0;
  for (; i + 1 < count; i += 2, sample += 2) {
    const std::uint32_t* ta = texels + sample[0].texel;
    const std::uint32_t* tb = texels + sample[1].texel;
    const __m128i a0 = Row(ta), a1 = Row(ta + stride), b0 = Row(tb), b1 = Row(tb + stride);
    const __m128i any = _mm_or_si128(_mm_or_si128(a0, a1), _mm_or_si128(b0, b1));
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) & 0xFF) == 0xFF) continue;
    FinishPair(_mm_packs_epi32(BlockSum(sample[0], a0, a1), BlockSum(sample[1], b0, b1)), sample[0].mask,
               sample[1].mask, out + i, over);
  }
  if (i < count) {
    const std::uint32_t* t = texels + sample->texel;
    const __m128i t0 = Row(t), t1 = Row(t + stride);
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(t0, t1), zero)) & 0xFF) == 0xFF) return;
    // The pair's second pixel is this one again, written to a scratch pixel.
    std::uint32_t two[2] = {out[i], out[i]};
    const __m128i a = BlockSum(*sample, t0, t1);
    FinishPair(_mm_packs_epi32(a, a), sample->mask, sample->mask, two, over);
    out[i] = two[0];
  }
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZEL_GY_AVX2 1
#define ZEL_GY_WIDE __attribute__((target("avx2")))
ZEL_GY_WIDE inline __m256i MulLanes4(__m256i x, __m256i a) {
  return _mm256_mulhi_epu16(_mm256_adds_epu16(_mm256_mullo_epi16(x, a), _mm256_set1_epi16(0x80)),
                            _mm256_set1_epi16(0x101));
}

ZEL_GY_WIDE inline __m256i Halves(__m128i low, __m128i high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// The sums of samples s and t (one in each 128-bit half), as four 32-bit
// channels each, as BlockSum makes them.
ZEL_GY_WIDE inline __m256i BlockSums(const SamplingMap::Sample& s, const SamplingMap::Sample& t,
                                     const std::uint32_t* ts, const std::uint32_t* tt, int stride) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i block = _mm256_shuffle_epi32(
      Halves(_mm_unpacklo_epi64(Row(ts), Row(ts + stride)), _mm_unpacklo_epi64(Row(tt), Row(tt + stride))),
      _MM_SHUFFLE(3, 1, 2, 0));
  const __m256i pairs = _mm256_unpacklo_epi8(block, _mm256_unpackhi_epi64(block, block));
  const __m256i top = Halves(_mm_set1_epi32(static_cast<int>(s.top)), _mm_set1_epi32(static_cast<int>(t.top)));
  const __m256i bottom = Halves(_mm_set1_epi32(static_cast<int>(s.bottom)), _mm_set1_epi32(static_cast<int>(t.bottom)));
  return _mm256_srli_epi32(_mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi8(pairs, zero), top),
                                            _mm256_madd_epi16(_mm256_unpackhi_epi8(pairs, zero), bottom)),
                           2 * kWeightBits);
}

// The same as DrawBlocks, four pixels at a time where the processor has
// AVX2: each 128-bit half does what DrawBlocks does for a pair.
ZEL_GY_WIDE void DrawBlocksWide(const SamplingMap::Sample* sample, int count, const std::uint32_t* texels, int stride,
                                std::uint32_t* out, bool over) {
  const __m256i zero = _mm256_setzero_si256();
  int i = 0;
  for (; i + 3 < count; i += 4, sample += 4) {
    const std::uint32_t* t0 = texels + sample[0].texel;
    const std::uint32_t* t1 = texels + sample[1].texel;
    const std::uint32_t* t2 = texels + sample[2].texel;
    const std::uint32_t* t3 = texels + sample[3].texel;
    const __m128i any =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(Row(t0), Row(t0 + stride)), _mm_or_si128(Row(t1), Row(t1 + stride))),
                     _mm_or_si128(_mm_or_si128(Row(t2), Row(t2 + stride)), _mm_or_si128(Row(t3), Row(t3 + stride))));
    if ((_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) & 0xFF) == 0xFF) continue;
    // Halves: pixels 0 and 1, then 2 and 3.
    __m256i src = _mm256_packs_epi32(BlockSums(sample[0], sample[2], t0, t2, stride),
                                     BlockSums(sample[1], sample[3], t1, t3, stride));
    if ((sample[0].mask & sample[1].mask & sample[2].mask & sample[3].mask) != 0xFFu) {
      const __m256i m = _mm256_setr_epi16(sample[0].mask, sample[0].mask, sample[0].mask, sample[0].mask,
                                          sample[1].mask, sample[1].mask, sample[1].mask, sample[1].mask,
                                          sample[2].mask, sample[2].mask, sample[2].mask, sample[2].mask,
                                          sample[3].mask, sample[3].mask, sample[3].mask, sample[3].mask);
      src = MulLanes4(src, m);
    }
    auto* to = reinterpret_cast<__m128i*>(out + i);
    __m256i result;
    if (!over) {
      result = src;
    } else {
      const __m256i alpha =
          _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
      const __m256i dst = _mm256_cvtepu8_epi16(_mm_loadu_si128(to));
      result = _mm256_adds_epu16(src, MulLanes4(dst, _mm256_sub_epi16(_mm256_set1_epi16(0xFF), alpha)));
    }
    // packus works per half: pixels 0 1 in the low half's bytes 0..7, 2 3 in the high half's.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(result, zero), _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storeu_si128(to, _mm256_castsi256_si128(packed));
  }
  // Back to the 128-bit code for the rest, without the upper halves' state.
  _mm256_zeroupper();
  if (i < count) DrawBlocks(sample, count - i, texels, stride, out + i, over);
}

// ZEL_GY_NO_AVX2 in the environment keeps the 128-bit path, as on a processor
// without AVX2, so that both paths can be checked on one machine.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2") && std::getenv("ZEL_GY_NO_AVX2") == nullptr;
  return has;
}
#endif
#endif

// The tile `tx` across, `ty` down of a map `across` tiles wide (all >= 0).
std::size_t TileIndex(int tx, int ty, int across) {
  return static_cast<std::size_t>(ty) * static_cast<std::size_t>(across) + static_cast<std::size_t>(tx);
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
  map.tiles.clear();
  if (width <= 0 || height <= 0 || textureWidth <= 0 || textureHeight <= 0) return;
  const std::int32_t ux = transform.matrix[0][0], uy = transform.matrix[1][0], uw = transform.matrix[2][0];
  // Tiles start with no texels (u0 > u1) and keep them only when they get some.
  const int across = (width + SamplingMap::kTileWidth - 1) / SamplingMap::kTileWidth;
  const int down = (height + SamplingMap::kTileHeight - 1) / SamplingMap::kTileHeight;
  std::vector<SamplingMap::Tile> tiles(static_cast<std::size_t>(across) * static_cast<std::size_t>(down));
  for (int ty = 0; ty < down; ++ty) {
    for (int tx = 0; tx < across; ++tx) {
      SamplingMap::Tile& tile = tiles[TileIndex(tx, ty, across)];
      tile.pixels = Intersect(GyRect{tx * SamplingMap::kTileWidth, ty * SamplingMap::kTileHeight,
                                     (tx + 1) * SamplingMap::kTileWidth, (ty + 1) * SamplingMap::kTileHeight},
                              GyRect{0, 0, width, height});
      tile.u0 = tile.v0 = std::numeric_limits<std::int32_t>::max();
      tile.u1 = tile.v1 = std::numeric_limits<std::int32_t>::min();
    }
  }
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
      map.tiles.clear();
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
      }
      ++run.count;
      const auto w = static_cast<std::int32_t>(pw);
      const Axis u = Locate(Divide(static_cast<std::int32_t>(px), w), textureWidth);
      const Axis v = Locate(Divide(static_cast<std::int32_t>(py), w), textureHeight);
      const Block bu = Widen(u, textureWidth), bv = Widen(v, textureHeight);
      SamplingMap::Sample s;
      s.texel = static_cast<std::uint32_t>(bv.first) * static_cast<std::uint32_t>(textureWidth) +
                static_cast<std::uint32_t>(bu.first);
      const std::uint32_t ix = (1u << kWeightBits) - bu.weight, iy = (1u << kWeightBits) - bv.weight;
      s.top = ix * iy | (bu.weight * iy) << 16;
      s.bottom = ix * bv.weight | (bu.weight * bv.weight) << 16;
      s.mask = coverage[x];
      s.step = static_cast<std::uint8_t>((bu.next ? 1 : 0) | (bv.next ? 2 : 0));
      map.samples.push_back(s);
      SamplingMap::Tile& tile = tiles[TileIndex(x / SamplingMap::kTileWidth, y / SamplingMap::kTileHeight, across)];
      tile.u0 = std::min(tile.u0, bu.first);
      tile.v0 = std::min(tile.v0, bv.first);
      tile.u1 = std::max(tile.u1, bu.first + (bu.next ? 1 : 0));
      tile.v1 = std::max(tile.v1, bv.first + (bv.next ? 1 : 0));
    }
    if (run.count > 0) map.runs.push_back(run);
  }
  for (const SamplingMap::Tile& tile : tiles) {
    if (tile.u0 <= tile.u1) map.tiles.push_back(tile);
  }
  map.blocks = textureWidth >= 2 && textureHeight >= 2;
  map.usable = true;
}

void ReachedBy(const SamplingMap& map, const TexelCoverage& changed, GyPoint origin, std::vector<GyRect>& parts) {
  parts.clear();
  for (const SamplingMap::Tile& tile : map.tiles) {
    if (!changed.Any(tile.u0, tile.v0, tile.u1, tile.v1)) continue;
    const GyRect r{origin.x + tile.pixels.left, origin.y + tile.pixels.top, origin.x + tile.pixels.right,
                   origin.y + tile.pixels.bottom};
    // Neighbours in a row of tiles make one rectangle.
    if (!parts.empty() && parts.back().right == r.left && parts.back().top == r.top &&
        parts.back().bottom == r.bottom) {
      parts.back().right = r.right;
    } else {
      parts.push_back(r);
    }
  }
}

namespace {

// The parts of a clip inside the target, listed by the rows of the box they
// cross (runs go by rows, and a clip may have many parts): the parts crossing
// row y are within[byRow[k]] for k from rowStart[y - firstRow] to
// rowStart[y - firstRow + 1].
struct ClipByRow {
  std::vector<GyRect> within;
  std::vector<int> rowStart, byRow, filled;
};

void ListClipByRow(const std::vector<GyRect>* clip, const GyRect& bounds, int firstRow, int rows, ClipByRow& index) {
  std::vector<GyRect>& within = index.within;
  std::vector<int>& rowStart = index.rowStart;
  within.clear();
  if (clip == nullptr) {
    within.push_back(bounds);
  } else {
    for (const GyRect& r : *clip) {
      const GyRect cut = Intersect(r, Intersect(bounds, GyRect{bounds.left, firstRow, bounds.right, firstRow + rows}));
      if (!IsEmpty(cut)) within.push_back(cut);
    }
  }
  if (within.empty()) return;
  rowStart.assign(static_cast<std::size_t>(rows) + 1, 0);
  for (const GyRect& r : within) {
    for (int y = std::max(r.top, firstRow); y < std::min(r.bottom, firstRow + rows); ++y) ++rowStart[y - firstRow + 1];
  }
  for (int y = 0; y < rows; ++y) rowStart[y + 1] += rowStart[y];
  index.byRow.resize(static_cast<std::size_t>(rowStart[rows]));
  index.filled.assign(rowStart.begin(), rowStart.end() - 1);
  for (std::size_t i = 0; i < within.size(); ++i) {
    const GyRect& r = within[i];
    for (int y = std::max(r.top, firstRow); y < std::min(r.bottom, firstRow + rows); ++y) {
      index.byRow[static_cast<std::size_t>(index.filled[static_cast<std::size_t>(y - firstRow)]++)] =
          static_cast<int>(i);
    }
  }
}

// A piece of a run to draw: its samples and where they go.
struct Piece {
  const SamplingMap::Sample* first;
  std::uint32_t* out;
  int count;
};

void ListPieces(const SamplingMap& map, GyBitmap& target, GyPoint origin, int firstRow, const ClipByRow& index,
                std::vector<Piece>& pieces) {
  pieces.clear();
  for (const SamplingMap::Run& run : map.runs) {
    const int y = origin.y + run.y;
    const int left = origin.x + run.x;
    const int right = left + run.count;
    const int row = y - firstRow;
    for (int k = index.rowStart[row]; k < index.rowStart[row + 1]; ++k) {
      const GyRect& r = index.within[static_cast<std::size_t>(index.byRow[static_cast<std::size_t>(k)])];
      const int from = std::max(left, r.left), to = std::min(right, r.right);
      if (from < to)
        pieces.push_back({map.samples.data() + run.first + (from - left), target.Row(y) + from, to - from});
    }
  }
}

// The samples of a piece asked of memory ahead of its drawing.
void AskAhead(const Piece& p) {
#if defined(__SSE2__)
  _mm_prefetch(reinterpret_cast<const char*>(p.first), _MM_HINT_T0);
  _mm_prefetch(reinterpret_cast<const char*>(p.first + p.count - 1), _MM_HINT_T0);
#else
  (void)p;
#endif
}

void DrawPieces(const SamplingMap& map, const GyBitmap& texture, const std::vector<Piece>& pieces, bool over) {
  const std::uint32_t* texels = texture.pixels.data();
  constexpr std::size_t kAhead = 8;
#if defined(ZEL_GY_AVX2)
  const bool wide = HasAvx2();
#endif
  for (std::size_t i = 0; i < std::min(kAhead, pieces.size()); ++i) AskAhead(pieces[i]);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (i + kAhead < pieces.size()) AskAhead(pieces[i + kAhead]);
    const Piece& p = pieces[i];
#if defined(__SSE2__)
    if (map.blocks) {
#if defined(ZEL_GY_AVX2)
      if (wide) {
        DrawBlocksWide(p.first, p.count, texels, texture.width, p.out, over);
        continue;
      }
#endif
      DrawBlocks(p.first, p.count, texels, texture.width, p.out, over);
      continue;
    }
#else
    (void)map;
#endif
    DrawRun(p.first, p.count, texels, texture.width, p.out, over);
  }
}

}  // namespace

void DrawSampled(const SamplingMap& map, const GyBitmap& texture, GyBitmap& target, GyPoint origin, bool over,
                 const std::vector<GyRect>* clip) {
  if (!map.usable || texture.width != map.textureWidth || texture.height != map.textureHeight || !HasPixels(texture) ||
      !HasPixels(target)) {
    return;
  }
  const GyRect bounds = Bounds(target);
  if (map.runs.empty()) return;
  const int firstRow = origin.y + map.runs.front().y, rows = map.runs.back().y - map.runs.front().y + 1;
  static ClipByRow index;  // the engine draws on one thread
  ListClipByRow(clip, bounds, firstRow, rows, index);
  if (index.within.empty()) return;
  // The pieces of runs to draw are listed first and their samples asked of
  // memory ahead of the drawing: a frame that repaints a few parts of a quad
  // finds its map out of the caches.
  static std::vector<Piece> pieces;
  ListPieces(map, target, origin, firstRow, index, pieces);
  DrawPieces(map, texture, pieces, over);
}

}  // namespace zel::gy
