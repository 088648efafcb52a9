// People of the demo casino: players (numbered characters) and dealers.
#pragma once

#include "demo/generator/canvas.h"

namespace demo {

struct Look {
  Colour skin, hair, shirt, trim;
  bool longHair = false;
  bool hat = false;
};

// The look of player number n (1-based); eight distinct looks, repeating.
Look PlayerLook(int n);

enum class View { Back, Left, Right, Front };

// A seated player in the box (x, y, w, h).
void DrawPlayer(Canvas& c, double x, double y, double w, double h, const Look& look, View view);
// A dealer seen from the front, upper body, in the box; `dealing` raises the hands with cards.
void DrawDealer(Canvas& c, double x, double y, double w, double h, bool female, bool dealing);

}  // namespace demo
