// The text of the indication popup for a table: its name (the script's label,
// or its game's default name) and, when the component knows the table, its
// kind, number and two amounts (message 619).
#pragma once

#include <string>

#include "link/table_info_line.h"
#include "room/room.h"

namespace zel::link {

[[nodiscard]] std::string IndicationText(const Room& room, const RoomTable& table, const TableInfoLine& info);

}  // namespace zel::link
