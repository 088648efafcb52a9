// What the keyboard focus announces about an item: a short name and a longer
// description, built from the room and the live data through the message
// catalogue (messages 700 to 717), so each language words them its own way.
#pragma once

#include <cstdint>
#include <string>

#include "link/table_info_line.h"
#include "room/room.h"

namespace zel::link {

inline constexpr unsigned kMsgFocusTable = 700;
inline constexpr unsigned kMsgFocusMachine = 701;
inline constexpr unsigned kMsgFocusSeatsAndBets = 702;
inline constexpr unsigned kMsgFocusBets = 703;
inline constexpr unsigned kMsgFocusSeats = 704;
inline constexpr unsigned kMsgFocusSeatFree = 705;
inline constexpr unsigned kMsgFocusSeatTaken = 706;
inline constexpr unsigned kMsgFocusNavigator = 707;
inline constexpr unsigned kMsgFocusNavigatorDescription = 708;
// Buttons 0, 1 and 2 of the table dialog, then their descriptions.
inline constexpr unsigned kMsgFocusButtonNames = 709;
inline constexpr unsigned kMsgFocusButtonDescriptions = 712;
inline constexpr unsigned kMsgDialogTitle = 715;
inline constexpr unsigned kMsgFocusRoomEntered = 716;
inline constexpr unsigned kMsgFocusRoomEnteredDescription = 717;

struct FocusText {
  std::string name;
  std::string description;
};

// A table or machine table: its game's name (label or default name) and
// number; the description gives the seats when `seats` > 0 (a table with a
// seat choice) and the amounts when the component knows the table.
[[nodiscard]] FocusText TableFocusText(const Room& room, const RoomTable& table, const TableInfoLine& info, int taken,
                                       int seats);
// A navigation arrow to the room called `roomName`.
[[nodiscard]] FocusText NavigatorFocusText(const std::string& roomName);
// The room called `roomName`, just entered by the keyboard.
[[nodiscard]] FocusText RoomEnteredText(const std::string& roomName);
// Seat `seatNo` of the dialog's table, free when `userName` is null; the
// description is the table's name.
[[nodiscard]] FocusText SeatFocusText(std::int32_t seatNo, const std::string* userName, const std::string& tableName);
// Dialog button 0 (play alone), 1 (watch) or 2 (casino floor).
[[nodiscard]] FocusText ButtonFocusText(int index);

}  // namespace zel::link
