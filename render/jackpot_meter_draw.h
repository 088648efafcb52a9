// Drawing a jackpot meter: the glyph windows are cut into the alpha of a work
// texture that holds the scrolled pattern, and face and work texture are
// drawn as two textured quads on the meter's panel.
#pragma once

#include <vector>

#include "room/jackpot_meter.h"
#include "script/value_forms.h"

namespace zel::render {

// The texture half of the draw, apart so that it can be measured on its own:
// the scrolled pattern into the work texture, its alpha cleared, then the
// glyph windows cut into that alpha. False (and nothing touched) when the
// meter is not ready or has no pixels.
bool ComposeJackpotWindows(const CJackpotMeter& meter);

// Whether the meter's work texture holds what ComposeJackpotWindows would
// compose now: it was composed for the same amount, roll and scroll and has
// not changed since.
bool JackpotWindowsCurrent(const CJackpotMeter& meter);

// Composes the windows (unless `compose` is false: they are as composed
// last) and draws face and windows through the viewport's camera onto the
// panel given by the first four corners.
void DrawJackpotMeter(CGyViewport* viewport, const CJackpotMeter& meter, const std::vector<Vec3>& corners,
                      bool compose = true);

}  // namespace zel::render
