// gy-demo OUT.png: renders the engine's own demo scene into an 800 x 465
// viewport and writes the presented image as a PNG. Everything is generated
// here (pictures as in-memory BMP files), so the tool needs no data files.
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gy/gy.h"

using zel::_D3DVERTEX;
using zel::CDib;
using zel::CGyCard;
using zel::CGyEngine;
using zel::CGyMultiSprite;
using zel::CGySprite;
using zel::CGyTexture;
using zel::CGyViewport;
using zel::CMatrix;
using zel::D3DPT_TRIANGLEFAN;
using zel::DT_CENTER;
using zel::DT_LEFT;
using zel::DT_RIGHT;
using zel::DT_SINGLELINE;
using zel::FW_BOLD;
using zel::GyDC;
using zel::GyFont;
using zel::GyPoint;
using zel::GyRect;
using zel::GyUnit;
using zel::TRANSPARENT_BK;

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 465;

// A 24-bit BMP of the picture given by `rgb` (0xRRGGBB per pixel).
std::vector<unsigned char> Bmp24(int width, int height, const std::function<std::uint32_t(int, int)>& rgb) {
  // BMP rows are padded to a multiple of four bytes: a width of 2 needs 6 bytes and takes (6 + 3)
  // & ~3 = 8.
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
  // The 54 bytes are the 14-byte file header and the 40-byte info header. Fields not set below
  // stay zero, which for the compression field means plain rows.
  std::vector<unsigned char> b(54 + stride * height, 0);
  auto put32 = [&b](std::size_t at, std::uint32_t v) {
    // BMP numbers are stored low byte first, whatever the host's byte order.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  b[26] = 1;
  b[28] = 24;
  for (int y = 0; y < height; ++y) {
    // A positive height in the header means the bottom row comes first, so picture row 0 is
    // written last in the file.
    unsigned char* row = b.data() + 54 + stride * (height - 1 - y);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = rgb(x, y);
      // Pixels are stored blue, green, red.
      row[3 * x] = c & 0xFF;
      row[3 * x + 1] = (c >> 8) & 0xFF;
      row[3 * x + 2] = (c >> 16) & 0xFF;
    }
  }
  return b;
}

std::unique_ptr<CDib> Picture(const char* name, int width, int height,
                              const std::function<std::uint32_t(int, int)>& rgb) {
  const std::vector<unsigned char> bytes = Bmp24(width, height, rgb);
  auto dib = std::make_unique<CDib>();
  // A failure is only reported; the caller still gets a CDib, an empty one, never null.
  if (!dib->CreateFromMemory(bytes.data(), bytes.size())) std::fprintf(stderr, "gy-demo: cannot make %s\n", name);
  return dib;
}

// `t` runs from 0 (all `a`) to 1 (all `b`) and must stay in that range, or a channel could spill
// into its neighbour. Halfway between 0x3A and 0x70 is (58 + 112) / 2 = 85.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b, double t) {
  auto channel = [&](int shift) {
    const double v = ((a >> shift) & 0xFF) * (1 - t) + ((b >> shift) & 0xFF) * t;
    return static_cast<std::uint32_t>(std::lround(v)) << shift;
  };
  return channel(16) | channel(8) | channel(0);
}

// The casino floor: a dark wall, a chequered floor in perspective, a rail.
std::uint32_t Floor(int x, int y) {
  if (y < 200) return Mix(0x3A0E2E, 0x701838, y / 200.0);
  // Falls with the distance below the horizon at row 180: 3 at row 200, 1 at row 240, about 0.21
  // at the bottom. The wall has returned already, so the divisor is at least 20.
  const double depth = 60.0 / (y - 180);
  // A tile is 40 / depth pixels wide, so 40 at row 240 and wider further down. floor() matters
  // left of column 400, where a plain cast would round towards zero and make the middle tile twice
  // as wide.
  const int u = static_cast<int>(std::floor((x - 400) * depth / 40.0));
  const int v = static_cast<int>(std::floor(12.0 * depth));
  const bool dark = ((u + v) & 1) != 0;
  const std::uint32_t tile = dark ? 0x1E3C28 : 0x2E6040;
  // Rows 200 to 205 are the rail. Tiles darken towards the horizon, by 0.25 at row 240 and about
  // 0.58 at row 206.
  return y < 206 ? 0xC8A040 : Mix(tile, 0x000000, std::min(0.6, depth / 4));
}

// Three round chips on black (black becomes transparent with colour key 0).
std::uint32_t Chips(int x, int y) {
  const std::uint32_t colours[3] = {0xD02020, 0x2050D0, 0x20A040};
  // Each chip has a 48-pixel square, so a picture width of 144 keeps the index within the three
  // colours.
  const int frame = x / 48;
  // 23.5 is the middle of pixels 0 to 47.
  const double dx = x % 48 - 23.5, dy = y - 23.5;
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r > 22) return 0x000000;
  // The rim is striped by angle: atan2 times 4 / pi counts steps of 45 degrees, and odd steps are
  // white.
  if (r > 17) return (static_cast<int>(std::atan2(dy, dx) * 4 / 3.14159) & 1) ? 0xF0F0F0 : colours[frame];
  return r > 15 ? 0xF0F0F0 : colours[frame];
}

// A meter face: a gold panel with six dark digit windows.
std::uint32_t Panel(int x, int y) {
  if (x < 3 || y < 3 || x > 252 || y > 60) return 0x604010;
  const int cell = (x - 14) / 38;
  // Cells repeat every 38 pixels, with a window in the first 32 and gold in the rest. Column 60
  // gives cell 1, remainder 8, a window; column 85 gives cell 1, remainder 33, a gap.
  if (cell >= 0 && cell < 6 && (x - 14) % 38 < 32 && y > 12 && y < 52) return Mix(0x101010, 0x303030, (y - 12) / 40.0);
  return Mix(0xF0C850, 0xA07020, y / 64.0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gy-demo OUT.png\n");
    // Exit code 2 is wrong usage; 1 is a failure to create the viewport or write the file.
    return 2;
  }
  CGyEngine::Init(0);
  CGyCard* card = CGyEngine::GetFirstCard();
  card->InitWindowedMode(false);
  CGyViewport viewport(card);
  if (!viewport.Create(kWidth, kHeight, 0)) return 1;
  viewport.FillRectangle(0xEABDAA);

  const auto floorPicture = Picture("floor", kWidth, kHeight, Floor);
  CGySprite background(card);
  background.CreateFromDib(*floorPicture, 3);
  viewport.SetBackground(GyPoint{0, 0}, &background, nullptr, false);

  const auto chipPicture = Picture("chips", 144, 48, Chips);
  CGyMultiSprite chips(card);
  chips.CreateFromDib(*chipPicture, 3, 1, 3, 2);
  chips.SetColorKey(0);

  const auto panelPicture = Picture("panel", 256, 64, Panel);
  CGyTexture panel(&viewport);
  panel.Create(panelPicture.get(), nullptr, 0, 1, 5, 3);

  const float fov = 0.9f;
  CMatrix projection;
  // The second angle follows from the first through the tangent, as angles do not scale in
  // proportion to lengths: 0.575 is 460 / 800, the shape of the unit below, and gives about 0.54
  // for 0.9.
  projection.Perspective(fov, 2 * std::atan(0.575f * std::tan(fov / 2)), 0.0f, 10000.0f);
  viewport.SetView(CMatrix::Identity());
  viewport.SetProjection(projection);
  viewport.Set3dViewport(nullptr, 0.0f, 1.0f);

  GyUnit* unit = viewport.CreateUnit(GyRect{0, 0, 800, 460});
  viewport.BeginUnit(unit, 3, true);

  for (int i = 0; i < 9; ++i) {
    // Cycles through the three chip pictures while every second chip sits 40 pixels lower.
    chips.SetState(i % 3);
    chips.Render(&viewport, 90 + i * 70, 300 + (i % 2) * 40);
  }
  chips.SetState(1);
  chips.Render(&viewport, GyRect{600, 60, 720, 180});  // stretched

  // The meter on a panel turned away to the right.
  const _D3DVERTEX quad[4] = {{-4.2f, 2.1f, 9.0f, 0, 0, -1, 0, 0},
                              {-0.6f, 1.9f, 11.0f, 0, 0, -1, 1, 0},
                              {-0.6f, 1.0f, 11.0f, 0, 0, -1, 1, 1},
                              {-4.2f, 1.1f, 9.0f, 0, 0, -1, 0, 1}};
  // The left edge of the quad is at depth 9 and the right at 11, which makes the perspective
  // visible. The texture has to be set before the draw that uses it.
  viewport.SetTexture(&panel, 0);
  // The corners go round the outline, so the fan splits into triangles 0-1-2 and 0-2-3; another
  // order would fold the quad.
  viewport.DrawPrimitive(D3DPT_TRIANGLEFAN, quad, 4);

  // Without a device context the scene is still finished and written, just without text.
  if (GyDC* dc = viewport.GetDC()) {
    auto title = GyFont::CreatePointFont(290, "Arial", FW_BOLD);
    auto body = GyFont::CreatePointFont(90, "Arial");
    dc->SetBkMode(TRANSPARENT_BK);
    dc->SelectFont(title.get());
    // Text colours are COLORREFs with red in the low byte, so this is red F3, green E3, blue A8,
    // unlike the 0xRRGGBB of the pictures.
    dc->SetTextColor(0xA8E3F3);
    GyRect top{0, 210, 800, 260};
    dc->DrawText("Welcome to the casino floor", top, DT_CENTER | DT_SINGLELINE);
    dc->SelectFont(body.get());
    dc->SetTextColor(0xC1F9FF);
    GyRect lines{20, 400, 400, 460};
    // Without DT_SINGLELINE the line feeds split this into three rows.
    dc->DrawText("Table 7\nTwo players seated\nMinimum bet 1.00", lines, DT_LEFT);
    GyRect right{400, 430, 780, 450};
    dc->DrawText("gy-demo: sprites, colour key, stretch, perspective quad, text", right, DT_RIGHT | DT_SINGLELINE);
    // The context holds bare font pointers, and `title` and `body` die at the end of this block,
    // so the font is deselected first.
    dc->SelectFont(nullptr);
    viewport.ReleaseDC(dc);
  }
  viewport.EndUnit();
  viewport.DeleteUnit(unit);

  if (!viewport.WritePng(argv[1])) {
    std::fprintf(stderr, "gy-demo: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
