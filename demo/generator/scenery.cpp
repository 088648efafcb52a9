#include "demo/generator/scenery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "demo/generator/canvas.h"
#include "demo/generator/figures.h"
#include "platform/gy/gy_dc.h"

using zel::DT_CENTER;
using zel::DT_LEFT;
using zel::FW_BOLD;
using zel::Vec3;

namespace demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Window colour value (0x00BBGGRR) of an 0xRRGGBB colour, for text.
std::uint32_t Colorref(std::uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void Save(const Canvas& c, const std::string& path) {
  if (!c.SaveBmp24(path)) std::fprintf(stderr, "zel-demo-gen: cannot write %s\n", path.c_str());
}

// Back wall with wood panels and a carpeted floor seen at a slant.
void DrawRoomShell(Canvas& c, double wallBottom, Colour wallTop, Colour wallLow, Colour carpet, Colour carpetPattern) {
  c.Rect(0, 0, c.Width(), wallBottom, Paint::Linear({0, 0}, {0, wallBottom}, {{0, wallTop}, {1, wallLow}}));
  for (int x = 0; x < c.Width(); x += 80) {
    c.Rect(x + 4, 8, 72, wallBottom - 16,
           Paint::Linear({0, 8}, {0, wallBottom},
                         {{0, Mix(wallTop, Rgb(0xFFFFFF), 0.06)}, {1, Mix(wallLow, Rgb(0), 0.2)}}));
  }
  c.Rect(0, wallBottom - 8, c.Width(), 8, Paint::Solid(Rgb(0x3A2210)));
  c.Rect(0, wallBottom, c.Width(), c.Height() - wallBottom,
         Paint::Linear({0, wallBottom}, {0, double(c.Height())}, {{0, Mix(carpet, Rgb(0), 0.35)}, {1, carpet}}));
  // Diamond carpet pattern, denser towards the back.
  for (int row = 0; row < 14; ++row) {
    const double t = row / 13.0;
    const double y = wallBottom + 10 + (c.Height() - wallBottom) * t * t;
    const double size = 6 + 14 * t;
    for (double x = std::fmod(row * size, 2 * size * 2); x < c.Width() + size; x += size * 4) {
      c.Polygon({{x, y - size * 0.5}, {x + size, y}, {x, y + size * 0.5}, {x - size, y}},
                Paint::Solid(Mix(carpetPattern, carpet, 0.4 + 0.3 * (1 - t))));
    }
  }
}

void DrawWallLamp(Canvas& c, double x, double y) {
  c.Ellipse(x, y, 30, 30, Paint::Radial({x, y}, 30, {{0, Rgb(0xFFE9A0, 160)}, {1, Rgb(0xFFE9A0, 0)}}));
  c.RoundRect(x - 6, y - 4, 12, 16, 3, Paint::Solid(Rgb(0xB8860B)));
  c.Ellipse(x, y - 8, 9, 7, Paint::Solid(Rgb(0xFFF3C4)));
}

// A blackjack table: a half ellipse, flat side (dealer side) at the top.
void DrawBlackjackTable(Canvas& c, double cx, double top, double rx, double ry) {
  std::vector<Pt> rail, felt;
  for (int i = 0; i <= 40; ++i) {
    const double a = kPi * i / 40;
    rail.push_back({cx + (rx + 10) * std::cos(a), top + (ry + 10) * std::sin(a)});
    felt.push_back({cx + rx * std::cos(a), top + ry * std::sin(a)});
  }
  c.Ellipse(cx, top + ry * 0.55 + 14, rx + 6, ry * 0.6, Paint::Solid(Rgb(0x000000, 90)));  // shadow
  c.Polygon(rail, Paint::Linear({0, top}, {0, top + ry + 10}, {{0, Rgb(0x6B3A1E)}, {1, Rgb(0x3E1F0E)}}));
  c.Polygon(felt, Paint::Radial({cx, top}, rx, {{0, Rgb(0x2E8B57)}, {1, Rgb(0x145A32)}}));
  c.Arc(cx, top, rx * 0.72, ry * 0.72, 0.15, kPi - 0.15, 2, Paint::Solid(Rgb(0xE8D48B, 200)));
  for (int i = 0; i < 5; ++i) {
    const double a = kPi * (0.15 + 0.7 * i / 4.0);
    c.Ellipse(cx + rx * 0.8 * std::cos(a), top + ry * 0.8 * std::sin(a), 9, 5, Paint::Solid(Rgb(0xF5F5DC, 120)));
  }
  c.Rect(cx - 22, top + 4, 44, 12, Paint::Solid(Rgb(0x8B0000)));  // chip tray
  for (int i = 0; i < 6; ++i)
    c.Rect(cx - 20 + i * 7, top + 6, 5, 8, Paint::Solid(i % 2 ? Rgb(0xF4F4F4) : Rgb(0xD32F2F)));
}

// An oval table (poker, roulette) with rail and felt.
void DrawOvalTable(Canvas& c, double cx, double cy, double rx, double ry, Colour felt) {
  c.Ellipse(cx, cy + 18, rx + 8, ry * 0.8, Paint::Solid(Rgb(0x000000, 90)));
  c.Ellipse(cx, cy, rx + 10, ry + 10,
            Paint::Linear({0, cy - ry}, {0, cy + ry}, {{0, Rgb(0x7A4425)}, {1, Rgb(0x3E1F0E)}}));
  c.Ellipse(cx, cy, rx, ry,
            Paint::Radial({cx, cy - ry * 0.3}, rx, {{0, Mix(felt, Rgb(0xFFFFFF), 0.15)}, {1, Mix(felt, Rgb(0), 0.3)}}));
}

void DrawRouletteTable(Canvas& c, double cx, double cy) {
  DrawOvalTable(c, cx, cy, 130, 52, Rgb(0x1E7B45));
  // Betting grid on the right part.
  const double gx = cx - 30, gy = cy - 28;
  for (int col = 0; col < 8; ++col)
    for (int row = 0; row < 3; ++row) {
      const bool red = (col + row) % 2 == 0;
      c.Rect(gx + col * 17, gy + row * 18, 15, 16, Paint::Solid(red ? Rgb(0xB71C1C) : Rgb(0x1B1B1B)));
    }
  c.Rect(gx - 12, gy, 10, 52, Paint::Solid(Rgb(0x1B5E20)));
  // The wheel's bowl (the spinning part is an animation).
  c.Ellipse(cx - 88, cy, 40, 32, Paint::Solid(Rgb(0x4E2A12)));
  c.Ellipse(cx - 88, cy, 34, 27, Paint::Solid(Rgb(0x2B1608)));
}

void DrawSlotMachine(Canvas& c, double x, double y, double w, double h, Colour body, const std::string& label) {
  c.Rect(x + 4, y + h - 6, w - 8, 10, Paint::Solid(Rgb(0x000000, 100)));
  c.RoundRect(
      x, y, w, h, 8,
      Paint::Linear({x, 0}, {x + w, 0}, {{0, Mix(body, Rgb(0), 0.4)}, {0.5, body}, {1, Mix(body, Rgb(0), 0.4)}}));
  c.RoundRect(x + 4, y + 4, w - 8, 16, 4, Paint::Solid(Rgb(0x111111)));
  c.Text(label, static_cast<int>(x + 4), static_cast<int>(y + 6), 60, FW_BOLD, Colorref(0xFFD54F),
         static_cast<int>(w - 8), DT_CENTER);
  c.RoundRect(x + 6, y + 26, w - 12, 30, 4, Paint::Solid(Rgb(0xFAFAFA)));
  const char* symbols[] = {"7", "$", "7"};
  for (int i = 0; i < 3; ++i) {
    c.Rect(x + 8 + i * (w - 16) / 3.0, y + 28, (w - 16) / 3.0 - 2, 26, Paint::Solid(Rgb(0xFFFFFF)));
    c.Text(symbols[(i + static_cast<int>(x)) % 3], static_cast<int>(x + 8 + i * (w - 16) / 3.0),
           static_cast<int>(y + 32), 110, FW_BOLD, Colorref(0xC62828), static_cast<int>((w - 16) / 3.0), DT_CENTER);
  }
  c.Rect(x + 6, y + 62, w - 12, 10, Paint::Solid(Rgb(0x212121)));
  c.Ellipse(x + w / 2, y + 67, 5, 3, Paint::Solid(Rgb(0x43A047)));
  c.Rect(x + 10, y + h - 22, w - 20, 12, Paint::Solid(Mix(body, Rgb(0), 0.55)));
  // The lever.
  c.Line({x + w + 2, y + 30}, {x + w + 2, y + 62}, 3, Paint::Solid(Rgb(0xB0B0B0)));
  c.Ellipse(x + w + 2, y + 28, 5, 5, Paint::Solid(Rgb(0xD32F2F)));
}

void DrawSign(Canvas& c, double x, double y, double w, const std::string& text) {
  c.RoundRect(x, y, w, 26, 6, Paint::Solid(Rgb(0x2B0F0F)));
  c.RoundRect(x + 2, y + 2, w - 4, 22, 5, Paint::Solid(Rgb(0x5A1414)));
  c.Text(text, static_cast<int>(x), static_cast<int>(y + 4), 110, FW_BOLD, Colorref(0xFFD54F), static_cast<int>(w),
         DT_CENTER);
}

// Draws frame `index` of a row of w x h frames on a canvas of its own, so
// nothing of it reaches the neighbouring frames of the strip.
template <typename DrawOne>
void DrawFrame(Canvas& strip, int index, int w, int h, DrawOne draw) {
  Canvas frame(w, h);
  draw(frame);
  strip.Draw(frame, index * w, 0);
}

struct Metal {
  Colour light, mid, dark, edge;
};
const Metal kGold = {Rgb(0xFFE9A0), Rgb(0xD4AF37), Rgb(0x8D6E0F), Rgb(0x3A2608)};
const Metal kSilver = {Rgb(0xEEF4F7), Rgb(0x9DB4C0), Rgb(0x5A6E7A), Rgb(0x18242C)};

// The frame of a jackpot meter, on the wall around the panel the lobby draws:
// the panel widened in its own plane by margins in face pixels, projected as
// the lobby projects the panel. The lobby's digit windows cover the whole
// panel, so the frame has to stay outside it.
void DrawMeterFrame(Canvas& c, const RoomPanels& room, const std::array<Vec3, 4>& panel, const Metal& metal) {
  auto widened = [&](double margin) {
    const std::array<Pt, 4> corners = room.Outline(panel, margin, kMeterFaceWidth, kMeterFaceHeight);
    return std::vector<Pt>(corners.begin(), corners.end());
  };
  std::vector<Pt> shadow = widened(8);
  for (Pt& s : shadow) s = {s.x + 2, s.y + 3};
  c.Polygon(shadow, Paint::Solid(Rgb(0x000000, 110)));
  const std::vector<Pt> outer = widened(8);
  c.Polygon(outer, Paint::Solid(metal.edge));
  double top = outer[0].y, bottom = outer[0].y;
  for (const Pt& o : outer) {
    top = std::min(top, o.y);
    bottom = std::max(bottom, o.y);
  }
  c.Polygon(widened(7), Paint::Linear({0, top}, {0, bottom}, {{0, metal.light}, {0.45, metal.mid}, {1, metal.dark}}));
  // A dark lip where the frame opens: the panel's edge sits in it.
  c.Polygon(widened(kMeterFrameOpening), Paint::Solid(metal.edge));
  for (const Pt& stud : widened(4.5)) {
    c.Ellipse(stud.x, stud.y, 1.6, 1.6, Paint::Solid(metal.light));
  }
}

// A chair seen from behind, in the box where the dialog draws a seated player
// (whose picture covers its back but not its edges): free seats show it whole.
void DrawDialogChair(Canvas& c, double x, double y, double w, double h) {
  const double cx = x + w / 2;
  const Colour wood = Rgb(0x3E1F0E);
  c.Rect(cx - w * 0.31, y + h * 0.82, w * 0.06, h * 0.14, Paint::Solid(wood));
  c.Rect(cx + w * 0.25, y + h * 0.82, w * 0.06, h * 0.14, Paint::Solid(wood));
  c.RoundRect(cx - w * 0.37, y + h * 0.77, w * 0.74, h * 0.09, 4,
              Paint::Linear({0, y + h * 0.77}, {0, y + h * 0.86}, {{0, Rgb(0xE8C872)}, {1, Rgb(0x8D6E0F)}}));
  c.RoundRect(cx - w * 0.32, y + h * 0.38, w * 0.64, h * 0.42, w * 0.12, Paint::Solid(Rgb(0xC9A227)));
  c.RoundRect(cx - w * 0.27, y + h * 0.42, w * 0.54, h * 0.34, w * 0.09,
              Paint::Linear({0, y + h * 0.42}, {0, y + h * 0.76}, {{0, Rgb(0x8E2A2A)}, {1, Rgb(0x4A1010)}}));
  for (int i = 0; i < 3; ++i) {
    c.Ellipse(cx - w * 0.14 + i * w * 0.14, y + h * 0.59, 1.6, 1.6, Paint::Solid(Rgb(0xE8C872)));
  }
}

}  // namespace

void WriteMainFloor(const std::string& dir, const RoomPanels& panels) {
  Canvas c(800, 465);
  DrawRoomShell(c, 175, Rgb(0x4A1C1C), Rgb(0x2A0E0E), Rgb(0x7A1020), Rgb(0xC9A227));
  DrawSign(c, 40, 92, 150, "BLACKJACK");
  DrawSign(c, 200, 92, 120, "ROULETTE");
  const unsigned bodies[] = {0x1565C0, 0xAD1457, 0x2E7D32, 0xEF6C00, 0x6A1B9A};
  const char* labels[] = {"SEVENS", "FRUITS", "DIAMOND", "BELLS", "CHERRY"};
  for (int i = 0; i < 5; ++i) DrawSlotMachine(c, 455 + i * 66, 74, 54, 100, Rgb(bodies[i]), labels[i]);
  DrawWallLamp(c, 352, 56);
  DrawWallLamp(c, 412, 56);
  DrawBlackjackTable(c, 170, 255, 110, 72);
  DrawBlackjackTable(c, 430, 305, 110, 72);
  DrawRouletteTable(c, 640, 330);
  // A plant in the corner for scale.
  c.Ellipse(20, 440, 26, 10, Paint::Solid(Rgb(0x000000, 90)));
  c.RoundRect(6, 400, 28, 40, 4, Paint::Solid(Rgb(0x8D6E63)));
  for (int i = 0; i < 7; ++i)
    c.Ellipse(20 + 14 * std::cos(i * 0.9), 385 + 12 * std::sin(i * 1.3), 12, 20,
              Paint::Solid(Rgb(0x2E7D32 + 0x001100 * (i % 3))));
  for (const auto& panel : panels.panels) DrawMeterFrame(c, panels, panel, kGold);
  Save(c, dir + "/floor.bmp");
}

void WriteSalon(const std::string& dir, const RoomPanels& panels) {
  Canvas c(800, 465);
  DrawRoomShell(c, 190, Rgb(0x14213D), Rgb(0x0B1224), Rgb(0x0D3B66), Rgb(0x9DB4C0));
  DrawSign(c, 300, 100, 200, "HIGH LIMIT SALON");
  const unsigned bodies[] = {0x37474F, 0x4E342E, 0x263238};
  const char* labels[] = {"POKER", "JOKER", "ACES"};
  for (int i = 0; i < 3; ++i) DrawSlotMachine(c, 600 + i * 64, 88, 54, 100, Rgb(bodies[i]), labels[i]);
  DrawOvalTable(c, 230, 325, 150, 60, Rgb(0x1B5E20));
  DrawOvalTable(c, 560, 335, 110, 52, Rgb(0x283593));
  for (int t = 0; t < 2; ++t) {
    const double cx = t == 0 ? 230 : 560, cy = t == 0 ? 325 : 335;
    c.Ellipse(cx, cy, 40, 14, Paint::Solid(Rgb(0xFFFFFF, 40)));
    for (int i = 0; i < 5; ++i) c.RoundRect(cx - 34 + i * 14, cy - 8, 12, 16, 2, Paint::Solid(Rgb(0xFAFAFA)));
  }
  c.Ellipse(770, 440, 26, 10, Paint::Solid(Rgb(0x000000, 90)));
  c.RoundRect(756, 400, 28, 40, 4, Paint::Solid(Rgb(0x5D4037)));
  for (int i = 0; i < 7; ++i)
    c.Ellipse(770 + 14 * std::cos(i * 0.9), 385 + 12 * std::sin(i * 1.3), 12, 20, Paint::Solid(Rgb(0x1B5E20)));
  for (const auto& panel : panels.panels) DrawMeterFrame(c, panels, panel, kSilver);
  Save(c, dir + "/salon.bmp");
}

void WritePeople(const std::string& dir) {
  // Room characters: 4 frames (back, left, right, front) of 40 x 64, alpha masks (.ms8).
  // Dialog characters: 2 frames (back, front) of 64 x 96, colour masks (.bmp).
  for (int n = 1; n <= 8; ++n) {
    const Look look = PlayerLook(n);
    Canvas room(160, 64);
    const View views[] = {View::Back, View::Left, View::Right, View::Front};
    for (int f = 0; f < 4; ++f) {
      DrawFrame(room, f, 40, 64, [&](Canvas& c) { DrawPlayer(c, 0, 0, 40, 64, look, views[f]); });
    }
    Save(room, dir + "/chars/room" + std::to_string(n) + ".bmp");
    room.SaveAlphaBmp8(dir + "/chars/room" + std::to_string(n) + ".ms8");
    Canvas dialog(2 * kDialogPlayerWidth, kDialogPlayerHeight);
    for (int f = 0; f < 2; ++f) {
      DrawFrame(dialog, f, kDialogPlayerWidth, kDialogPlayerHeight, [&](Canvas& c) {
        DrawPlayer(c, 0, 0, kDialogPlayerWidth, kDialogPlayerHeight, look, f == 0 ? View::Back : View::Front);
      });
    }
    Save(dialog, dir + "/chars/dialog" + std::to_string(n) + ".bmp");
    dialog.SaveMaskBmp24(dir + "/chars/dialog" + std::to_string(n) + "_m.bmp");
  }
  // Dealers: 2 frames (a croupier, a dealer woman), room size 50 x 72, dialog size 80 x 96.
  for (int dealing = 0; dealing < 2; ++dealing) {
    const std::string kind = dealing ? "playing" : "idle";
    Canvas room(100, 72);
    for (int f = 0; f < 2; ++f) {
      DrawFrame(room, f, 50, 72, [&](Canvas& c) { DrawDealer(c, 0, 0, 50, 72, f == 1, dealing); });
    }
    Save(room, dir + "/dealer_" + kind + ".bmp");
    room.SaveMaskBmp24(dir + "/dealer_" + kind + "_m.bmp");
    Canvas dialog(160, 96);
    for (int f = 0; f < 2; ++f) {
      DrawFrame(dialog, f, 80, 96, [&](Canvas& c) { DrawDealer(c, 0, 0, 80, 96, f == 1, dealing); });
    }
    Save(dialog, dir + "/dealer_" + kind + "_dialog.bmp");
  }
}

void WriteArrows(const std::string& dir) {
  // 3 frames: normal, under the pointer, pressed.
  for (int right = 0; right < 2; ++right) {
    Canvas c(150, 44);
    const Colour fills[] = {Rgb(0xC9A227), Rgb(0xFFE082), Rgb(0x8D6E0F)};
    for (int f = 0; f < 3; ++f) {
      const double x = f * 50, pointing = right ? 1 : -1, cx = x + 25;
      const std::vector<Pt> arrow = {{cx - pointing * 20, 14}, {cx, 14}, {cx, 4},
                                     {cx + pointing * 22, 22}, {cx, 40}, {cx, 30},
                                     {cx - pointing * 20, 30}};
      // A dark outline, then the fill shrunk towards the arrow's middle.
      std::vector<Pt> outline = {{cx, 22}};
      std::vector<Pt> inner = {{cx, 22}};
      for (Pt p : arrow) {
        outline.push_back(p);
        inner.push_back({cx + (p.x - cx) * 0.86, 22 + (p.y - 22) * 0.8});
      }
      outline.push_back(outline[1]);  // close the fan
      inner.push_back(inner[1]);
      c.Polygon(outline, Paint::Solid(Rgb(0x3E2723)));
      c.Polygon(inner, Paint::Solid(fills[f]));
    }
    Save(c, dir + (right ? "/arrow_right.bmp" : "/arrow_left.bmp"));
  }
}

void WriteAnimations(const std::string& dir) {
  // Roulette wheel: 8 frames of 80 x 64, the numbers turning.
  {
    Canvas c(640, 64);
    for (int f = 0; f < 8; ++f) {
      const double cx = f * 80 + 40, cy = 32;
      for (int s = 0; s < 16; ++s) {
        const double a0 = 2 * kPi * s / 16 + f * 2 * kPi / 64, a1 = a0 + 2 * kPi / 16;
        const Colour col = s == 0 ? Rgb(0x2E7D32) : (s % 2 ? Rgb(0xC62828) : Rgb(0x1A1A1A));
        c.Polygon({{cx, cy},
                   {cx + 32 * std::cos(a0), cy + 25 * std::sin(a0)},
                   {cx + 32 * std::cos((a0 + a1) / 2), cy + 25 * std::sin((a0 + a1) / 2)},
                   {cx + 32 * std::cos(a1), cy + 25 * std::sin(a1)}},
                  Paint::Solid(col));
      }
      c.Ellipse(cx, cy, 18, 14, Paint::Radial({cx - 4, cy - 4}, 18, {{0, Rgb(0xE0C070)}, {1, Rgb(0x8B5A2B)}}));
      for (int k = 0; k < 4; ++k) {
        const double a = f * kPi / 16 + k * kPi / 2;
        c.Line({cx, cy}, {cx + 14 * std::cos(a), cy + 11 * std::sin(a)}, 2.5, Paint::Solid(Rgb(0xFFD54F)));
      }
      const double ball = -f * 2 * kPi / 8 * 1.5;
      c.Ellipse(cx + 28 * std::cos(ball), cy + 22 * std::sin(ball), 3, 3, Paint::Solid(Rgb(0xFFFFFF)));
    }
    Save(c, dir + "/wheel.bmp");
  }
  // Lamp glow: 2 frames of 60 x 60 (dim, bright).
  {
    Canvas c(120, 60);
    c.Ellipse(30, 30, 28, 28, Paint::Radial({30, 30}, 28, {{0, Rgb(0xFFF3C4, 120)}, {1, Rgb(0xFFF3C4, 0)}}));
    c.Ellipse(90, 30, 30, 30,
              Paint::Radial({90, 30}, 30, {{0, Rgb(0xFFFFFF, 230)}, {0.4, Rgb(0xFFE082, 160)}, {1, Rgb(0xFFE082, 0)}}));
    Save(c, dir + "/glow.bmp");
    c.SaveAlphaBmp8(dir + "/glow.ms8");
  }
  // Chasing lights along the slot machines: 4 frames of 326 x 8.
  {
    Canvas c(326, 32);
    for (int f = 0; f < 4; ++f)
      for (int i = 0; i < 27; ++i) {
        const bool lit = (i % 4) == f;
        c.Ellipse(6 + i * 12, f * 8 + 4, 3.5, 3.5, Paint::Solid(lit ? Rgb(0xFFF59D) : Rgb(0x8D6E63)));
      }
    Save(c, dir + "/lights.bmp");
  }
  // Chandelier sparkle: 3 frames of 90 x 50.
  {
    Canvas c(270, 50);
    for (int f = 0; f < 3; ++f) {
      const double cx = f * 90 + 45;
      c.Line({cx, 0}, {cx, 14}, 2, Paint::Solid(Rgb(0xB8860B)));
      c.Arc(cx, 14, 36, 16, 0, kPi, 3, Paint::Solid(Rgb(0xD4AF37)));
      for (int i = 0; i < 7; ++i) {
        const double x = cx - 36 + i * 12, y = 14 + 16 * std::sin(kPi * i / 6.0);
        const bool sparkle = (i + f) % 3 == 0;
        c.Ellipse(x, y + 6, sparkle ? 5 : 3, sparkle ? 7 : 5, Paint::Solid(sparkle ? Rgb(0xFFFFFF) : Rgb(0xBBDEFB)));
      }
    }
    Save(c, dir + "/chandelier.bmp");
  }
}

void WriteDialog(const std::string& dir, const std::vector<DialogSeats>& layouts) {
  {
    Canvas tab(500, kDialogTabHeight);
    tab.RoundRect(0, 0, 500, kDialogTabHeight + 10, 12,
                  Paint::Linear({0, 0}, {0, kDialogTabHeight}, {{0, Rgb(0x8B5A2B)}, {1, Rgb(0x5D3A1A)}}));
    Save(tab, dir + "/dlg_tab.bmp");
  }
  {
    Canvas body(500, 400);
    body.Rect(0, 0, 500, 400, Paint::Solid(Rgb(0x4E2E14)));
    body.RoundRect(8, 4, 484, 388, 10, Paint::Radial({250, 150}, 320, {{0, Rgb(0x1F6B3A)}, {1, Rgb(0x0E3B1E)}}));
    Save(body, dir + "/dlg_body.bmp");
  }
  {
    // The labels are the lobby's to write, in the player's language (const DialogLabels).
    const char* files[] = {"/btn_alone.bmp", "/btn_watch.bmp", "/btn_floor.bmp"};
    for (int b = 0; b < 3; ++b) {
      Canvas c(420, 36);
      for (int f = 0; f < 3; ++f) {
        const Colour top = f == 1 ? Rgb(0x8D6E0F) : f == 2 ? Rgb(0xFFE082) : Rgb(0xD4AF37);
        const Colour low = f == 1 ? Rgb(0x5D4A0A) : f == 2 ? Rgb(0xC9A227) : Rgb(0x8D6E0F);
        c.RoundRect(f * 140 + 2, 2, 136, 32, 8, Paint::Linear({0, 0}, {0, 36}, {{0, top}, {1, low}}));
      }
      Save(c, dir + files[b]);
    }
  }
  // Enlarged tables, 2 frames: empty, and with chips and cards when someone
  // sits; a chair at every seat of the layouts that show the picture.
  struct DialogTablePicture {
    const char* file;
    bool poker;
    Colour felt;  // of a poker table: the colour its table on the floor has
  };
  const DialogTablePicture pictures[] = {
      {"dlg_blackjack.bmp", false, Rgb(0)},
      {"dlg_poker.bmp", true, Rgb(0x1B5E20)},
      {"dlg_poker_blue.bmp", true, Rgb(0x283593)},
  };
  for (const DialogTablePicture& picture : pictures) {
    const bool poker = picture.poker;
    const std::string file = picture.file;
    Canvas c(2 * kDialogTableWidth, kDialogTableHeight);
    for (int f = 0; f < 2; ++f) {
      const double x0 = f * kDialogTableWidth, cx = x0 + kDialogTableWidth / 2.0;
      if (poker) {
        DrawOvalTable(c, cx, 70, 190, 62, picture.felt);
      } else {
        DrawBlackjackTable(c, cx, 6, 190, 128);
      }
      if (f == 1) {
        for (int i = 0; i < 5; ++i) {
          const double a = kPi * (0.2 + 0.6 * i / 4.0);
          const double px = cx + 120 * std::cos(a), py = (poker ? 70 : 6) + (poker ? 40 : 85) * std::sin(a);
          c.Ellipse(px - 10, py, 8, 4, Paint::Solid(Rgb(0xD32F2F)));
          c.Ellipse(px - 10, py - 3, 8, 4, Paint::Solid(Rgb(0x1565C0)));
          c.RoundRect(px + 2, py - 10, 12, 16, 2, Paint::Solid(Rgb(0xFFFFFF)));
          c.RoundRect(px + 8, py - 8, 12, 16, 2, Paint::Solid(Rgb(0xFAFAFA)));
        }
      }
      // Layouts that share a picture may share seats: each chair once.
      std::vector<Pt> chairs;
      for (const DialogSeats& layout : layouts) {
        if (!EndsWith(layout.tablePicture, file)) continue;
        for (const Pt& seat : layout.seats) {
          const bool drawn = std::any_of(chairs.begin(), chairs.end(),
                                         [&seat](const Pt& p) { return p.x == seat.x && p.y == seat.y; });
          if (drawn) continue;
          chairs.push_back(seat);
          DrawDialogChair(c, x0 + seat.x, seat.y, kDialogPlayerWidth, kDialogPlayerHeight);
        }
      }
    }
    Save(c, dir + "/" + file);
  }
}

void WriteJackpots(const std::string& dir) {
  // Face: the dark glass behind the digits, with the meter's name left of
  // them; the frame is on the wall around the panel (DrawMeterFrame), since
  // the digit windows reach the panel's edges.
  for (int salon = 0; salon < 2; ++salon) {
    Canvas face(kMeterFaceWidth, kMeterFaceHeight);
    face.Rect(0, 0, kMeterFaceWidth, kMeterFaceHeight,
              Paint::Linear({0, 0}, {0, double(kMeterFaceHeight)}, {{0, Rgb(0x2A0A0A)}, {1, Rgb(0x120404)}}));
    face.Text(salon ? "SALON" : "JACKPOT", 6, 14, 70, FW_BOLD, Colorref(salon ? 0xBBDEFB : 0xFFD54F), 60, DT_LEFT);
    Save(face, dir + (salon ? "/jp_face_salon.bmp" : "/jp_face.bmp"));
  }
  // Pattern: diagonal stripes of gold and fire, seen through the digits. The
  // lobby wraps the scrolled pattern once, so it is at least as wide as the
  // face (else the right of the face sees none), in whole stripe periods so
  // the wrap has no seam.
  {
    constexpr int kStripe = 32;
    constexpr int kWidth = (kMeterFaceWidth + kStripe - 1) / kStripe * kStripe;
    Canvas pattern(kWidth, kMeterFaceHeight);
    pattern.Rect(0, 0, kWidth, kMeterFaceHeight,
                 Paint::Linear({0, 0}, {0, double(kMeterFaceHeight)},
                               {{0, Rgb(0xFFF59D)}, {0.5, Rgb(0xFFB300)}, {1, Rgb(0xE65100)}}));
    for (int i = 0; i < kWidth / kStripe; ++i) {
      const double x = i * kStripe, h = kMeterFaceHeight;
      pattern.Polygon({{x, h}, {x + 12, h}, {x + 28, 0}, {x + 16, 0}}, Paint::Solid(Rgb(0xFFFFFF, 90)));
    }
    Save(pattern, dir + "/jp_pattern.bmp");
  }
  // Glyph strips: "0123456789 ,.$" stacked in cells of 24 x 40; white glyph on black.
  const std::string glyphs = "0123456789 ,.$";
  for (int blurred = 0; blurred < 2; ++blurred) {
    Canvas strip(24, 40 * static_cast<int>(glyphs.size()));
    strip.Rect(0, 0, strip.Width(), strip.Height(), Paint::Solid(Rgb(0x000000)));
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
      if (glyphs[i] == ' ') continue;
      const std::string text(1, glyphs[i]);
      const int y = static_cast<int>(i) * 40 + 4;
      // Separators are 10 pixels wide in the meter; the rest fill the 24-pixel cell.
      const int box = (glyphs[i] == ',' || glyphs[i] == '.') ? 10 : 24;
      if (blurred) {
        // The rolling strip: the glyph smeared vertically.
        for (int dy = -3; dy <= 3; ++dy) strip.Text(text, 0, y + dy, 200, FW_BOLD, 0x404040, box, DT_CENTER);
        strip.Text(text, 0, y, 200, FW_BOLD, 0xC0C0C0, box, DT_CENTER);
      } else {
        strip.Text(text, 0, y, 200, FW_BOLD, 0xFFFFFF, box, DT_CENTER);
      }
    }
    Save(strip, dir + (blurred ? "/jp_glyphs_roll.bmp" : "/jp_glyphs.bmp"));
  }
}

}  // namespace demo
