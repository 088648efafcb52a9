// What the communications component's texts change in a room: the users
// seated at its tables and the amounts of its jackpot meters.
#pragma once

#include <string_view>

#include "link/room_lookup.h"
#include "room/room.h"

namespace zel::link {

// Every table id of a table list loses its users, also one that the users
// text does not mention again. A trailing tab reads one more id, 0.
void ClearNamedTables(Room& room, RoomLookup& lookup, std::string_view tableList);

// Seats the users of a users text, one line per user; lines for tables or
// seats the room does not have change nothing.
void ApplyUsersText(Room& room, RoomLookup& lookup, std::string_view users);

// Sets the targets of the meters named by jackpot lines; a meter's count runs
// towards its target on every tick.
void ApplyJackpotLines(Room& room, std::string_view lines);

}  // namespace zel::link
