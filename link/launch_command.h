// The command text a game launch writes for the host: "/TABLE:%d /SEAT:%d"
// for a table and seat, "/SUBTYPE:%d" for a machine game, or empty.
#pragma once

#include <cstdint>
#include <string>

#include "room/room_records.h"

namespace zel::link {

// `game` is the table's game slot (null when its id has none); `subtype`
// comes from the component's table info. A machine game without a subtype
// takes the seat number as one, or else one of its subtypes by the tick count.
[[nodiscard]] std::string LaunchCommand(const RoomGame* game, std::int32_t subtype, std::int32_t tableId,
                                        std::int32_t seat);

}  // namespace zel::link
