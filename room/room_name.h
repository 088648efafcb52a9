// The name a room goes by when something points at it: the `const RoomName`
// of its script, else the script's file name without folder and extension.
#pragma once

#include <string>
#include <string_view>

namespace zel::room {

// Reads only the script at `path` itself (no includes, no notice when it
// cannot be read) for `const RoomName : "..."`.
std::string RoomNameOfScript(std::string_view path);

}  // namespace zel::room
