// The table finder's panel over the floor: a title, the filter, and a line per
// table (game, room, stakes, seats taken of total), the selected one marked.
#pragma once

#include "platform/gy/gy.h"
#include "render/interaction_state.h"

namespace zel::render {

inline constexpr int kFinderLeft = 60, kFinderTop = 30, kFinderWidth = 680, kFinderHeight = 400;
inline constexpr int kFinderRowsTop = kFinderTop + 62, kFinderRowHeight = 22;
inline constexpr int kFinderVisibleRows = 14;

// The first row shown: the selected row stays in view.
int FinderFirstVisibleRow(const FinderView& view);
// The row under the point, or -1.
int FinderRowAt(const FinderView& view, int x, int y);
// The rectangle of row `index` on screen (empty when it is not in view).
GyRect FinderRowArea(const FinderView& view, int index);

void DrawFinder(CGyViewport* viewport, const FinderView& view);
// The room's button that opens the finder: gold, with the catalogue's label.
inline constexpr int kFinderButtonWidth = 130, kFinderButtonHeight = 26;
void DrawFinderButton(CGyViewport* viewport, const FinderButton& button);

}  // namespace zel::render
