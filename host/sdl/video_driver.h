// Whether zel-lobby can show anything: SDL falls back to drivers that draw
// into memory (offscreen, dummy) when no display answers, and a lobby no one
// sees would run until killed. Those drivers are taken only when asked for
// by name (SDL_VIDEODRIVER).
#pragma once

namespace zel::host {

inline constexpr const char* kHeadlessHint =
    "Play the lobby headless instead: zel-session --root DIR SESSION (see README).\n";

// Before SDL starts: a display is named, or a driver is asked for by name.
bool DisplayLooksUsable();
// Before SDL starts: lets SDL try only the drivers of the displays named,
// so it neither probes for others (which print their own complaints) nor
// falls back to one that shows nothing. SDL_VIDEODRIVER still wins.
void ChooseVideoDrivers();
// After SDL_Init: the chosen driver shows windows, or was asked for by name.
bool VideoDriverShowsWindows();
// After SDL_Init: the driver draws into memory only (asked for by name), so
// nobody can see a window or answer what it shows.
bool VideoDriverIsInvisible();

}  // namespace zel::host
