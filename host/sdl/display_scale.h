// The window's scale when none is asked for: from the display's DPI (96 is
// one window pixel per lobby pixel), one of 1, 1.5, 2, 3, and never so large
// that the window no longer fits the display's usable area.
#pragma once

namespace zel::host {

double ScaleForDisplay(int displayIndex, int lobbyWidth, int lobbyHeight);

// The choice itself, for a display of `dpi` whose usable area is `usableWidth`
// x `usableHeight` (0 x 0: unknown, any size fits).
double ChooseScale(double dpi, int usableWidth, int usableHeight, int lobbyWidth, int lobbyHeight);

}  // namespace zel::host
