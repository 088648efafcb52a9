// The texture half of a jackpot meter's draw, apart so that it can be
// measured on its own: the scrolled pattern into the work texture, its alpha
// cleared, then the glyph windows cut into that alpha.
#pragma once

#include "room/jackpot_meter.h"

namespace zel::render {

// False (and nothing touched) when the meter is not ready or has no pixels.
bool ComposeJackpotWindows(CJackpotMeter& meter);

}  // namespace zel::render
