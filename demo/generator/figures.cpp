/*
 * Builds seated players and dealers from layered Canvas shapes. Nearly all measures are fractions
 * of the box's width or height, so the same code serves the small room frames and the larger
 * dialog frames. Later shapes cover earlier ones, which makes the order of calls part of the
 * drawing: body and arms first, then neck, long hair, head, and the details on top. PlayerLook
 * supplies the colours and options that DrawPlayer reads, while DrawDealer picks its own from its
 * flags.
 */
#include "demo/generator/figures.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

namespace demo {

// n has to be 1 or more, because the remainder of a negative number would index before the table.
// Player 9 gives 8 % 8 = 0 and looks like player 1.
Look PlayerLook(int n) {
  // The values follow the field order of Look: skin, hair, shirt, trim, longHair, hat. No entry
  // combines long hair with a hat.
  static const Look looks[] = {
      {Rgb(0xF1C27D), Rgb(0x3B2314), Rgb(0x2E5EAA), Rgb(0xFFFFFF), false, false},
      {Rgb(0xE0AC69), Rgb(0xB55239), Rgb(0xB22234), Rgb(0xFFD700), true, false},
      {Rgb(0x8D5524), Rgb(0x111111), Rgb(0x2F7D32), Rgb(0xEEEEEE), false, true},
      {Rgb(0xFFDBAC), Rgb(0xE6C35C), Rgb(0x6A1B9A), Rgb(0xF3E5F5), true, false},
      {Rgb(0xC68642), Rgb(0x2B1B10), Rgb(0x37474F), Rgb(0xB0BEC5), false, false},
      {Rgb(0xF1C27D), Rgb(0x9E9E9E), Rgb(0x795548), Rgb(0xFFE0B2), false, true},
      {Rgb(0xE0AC69), Rgb(0x1A1A1A), Rgb(0xD81B60), Rgb(0xFCE4EC), true, false},
      {Rgb(0xFFDBAC), Rgb(0x5D4037), Rgb(0x00838F), Rgb(0xE0F7FA), false, false},
  };
  return looks[(n - 1) % 8];
}

void DrawPlayer(Canvas& c, double x, double y, double w, double h, const Look& look, View view) {
  const double cx = x + w / 2;
  // The radius depends on the width alone, so a taller box moves the head down but does not
  // stretch it. A 40 x 64 box gives radius 7.6 at 12.8 below the top.
  const double headR = w * 0.19;
  const double headY = y + h * 0.2;
  // The shirt with 35% black, shared by the arms and the sides of the torso so that they match.
  const Colour shade = Mix(look.shirt, Rgb(0x000000), 0.35);
  // Chair back behind the player.
  if (view != View::Back) c.RoundRect(cx - w * 0.36, y + h * 0.38, w * 0.72, h * 0.5, 4, Paint::Solid(Rgb(0x5B1A1A)));
  // Torso with shading.
  c.RoundRect(cx - w * 0.3, y + h * 0.36, w * 0.6, h * 0.5, w * 0.14,
              Paint::Linear({x, 0}, {x + w, 0}, {{0, shade}, {0.5, look.shirt}, {1, shade}}));
  // Shoulders and arms.
  const double armY = y + h * 0.42;
  // Side views show one arm reaching out; dir mirrors it, so both directions share the same
  // numbers.
  if (view == View::Left || view == View::Right) {
    const double dir = view == View::Left ? -1 : 1;
    c.Line({cx, armY}, {cx + dir * w * 0.42, y + h * 0.6}, w * 0.14, Paint::Solid(shade));
    c.Ellipse(cx + dir * w * 0.44, y + h * 0.61, w * 0.07, w * 0.07, Paint::Solid(look.skin));
  } else {
    // Front and back views share the hanging arms, but hands and collar are added for the front
    // alone.
    c.Line({cx - w * 0.28, armY}, {cx - w * 0.34, y + h * 0.72}, w * 0.13, Paint::Solid(shade));
    c.Line({cx + w * 0.28, armY}, {cx + w * 0.34, y + h * 0.72}, w * 0.13, Paint::Solid(shade));
    if (view == View::Front) {
      c.Ellipse(cx - w * 0.34, y + h * 0.74, w * 0.07, w * 0.07, Paint::Solid(look.skin));
      c.Ellipse(cx + w * 0.34, y + h * 0.74, w * 0.07, w * 0.07, Paint::Solid(look.skin));
      // Collar.
      c.Polygon({{cx - w * 0.12, y + h * 0.37}, {cx + w * 0.12, y + h * 0.37}, {cx, y + h * 0.47}},
                Paint::Solid(look.trim));
    }
  }
  // Neck and head.
  c.Rect(cx - w * 0.06, headY + headR * 0.7, w * 0.12, h * 0.1, Paint::Solid(Mix(look.skin, Rgb(0), 0.15)));
  // Drawn after the neck, which it hides, and before the head, which then covers its middle and
  // leaves hair at the sides and below.
  if (look.longHair)
    c.RoundRect(cx - headR * 1.15, headY - headR * 0.6, headR * 2.3, headR * 2.6, headR, Paint::Solid(look.hair));
  // The highlight sits up and left of the centre. Its radius of 1.6 has to exceed the distance to
  // the far edge of the head, about 1.48 head radii, or that edge would lie beyond the last stop
  // and stay unpainted.
  c.Ellipse(cx, headY, headR, headR * 1.1,
            Paint::Radial({cx - headR * 0.3, headY - headR * 0.3}, headR * 1.6,
                          {{0, Mix(look.skin, Rgb(0xFFFFFF), 0.25)}, {1, Mix(look.skin, Rgb(0), 0.2)}}));
  // From behind, an ellipse of hair slightly wider than the head covers the face just drawn.
  if (view == View::Back) {
    c.Ellipse(cx, headY - headR * 0.05, headR * 1.02, headR * 1.08, Paint::Solid(look.hair));
  } else {
    // Angles run clockwise on screen, so 1.05 to 1.95 kPi passes over the top of the head. The
    // thickness goes inwards and ends about 0.67 head radii above the centre, clear of the eyes.
    c.Arc(cx, headY, headR * 1.05, headR * 1.12, kPi * 1.05, kPi * 1.95, headR * 0.45, Paint::Solid(look.hair));
    // Moves the single eye of a side view towards where the player looks; the front view places
    // its two eyes itself.
    const double eyeShift = view == View::Left ? -headR * 0.35 : view == View::Right ? headR * 0.35 : 0;
    if (view == View::Front) {
      c.Ellipse(cx - headR * 0.38, headY, headR * 0.12, headR * 0.14, Paint::Solid(Rgb(0x202020)));
      c.Ellipse(cx + headR * 0.38, headY, headR * 0.12, headR * 0.14, Paint::Solid(Rgb(0x202020)));
      // The sweep from 0.3 to kPi - 0.3 passes through the bottom of the ellipse, which makes the
      // mouth a smile.
      c.Arc(cx, headY + headR * 0.2, headR * 0.4, headR * 0.3, 0.3, kPi - 0.3, headR * 0.1,
            Paint::Solid(Rgb(0x8B3A3A)));
    } else {
      c.Ellipse(cx + eyeShift, headY, headR * 0.12, headR * 0.14, Paint::Solid(Rgb(0x202020)));
    }
  }
  // Comes last so that it lies over the hair, in each view: first the brim, then the crown over
  // it, then the band across the crown.
  if (look.hat) {
    c.Ellipse(cx, headY - headR * 0.75, headR * 1.5, headR * 0.3, Paint::Solid(Rgb(0x222222)));
    c.RoundRect(cx - headR * 0.9, headY - headR * 1.6, headR * 1.8, headR * 0.95, 3, Paint::Solid(Rgb(0x2A2A2A)));
    c.Rect(cx - headR * 0.9, headY - headR * 0.9, headR * 1.8, headR * 0.18, Paint::Solid(Rgb(0xA0122A)));
  }
}

// The figure faces front throughout. female changes skin, hair colour and hair length, and dealing
// changes the arms, hands and card; the rest is shared.
void DrawDealer(Canvas& c, double x, double y, double w, double h, bool female, bool dealing) {
  const double cx = x + w / 2;
  const Colour skin = female ? Rgb(0xF1C27D) : Rgb(0xE0AC69);
  const Colour hair = female ? Rgb(0x6D2E1A) : Rgb(0x1E1E1E);
  const double headR = w * 0.17;
  const double headY = y + h * 0.2;
  // White shirt, black vest, red bow tie: a croupier.
  c.RoundRect(cx - w * 0.34, y + h * 0.38, w * 0.68, h * 0.62, w * 0.16, Paint::Solid(Rgb(0xF5F5F5)));
  c.Polygon({{cx - w * 0.34, y + h * 0.45},
             {cx - w * 0.08, y + h * 0.45},
             {cx, y + h * 0.8},
             {cx + w * 0.08, y + h * 0.45},
             {cx + w * 0.34, y + h * 0.45},
             {cx + w * 0.34, y + h},
             {cx - w * 0.34, y + h}},
            Paint::Solid(Rgb(0x151515)));
  // Two triangles touching at (cx, y + h * 0.44) form the bow tie, drawn after the vest to lie
  // over it.
  c.Polygon({{cx - w * 0.1, y + h * 0.4}, {cx, y + h * 0.44}, {cx - w * 0.1, y + h * 0.48}},
            Paint::Solid(Rgb(0xC62828)));
  c.Polygon({{cx + w * 0.1, y + h * 0.4}, {cx, y + h * 0.44}, {cx + w * 0.1, y + h * 0.48}},
            Paint::Solid(Rgb(0xC62828)));
  if (dealing) {
    c.Line({cx - w * 0.3, y + h * 0.5}, {cx - w * 0.1, y + h * 0.78}, w * 0.12, Paint::Solid(Rgb(0xEEEEEE)));
    c.Line({cx + w * 0.3, y + h * 0.5}, {cx + w * 0.36, y + h * 0.72}, w * 0.12, Paint::Solid(Rgb(0xEEEEEE)));
    // Hands follow the sleeves so that they cover the sleeve ends, here and in the idle pose.
    c.Ellipse(cx - w * 0.08, y + h * 0.8, w * 0.07, w * 0.07, Paint::Solid(skin));
    c.Ellipse(cx + w * 0.37, y + h * 0.74, w * 0.07, w * 0.07, Paint::Solid(skin));
    // A card being dealt, held inside the dealer's box: the frames of a
    // dealer picture sit side by side.
    c.RoundRect(cx + w * 0.27, y + h * 0.6, w * 0.16, w * 0.22, 2, Paint::Solid(Rgb(0xFFFFFF)));
    // The card's coloured back, inset by 0.03 of the width at the left and right so that a white
    // border remains.
    c.Rect(cx + w * 0.30, y + h * 0.63, w * 0.1, w * 0.16, Paint::Solid(Rgb(0x1565C0)));
  } else {
    c.Line({cx - w * 0.3, y + h * 0.5}, {cx - w * 0.2, y + h * 0.9}, w * 0.12, Paint::Solid(Rgb(0xEEEEEE)));
    c.Line({cx + w * 0.3, y + h * 0.5}, {cx + w * 0.2, y + h * 0.9}, w * 0.12, Paint::Solid(Rgb(0xEEEEEE)));
    c.Ellipse(cx - w * 0.16, y + h * 0.92, w * 0.07, w * 0.06, Paint::Solid(skin));
    c.Ellipse(cx + w * 0.16, y + h * 0.92, w * 0.07, w * 0.06, Paint::Solid(skin));
  }
  // Bridges the gap between chin and shirt. In a 50 x 72 box the chin ends at 23.9 and the shirt
  // starts at 27.4, while the neck runs from 21.2 to 28.4.
  c.Rect(cx - w * 0.06, headY + headR * 0.8, w * 0.12, h * 0.1, Paint::Solid(Mix(skin, Rgb(0), 0.15)));
  if (female) c.RoundRect(cx - headR * 1.2, headY - headR * 0.8, headR * 2.4, headR * 2.5, headR, Paint::Solid(hair));
  c.Ellipse(cx, headY, headR, headR * 1.12,
            Paint::Radial({cx - headR * 0.3, headY - headR * 0.3}, headR * 1.6,
                          {{0, Mix(skin, Rgb(0xFFFFFF), 0.25)}, {1, Mix(skin, Rgb(0), 0.2)}}));
  // The hair must follow the face, whose ellipse would otherwise cover the part reaching inwards
  // over the forehead.
  c.Arc(cx, headY, headR * 1.05, headR * 1.15, kPi * 1.05, kPi * 1.95, headR * 0.5, Paint::Solid(hair));
  c.Ellipse(cx - headR * 0.38, headY, headR * 0.12, headR * 0.14, Paint::Solid(Rgb(0x202020)));
  c.Ellipse(cx + headR * 0.38, headY, headR * 0.12, headR * 0.14, Paint::Solid(Rgb(0x202020)));
  c.Arc(cx, headY + headR * 0.2, headR * 0.4, headR * 0.3, 0.3, kPi - 0.3, headR * 0.1, Paint::Solid(Rgb(0x8B3A3A)));
}

}  // namespace demo
