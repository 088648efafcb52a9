// The lobby's size in pixels, and the part of it the renderer's drawing unit
// covers (the bottom rows stay the background's).
#pragma once

namespace zel {

inline constexpr int kLobbyWidth = 800;
inline constexpr int kLobbyHeight = 465;
inline constexpr int kDrawingHeight = 460;

}  // namespace zel
