// One lobby-like frame composed through the engine, beside the same pixman
// operations issued directly and one plain copy of a frame.
//
// The frame: background into an 800 x 460 unit, 40 colour-keyed 64 x 96
// sprites (10 of them stretched into 48 x 72), two 256 x 64 textures on
// perspective quads of about 300 x 80 pixels, 20 short text lines, present.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gy/font_impl.h"
#include "platform/gy/gy.h"
#include "platform/gy/gy_internal.h"
#include "platform/gy/texture_data.h"

using zel::_D3DVERTEX;
using zel::CDib;
using zel::CGyCard;
using zel::CGyMultiSprite;
using zel::CGySprite;
using zel::CGyTexture;
using zel::CGyViewport;
using zel::CMatrix;
using zel::D3DPT_TRIANGLEFAN;
using zel::DT_LEFT;
using zel::DT_SINGLELINE;
using zel::GyAccess;
using zel::GyBitmap;
using zel::GyDC;
using zel::GyFont;
using zel::GyPoint;
using zel::GyRect;
using zel::GyUnit;
using zel::TRANSPARENT_BK;

namespace {

// The unit covers only the top 460 of the 465 rows. The direct version fills and draws those same
// 460, and the comparison stops there as well.
constexpr int kW = 800, kH = 465, kUnitH = 460;

// Writes a complete 24-bit BMP file into a vector and has CDib parse it, so test pictures need no
// files on disk. The callback gets x from the left and y from the top and returns 0xRRGGBB.
std::unique_ptr<CDib> Picture(int w, int h, std::uint32_t (*rgb)(int, int)) {
  // BMP rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to
  // 16. The widths used here are multiples of four and need no padding, but another width would.
  const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
  std::vector<unsigned char> b(54 + stride * h, 0);
  // Stores the low byte first, as BMP requires, whatever the byte order of the host.
  auto put32 = [&b](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B', b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  // Pixels start at 54, after a 14-byte file header and a 40-byte info header. A positive height
  // means that the rows are stored bottom-up. Header bytes not set here stay zero, which includes
  // the compression field: uncompressed.
  put32(10, 54), put32(14, 40), put32(18, w), put32(22, h);
  b[26] = 1, b[28] = 24;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t c = rgb(x, y);
      // Row 0 of the callback goes last in the buffer to match the bottom-up order. With h = 40, y
      // = 0 is written to stored row 39.
      unsigned char* p = b.data() + 54 + stride * (h - 1 - y) + 3 * x;
      // BMP stores blue, green, red, which is the low byte of the colour first.
      p[0] = c & 0xFF, p[1] = (c >> 8) & 0xFF, p[2] = (c >> 16) & 0xFF;
    }
  }
  auto dib = std::make_unique<CDib>();
  dib->CreateFromMemory(b.data(), b.size());
  return dib;
}

// Red and green wrap at 256, so x = 37 gives 259 and a red of 3. The constant blue keeps every
// pixel from being black.
std::uint32_t BackgroundRgb(int x, int y) {
  return static_cast<std::uint32_t>((x * 7) & 0xFF) << 16 | static_cast<std::uint32_t>((y * 3) & 0xFF) << 8 | 0x40;
}
std::uint32_t SpriteRgb(int x, int y) {
  const int dx = x - 32, dy = y - 48;
  // An ellipse around (32, 48) with half axes of 20 and 30 pixels: at dy = 0, dx = 19 gives 3249
  // and is inside, dx = 20 gives 3600 and is not. Adding x changes only the blue byte, because x
  // stays below 64.
  return dx * dx * 9 + dy * dy * 4 < 30 * 30 * 4 ? 0xC08040u + static_cast<std::uint32_t>(x)
                                                 : 0u;  // black corners keyed
}
// The sum is masked to 0..63, so it fills the zero blue byte with diagonal stripes and never
// carries into green.
std::uint32_t PanelRgb(int x, int y) { return 0x806000u + static_cast<std::uint32_t>((x + y) & 0x3F); }

// Both frame versions loop to a literal 20 over this table, so its length and those loops have to
// change together.
const char* const kLines[20] = {"Table 1",     "Table 2 free", "Roulette 12",  "Blackjack 3", "Poker 4",
                                "Seat 1 Anna", "Seat 2 Bob",   "Seat 3 Carla", "Seat 4 Dan",  "Seat 5 Eve",
                                "Bet 1.00",    "Max 500.00",   "Jackpot",      "Players 4",   "Watch",
                                "Play alone",  "Casino floor", "Table 17",     "Min 0.50",    "Max 50.00"};

struct SpriteSpot {
  int x, y;
  bool stretched;
};
std::array<SpriteSpot, 40> Spots() {
  std::array<SpriteSpot, 40> spots{};
  // Ten sprites to a row, four rows. The steps of 75 and 100 exceed the 64 x 96 sprite, so none
  // overlap, and the last one ends at (749, 416), inside the unit. Every fourth is stretched: i =
  // 7 lands at (535, 20) and is drawn as 48 x 72.
  for (int i = 0; i < 40; ++i) spots[i] = {(i % 10) * 75 + 10, (i / 10) * 100 + 20, i % 4 == 3};
  return spots;
}

// Two panels, each about 300 x 80 pixels on screen, turned a little.
std::array<_D3DVERTEX, 4> Panel(float cx) {
  // Corners run top left, top right, bottom right, bottom left, the order SquareToQuad assumes for
  // its texture corners. The right edge lies deeper (10.6 against 10.0), which is what makes the
  // mapping a perspective one.
  return {_D3DVERTEX{cx - 3.75f, 1.0f, 10.0f, 0, 0, -1, 0, 0}, _D3DVERTEX{cx + 3.75f, 1.0f, 10.6f, 0, 0, -1, 1, 0},
          _D3DVERTEX{cx + 3.75f, -1.0f, 10.6f, 0, 0, -1, 1, 1}, _D3DVERTEX{cx - 3.75f, -1.0f, 10.0f, 0, 0, -1, 0, 1}};
}

CMatrix Projection() {
  CMatrix p;
  // Twice the arc tangent of 1 is a right angle in radians, so tan(f / 2) is 1.
  const float f = static_cast<float>(2 * std::atan(1.0));
  // 0.575 is 460 / 800. It is applied to the tangent of the half angle, not to the angle itself,
  // because extent on screen is proportional to the tangent.
  p.Perspective(f, 2 * std::atan(0.575f * std::tan(f / 2)), 0.0f, 10000.0f);
  return p;
}

// Everything a frame needs, built once outside the timed loops. Both the engine frame and the
// direct pixman frame take their pictures and glyphs from here, so they differ only in how they
// draw.
struct Scene {
  Scene() {
    viewport.Create(kW, kH, 0);
    bgPicture = Picture(kW, kH, BackgroundRgb);
    spritePicture = Picture(64, 96, SpriteRgb);
    panelPicture = Picture(256, 64, PanelRgb);
    background.CreateFromDib(*bgPicture, 3);
    viewport.SetBackground(GyPoint{}, &background, nullptr, false);
    sprite.CreateFromDib(*spritePicture, 1, 1, 1, 2);
    // Zero is the black that SpriteRgb returns outside its ellipse, so only the ellipse is drawn.
    sprite.SetColorKey(0);
    texture.Create(panelPicture.get(), nullptr, 0, 1, 5, 3);
    viewport.SetView(CMatrix::Identity());
    viewport.SetProjection(Projection());
    viewport.Set3dViewport(nullptr, 0.0f, 1.0f);
    unit = viewport.CreateUnit(GyRect{0, 0, kW, kUnitH});
    font = GyFont::CreatePointFont(90, "Arial");
  }
  // Members are built in this order and destroyed in reverse. The card must come before the
  // viewport and sprites that are given its address, and the viewport before the texture.
  CGyCard card;
  CGyViewport viewport{&card};
  // Declared ahead of the sprites and the texture made from them, so the pictures outlive those.
  std::unique_ptr<CDib> bgPicture, spritePicture, panelPicture;
  CGySprite background{&card};
  CGyMultiSprite sprite{&card};
  CGyTexture texture{&viewport};
  GyUnit* unit = nullptr;
  std::unique_ptr<GyFont> font;
};

// Draws sprites, then panels, then text between BeginUnit and EndUnit; the background was handed
// to the viewport in Scene. BM_DirectPixmanFrame repeats this order, and since later items cover
// earlier ones, a change of order here has to be made there too.
void EngineFrame(Scene& s) {
  // Static, so the positions are worked out on the first call only and later frames time nothing
  // but drawing.
  static const auto spots = Spots();
  static const auto left = Panel(-4.5f), right = Panel(4.5f);
  {
    s.viewport.BeginUnit(s.unit, 3, true);
    for (const SpriteSpot& spot : spots) {
      if (spot.stretched) {
        s.sprite.Render(&s.viewport, GyRect{spot.x, spot.y, spot.x + 48, spot.y + 72});
      } else {
        s.sprite.Render(&s.viewport, spot.x, spot.y);
      }
    }
    s.viewport.SetTexture(&s.texture, 0);
    s.viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, left.data(), 4);
    s.viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, right.data(), 4);
    GyDC* dc = s.viewport.GetDC();
    dc->SelectFont(s.font.get());
    dc->SetBkMode(TRANSPARENT_BK);
    // The low byte is red here: the matching ink in BM_DirectPixmanFrame is red FF, green F9, blue
    // C1.
    dc->SetTextColor(0xC1F9FF);
    for (int i = 0; i < 20; ++i) {
      GyRect box{20 + (i % 2) * 400, 20 + (i / 2) * 20, 120 + (i % 2) * 400, 40 + (i / 2) * 20};
      dc->DrawText(kLines[i], box, DT_LEFT | DT_SINGLELINE);
    }
    s.viewport.ReleaseDC(dc);
    s.viewport.EndUnit();
  }
}

void BM_EngineFrame(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    EngineFrame(s);
    benchmark::DoNotOptimize(s.viewport.PresentedImage().pixels.data());
  }
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

// The homography of a texture rectangle onto four screen points (8 x 8 solve).
std::array<double, 9> SquareToQuad(double w, double h, const double (&sx)[4], const double (&sy)[4]) {
  // Texture corners clockwise from the top left, paired by index with the screen points.
  const double u[4] = {0, w, w, 0}, v[4] = {0, 0, h, h};
  double a[8][9] = {};
  for (int i = 0; i < 4; ++i) {
    // From sx = (h0 u + h1 v + h2) / (h6 u + h7 v + 1), multiplied out so that the unknowns are
    // linear. Each corner gives one equation for x and one for y, and column 8 holds the
    // right-hand side.
    double r0[9] = {u[i], v[i], 1, 0, 0, 0, -u[i] * sx[i], -v[i] * sx[i], sx[i]};
    double r1[9] = {0, 0, 0, u[i], v[i], 1, -u[i] * sy[i], -v[i] * sy[i], sy[i]};
    std::memcpy(a[2 * i], r0, sizeof r0);
    std::memcpy(a[2 * i + 1], r1, sizeof r1);
  }
  // Gauss-Jordan elimination, clearing each column above and below its pivot. The row swap is
  // essential: corner 0 has u = v = 0, so a[0][0] starts at zero and would be divided by. No three
  // screen points may lie on one line, or the system has no unique solution.
  for (int c = 0; c < 8; ++c) {
    int p = c;
    for (int r = c + 1; r < 8; ++r) {
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    }
    for (int k = 0; k < 9; ++k) std::swap(a[c][k], a[p][k]);
    for (int r = 0; r < 8; ++r) {
      if (r == c) continue;
      // Taken before the inner loop, which overwrites a[r][c].
      const double f = a[r][c] / a[c][c];
      for (int k = 0; k < 9; ++k) a[r][k] -= f * a[c][k];
    }
  }
  std::array<double, 9> hm{};
  // Only the diagonal and the right-hand side are left, so each unknown is a single division. The
  // ninth coefficient was fixed at 1 when the equations were set up.
  for (int i = 0; i < 8; ++i) hm[i] = a[i][8] / a[i][i];
  hm[8] = 1;
  return hm;
}

// A panel ready for pixman: its bounding box in screen pixels, two triangles relative to the box's
// corner, and the transform from box pixels to texels.
struct DirectQuad {
  int bx, by, bw, bh;
  std::vector<pixman_triangle_t> triangles;
  pixman_transform_t transform;
};

DirectQuad PrepareQuad(const std::array<_D3DVERTEX, 4>& quad, int tw, int th) {
  const CMatrix p = Projection();
  double sx[4], sy[4];
  for (int i = 0; i < 4; ++i) {
    // The view is the identity, so the two diagonal scales and a divide by depth are enough to
    // project a corner.
    const double x = quad[i].x * p.m[0][0], y = quad[i].y * p.m[1][1], w = quad[i].z;
    sx[i] = (x / w + 1) * kW / 2;
    // The sign is flipped because y points up in the scene and down on the screen. A corner with y
    // = 0 lands at 232.5, half of 465.
    sy[i] = (1 - y / w) * kH / 2;
  }
  DirectQuad d;
  // Floor for the near edges and ceil for the far ones, so that partly covered pixels fall inside
  // the box.
  d.bx = static_cast<int>(std::floor(*std::min_element(sx, sx + 4)));
  d.by = static_cast<int>(std::floor(*std::min_element(sy, sy + 4)));
  d.bw = static_cast<int>(std::ceil(*std::max_element(sx, sx + 4))) - d.bx;
  d.bh = static_cast<int>(std::ceil(*std::max_element(sy, sy + 4))) - d.by;
  auto pt = [&](int i) {
    return pixman_point_fixed_t{pixman_double_to_fixed(sx[i] - d.bx), pixman_double_to_fixed(sy[i] - d.by)};
  };
  // The same split as a triangle fan of four vertices, with the diagonal from corner 0 to corner 2
  // shared.
  d.triangles = {{pt(0), pt(1), pt(2)}, {pt(0), pt(2), pt(3)}};
  const auto h = SquareToQuad(tw, th, sx, sy);
  // Inverse (adjugate) of the texel -> screen map, moved to the box's corner.
  const double m[3][3] = {{h[0], h[1], h[2]}, {h[3], h[4], h[5]}, {h[6], h[7], h[8]}};
  // The division by the determinant is left out: the map is homogeneous, so a common factor
  // cancels when x and y are divided by the third row.
  double inv[3][3] = {{m[1][1] * m[2][2] - m[1][2] * m[2][1], m[0][2] * m[2][1] - m[0][1] * m[2][2],
                       m[0][1] * m[1][2] - m[0][2] * m[1][1]},
                      {m[1][2] * m[2][0] - m[1][0] * m[2][2], m[0][0] * m[2][2] - m[0][2] * m[2][0],
                       m[0][2] * m[1][0] - m[0][0] * m[1][2]},
                      {m[1][0] * m[2][1] - m[1][1] * m[2][0], m[0][1] * m[2][0] - m[0][0] * m[2][1],
                       m[0][0] * m[1][1] - m[0][1] * m[1][0]}};
  // Folds in the shift by the box's corner, so that box pixel (0, 0) is looked up as screen pixel
  // (bx, by).
  for (auto& row : inv) row[2] += row[0] * d.bx + row[1] * d.by;
  // Finds the largest magnitude any row reaches over the box. The rows are linear in x and y, so
  // checking the four corners is enough.
  double largest = 0;
  for (double cx : {0.0, static_cast<double>(d.bw)}) {
    for (double cy : {0.0, static_cast<double>(d.bh)}) {
      for (const auto& row : inv) largest = std::max(largest, std::fabs(row[0] * cx + row[1] * cy + row[2]));
    }
  }
  for (int r = 0; r < 3; ++r) {
    // pixman's 16.16 numbers end just below 32768. Scaling the peak to 8192 keeps as many fraction
    // bits as possible and still leaves headroom; if the peak is 0.5, every entry is multiplied by
    // 16384. The common factor does not alter the map.
    for (int c = 0; c < 3; ++c) d.transform.matrix[r][c] = pixman_double_to_fixed(inv[r][c] * 8192 / largest);
  }
  return d;
}

void BM_DirectPixmanFrame(benchmark::State& state) {
  Scene s;  // only for the same pictures and glyphs
  const auto spots = Spots();
  // Frames are composed in working and copied to presented at the end, so the cost of presenting
  // is part of the time.
  std::vector<std::uint32_t> working(static_cast<std::size_t>(kW) * kH), presented(working.size());
  const GyBitmap& bg = *s.background.Bitmap();
  const GyBitmap& sprite = *s.sprite.Bitmap();
  GyBitmap& texture = *s.texture.Bitmap();
  // The images use these buffers in place without copying, so the vectors and the Scene must
  // outlive them. The stride here is in bytes.
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, working.data(), kW * 4);
  pixman_image_t* bgImage =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, const_cast<std::uint32_t*>(bg.pixels.data()), kW * 4);
  pixman_image_t* spriteImage =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 96, const_cast<std::uint32_t*>(sprite.pixels.data()), 64 * 4);
  // A second image over the same sprite pixels, because transform and filter belong to the image
  // and would otherwise affect the unstretched sprites too.
  pixman_image_t* stretched =
      pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 96, const_cast<std::uint32_t*>(sprite.pixels.data()), 64 * 4);
  pixman_transform_t scale;
  // pixman transforms map destination to source, so shrinking needs a factor above one: 64 / 48
  // and 96 / 72 are both 4 / 3.
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(64.0 / 48), pixman_double_to_fixed(96.0 / 72));
  pixman_image_set_transform(stretched, &scale);
  pixman_image_set_filter(stretched, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  // Repeats the edge pixels, so bilinear samples at the border do not blend with transparency from
  // outside the picture.
  pixman_image_set_repeat(stretched, PIXMAN_REPEAT_PAD);
  pixman_image_t* textureImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, 256, 64, texture.pixels.data(), 256 * 4);
  pixman_image_set_filter(textureImage, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(textureImage, PIXMAN_REPEAT_PAD);
  const DirectQuad quads[2] = {PrepareQuad(Panel(-4.5f), 256, 64), PrepareQuad(Panel(4.5f), 256, 64)};
  // pixman colours have 16 bits a channel, so each byte is doubled: F9 becomes F9F9.
  pixman_color_t ink{0xFFFF, 0xF9F9, 0xC1C1, 0xFFFF};
  pixman_image_t* solid = pixman_image_create_solid_fill(&ink);
  GyFont::Impl& font = *s.font->GetImpl();
  for (auto _ : state) {
    // Unlike the image calls, pixman_fill takes its stride in 32-bit words, hence kW and not kW *
    // 4.
    pixman_fill(working.data(), kW, 32, 0, 0, kW, kUnitH, 0xFF000000u);
    pixman_image_composite32(PIXMAN_OP_OVER, bgImage, nullptr, dst, 0, 0, 0, 0, 0, 0, kW, kUnitH);
    for (const SpriteSpot& spot : spots) {
      if (spot.stretched) {
        pixman_image_composite32(PIXMAN_OP_OVER, stretched, nullptr, dst, 0, 0, 0, 0, spot.x, spot.y, 48, 72);
      } else {
        pixman_image_composite32(PIXMAN_OP_OVER, spriteImage, nullptr, dst, 0, 0, 0, 0, spot.x, spot.y, 64, 96);
      }
    }
    for (const DirectQuad& q : quads) {
      // pixman wants strides that are multiples of four bytes: a box 301 wide gets 304.
      const int stride = (q.bw + 3) & ~3;
      // Starts at zero because pixman_add_triangles adds coverage to what is there, which lets the
      // two halves sum along their shared diagonal.
      std::vector<std::uint8_t> coverage(static_cast<std::size_t>(stride) * q.bh, 0);
      pixman_image_t* mask =
          pixman_image_create_bits(PIXMAN_a8, q.bw, q.bh, reinterpret_cast<std::uint32_t*>(coverage.data()), stride);
      pixman_add_triangles(mask, 0, 0, 2, q.triangles.data());
      // Both panels share one texture image, so its transform is set again before each composite.
      pixman_image_set_transform(textureImage, &q.transform);
      pixman_image_composite32(PIXMAN_OP_OVER, textureImage, mask, dst, 0, 0, 0, 0, q.bx, q.by, q.bw, q.bh);
      pixman_image_unref(mask);
    }
    for (int i = 0; i < 20; ++i) {
      int pen = 20 + (i % 2) * 400;
      // Glyph positions are relative to the baseline, which lies one ascent below the top of the
      // line's box.
      const int baseline = 20 + (i / 2) * 20 + font.ascent;
      for (const char* c = kLines[i]; *c != '\0'; ++c) {
        // The cast keeps characters above 127 from turning into negative codes where char is
        // signed.
        const GyFont::Impl::Glyph& g = font.GlyphOf(static_cast<unsigned char>(*c));
        // A glyph without an image draws nothing but still moves the pen.
        if (g.image) {
          pixman_image_composite32(PIXMAN_OP_OVER, solid, g.image.get(), dst, 0, 0, 0, 0, pen + g.left,
                                   baseline - g.top, g.width, g.height);
        }
        pen += g.advance;
      }
    }
    std::memcpy(presented.data(), working.data(), working.size() * 4);
    benchmark::DoNotOptimize(presented.data());
  }
  // Both ways must draw the same picture for the comparison to mean anything.
  EngineFrame(s);
  // Runs after the timed loop, so it adds nothing to the measured time; presented still holds the
  // last direct frame.
  int differing = 0;
  for (int y = 0; y < kUnitH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const std::uint32_t a = presented[static_cast<std::size_t>(y) * kW + x], b = s.viewport.PresentedImage().At(x, y);
      for (int shift = 0; shift < 32; shift += 8) {
        // Each channel, alpha included, may differ by 2: 100 against 102 passes, 100 against 103
        // does not. The break leaves the channel loop, so a pixel counts once however many
        // channels are off.
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) {
          ++differing;
          break;
        }
      }
    }
  }
  state.counters["pixels_differing_from_engine"] = differing;
  for (pixman_image_t* image : {dst, bgImage, spriteImage, stretched, textureImage, solid}) pixman_image_unref(image);
}
BENCHMARK(BM_DirectPixmanFrame)->Unit(benchmark::kMicrosecond);

// One jackpot panel as the demo casino places it (turned away to the right,
// about 320 x 50 pixels), a 300 x 40 texture drawn by DrawPrimitive.
struct PanelScene {
  PanelScene() {
    viewport.Create(kW, kH, 0);
    viewport.FillRectangle(0x203040);
    picture = Picture(300, 40, PanelRgb);
    texture.Create(picture.get(), nullptr, 0, 1, 5, 3);
    CMatrix p;
    // The same 460 / 800 ratio as in Projection, with 0.45 as half of the 0.9 horizontal angle.
    p.Perspective(0.9f, 2 * std::atan(0.575f * std::tan(0.45f)), 0.0f, 10000.0f);
    viewport.SetView(CMatrix::Identity());
    viewport.SetProjection(p);
    viewport.Set3dViewport(nullptr, 0.0f, 1.0f);
  }
  // The right edge is deeper, 6.2 against 5.0, so the panel narrows to the right.
  static constexpr std::array<_D3DVERTEX, 4> kQuad = {
      _D3DVERTEX{0.350f, 1.316f, 5.000f, 0, 0, -1, 0, 0}, _D3DVERTEX{2.845f, 1.572f, 6.200f, 0, 0, -1, 1, 0},
      _D3DVERTEX{2.845f, 1.258f, 6.200f, 0, 0, -1, 1, 1}, _D3DVERTEX{0.350f, 1.026f, 5.000f, 0, 0, -1, 0, 1}};
  CGyCard card;
  CGyViewport viewport{&card};
  std::unique_ptr<CDib> picture;
  CGyTexture texture{&viewport};
};

void BM_PanelQuad(benchmark::State& state) {
  PanelScene s;
  // Inside a unit, as the lobby draws, so nothing is presented per quad.
  GyUnit* unit = s.viewport.CreateUnit(GyRect{0, 0, kW, kUnitH});
  s.viewport.BeginUnit(unit, 3, false);
  s.viewport.SetTexture(&s.texture, 0);
  for (auto _ : state) {
    s.viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, PanelScene::kQuad.data(), 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PanelQuad)->Unit(benchmark::kMicrosecond);

// The same quad with a texture whose alpha changes before every draw (a
// meter's work texture), so nothing drawn before can be reused.
void BM_PanelQuadChanging(benchmark::State& state) {
  PanelScene s;
  GyUnit* unit = s.viewport.CreateUnit(GyRect{0, 0, kW, kUnitH});
  s.viewport.BeginUnit(unit, 3, false);
  // A checkerboard of 4 x 6 texel fields, white where the field numbers add up to an odd sum: (5,
  // 0) is white, (0, 0) black.
  auto glyphs = Picture(24, 40, [](int x, int y) { return ((x / 4 + y / 6) % 2) ? 0xFFFFFFu : 0u; });
  s.viewport.SetTexture(&s.texture, 0);
  int step = 0;
  for (auto _ : state) {
    // Resets the whole alpha before the nine windows are written, so nothing stays from the
    // previous position.
    s.texture.SetAlpha(nullptr, GyPoint{}, GyRect{0, 0, 300, 40});
    for (int g = 0; g < 9; ++g)
      s.texture.SetAlpha(glyphs.get(), GyPoint{70 + 24 * g + (step & 1), 0}, GyRect{0, 0, 24, 40});
    // The low bit moves the windows one texel to and fro, so each draw sees different alpha from
    // the last. At most they reach 70 + 192 + 1 + 24 = 287, inside the 300 texels.
    ++step;
    s.viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, PanelScene::kQuad.data(), 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PanelQuadChanging)->Unit(benchmark::kMicrosecond);

// The work-texture quad of a meter alone, on the demo panel, both ways: the
// engine's kept sampling map (texel and weights per covered pixel, worked out
// once) against pixman's projective bilinear composite of the same quad with
// the same map and coverage mask, one composite over the quad's box. After
// the loop both are drawn once more and the pixels that differ are counted.
struct SampledQuadScene : PanelScene {
  SampledQuadScene() {
    // One draw works the geometry and its map out.
    viewport.SetTexture(&texture, 0);
    viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, kQuad.data(), 4);
    data = GyAccess::DataOf(texture);
    for (const auto& g : data->quads.geometry) {
      if (g.valid) geometry = &g;
    }
    // Without a usable map there is nothing to compare, so the run stops here.
    if (geometry == nullptr || !geometry->map.usable) std::abort();
  }
  // Draws the kept geometry with pixman. The wrappers are made anew on each call, so their small
  // cost is part of the time.
  void Pixman(GyBitmap& target) const {
    const GyRect box = geometry->box;
    zel::gy::PixmanImage src = zel::gy::Wrap(data->Composed());
    zel::gy::PixmanImage dst = zel::gy::Wrap(target);
    zel::gy::PixmanImage mask(pixman_image_create_bits(
        PIXMAN_a8, box.Width(), box.Height(),
        reinterpret_cast<std::uint32_t*>(const_cast<std::uint8_t*>(geometry->mask.data())), geometry->maskStride));
    // The transform counts from the box's corner, which is why the source offset below is zero and
    // only the destination is moved to the box.
    pixman_image_set_transform(src.get(), &geometry->transform);
    pixman_image_set_filter(src.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(src.get(), PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_OVER, src.get(), mask.get(), dst.get(), 0, 0, 0, 0, box.left, box.top,
                             box.Width(), box.Height());
  }
  void Sampled(GyBitmap& target) const {
    zel::gy::DrawSampled(geometry->map, data->Composed(), target, GyPoint{geometry->box.left, geometry->box.top}, true);
  }
  // Shares ownership of the texture data, because geometry points into an array inside it.
  std::shared_ptr<GyAccess::TextureData> data;
  const zel::gy::SampledQuadCache::Geometry* geometry = nullptr;
};

void BM_WorkQuadPixman(benchmark::State& state) {
  SampledQuadScene s;
  GyBitmap target(kW, kH);
  for (auto _ : state) {
    s.Pixman(target);
    benchmark::ClobberMemory();
  }
  // The number of covered pixels, for turning the time into a cost per pixel.
  state.counters["pixels"] = static_cast<double>(s.geometry->map.samples.size());
}
BENCHMARK(BM_WorkQuadPixman)->Unit(benchmark::kMicrosecond);

void BM_WorkQuadSampled(benchmark::State& state) {
  SampledQuadScene s;
  GyBitmap target(kW, kH);
  for (auto _ : state) {
    s.Sampled(target);
    benchmark::ClobberMemory();
  }
  GyBitmap a(kW, kH), b(kW, kH);
  // Both targets start from the same scattered opaque colours, so a wrong blend at the quad's
  // edges shows up where a flat background might hide it.
  for (std::size_t i = 0; i < a.pixels.size(); ++i) a.pixels[i] = b.pixels[i] = 0xFF000000u | (i * 2654435761u >> 8);
  s.Pixman(a);
  s.Sampled(b);
  int differing = 0;
  // Exact equality, unlike the tolerance of 2 in the whole-frame comparison.
  for (std::size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i] ? 1 : 0;
  state.counters["pixels_differing_from_pixman"] = differing;
}
BENCHMARK(BM_WorkQuadSampled)->Unit(benchmark::kMicrosecond);

// The engine calls of one jackpot meter's draw on the demo panel, as the
// meter makes them: the pattern copied in (two loads, wrapping), the alpha
// cleared, nine glyph windows cut from a glyph strip, then the face quad and
// the top rows of the work texture over it. The pattern scrolls by one
// texel per draw, so the work texture differs on every draw.
struct MeterScene : PanelScene {
  MeterScene() {
    pattern = Picture(128, 40, [](int x, int y) { return 0xFFB300u + static_cast<std::uint32_t>((x * 3 + y) & 0x3F); });
    patternTexture.Create(pattern.get(), nullptr, 0, 1, 5, 3);
    work.Create(300, 40, 0, 1, 5, 3);
    // 14 cells of 24 x 40: a ring in each, as a bold digit covers its cell.
    strip = Picture(24, 40 * 14, [](int x, int y) {
      // Distances from the cell's centre (11.5, 19.5) are doubled so that they stay whole numbers.
      const int dx = 2 * x - 23, dy = 2 * (y % 40) - 39;
      const int r = dx * dx * 4 + dy * dy * 1;
      // White between two ellipses. In row 20, x = 12 gives r = 5 and is the hole, x = 18 gives
      // 677 and is the ring, x = 23 gives 2117 and is outside.
      return r > 18 * 18 * 1 && r < 36 * 36 ? 0xFFFFFFu : 0u;
    });
    unit = viewport.CreateUnit(GyRect{0, 0, kW, kUnitH});
    viewport.BeginUnit(unit, 3, false);
  }
  // One meter draw. The scroll must not be negative, or the remainder, and with it the left edge
  // of the first load, would be negative.
  void Draw(int scroll) {
    const int left = scroll % 128, copied = std::min(128 - left, 300);
    work.Load(&patternTexture, GyRect{left, 0, 128, 40}, GyPoint{0, 0});
    // Fills the rest of the row from the pattern's start. With scroll = 100 the first load gives
    // 28 texels, and the next ones start at 28, 156 and 284, the last being cut to 16.
    for (int x = copied; x < 300; x += 128)
      work.Load(&patternTexture, GyRect{0, 0, std::min(128, 300 - x), 40}, GyPoint{x, 0});
    work.SetAlpha(nullptr, GyPoint{}, GyRect{0, 0, 300, 40});
    for (int g = 0; g < 9; ++g) {
      // Multiplying by 7 gives the nine windows nine different cells: 0, 7, 4, 1, 8, 5, 2, 9, 6 at
      // the start. All move on by one every 20 draws.
      const int cell = (g * 7 + scroll / 20) % 10;
      work.SetAlpha(strip.get(), GyPoint{70 + 24 * g, 0}, GyRect{0, 40 * cell, 24, 40 * cell + 40});
    }
    viewport.SetTexture(&texture, 0);
    viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, kQuad.data(), 4);
    std::array<_D3DVERTEX, 4> top = kQuad;
    top[2].tv = top[3].tv = 1.0f;  // the glyph rows are the whole work texture here
    viewport.SetTexture(&work, 0);
    // Uses the same corners as the face and comes after it, so the work texture lands on top of
    // it.
    viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, top.data(), 4);
  }
  std::unique_ptr<CDib> pattern, strip;
  CGyTexture patternTexture{&viewport};
  CGyTexture work{&viewport};
  GyUnit* unit = nullptr;
};

void BM_MeterEngineDraw(benchmark::State& state) {
  MeterScene s;
  int scroll = 0;
  for (auto _ : state) {
    s.Draw(scroll++);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MeterEngineDraw)->Unit(benchmark::kMicrosecond);

// Its yardstick: one Load of the whole 300 x 40 face texture.
void BM_MeterFaceLoad(benchmark::State& state) {
  MeterScene s;
  CGyTexture scratch(&s.viewport);
  scratch.Create(300, 40, 0, 1, 5, 3);
  for (auto _ : state) {
    scratch.Load(&s.texture, GyRect{0, 0, 300, 40}, GyPoint{0, 0});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MeterFaceLoad)->Unit(benchmark::kMicrosecond);

// The floor for any frame: copying 800 x 465 pixels of four bytes, 1,488,000 bytes, with no
// drawing at all.
void BM_MemcpyFrame(benchmark::State& state) {
  std::vector<std::uint32_t> a(static_cast<std::size_t>(kW) * kH, 0x12345678u), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size() * 4);
    benchmark::DoNotOptimize(b.data());
    // Makes the compiler treat the copied bytes as read, so the repeated identical copies are not
    // dropped.
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
