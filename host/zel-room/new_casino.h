// zel-room new DIR: a casino of one room to start from, which checks clean.
#pragma once

#include <string>

namespace zel::room_tool {

// Writes DIR/scripts/room.dsc, DIR/data/casino.txt and the pictures they
// name (drawn here). False, with `why`, when a file cannot be written or
// DIR already holds a room script.
bool WriteNewCasino(const std::string& dir, std::string& why);

}  // namespace zel::room_tool
