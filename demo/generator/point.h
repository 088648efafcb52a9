// A point of a picture or of the lobby's frame, in pixels (fractions allowed).
#pragma once

namespace demo {

struct Pt {
  double x = 0, y = 0;
};

}  // namespace demo
