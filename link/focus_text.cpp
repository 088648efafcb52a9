/*
 * Turns the state of a table, seat, arrow, room or dialog button into the two texts announced for
 * it. Each function picks message ids, has the catalogue supply the patterns and fills them with
 * the caller's values. Nothing is kept between calls, so a caller asks again whenever the seats or
 * amounts change.
 */
#include "link/focus_text.h"

#include "platform/text/messages.h"
#include "platform/text/safe_format.h"
#include "room/lobby_texts.h"
#include "room/room_rules.h"

namespace zel::link {
namespace {

std::string Message(unsigned id) { return zel::text::MessageText(static_cast<int>(id)); }

}  // namespace

FocusText TableFocusText(const Room& room, const RoomTable& table, const TableInfoLine& info, int taken, int seats) {
  using namespace zel::room;
  std::string game = table.label;
  const std::int32_t defaultName = DefaultGameNameOfTable(table.id);
  // A label from the room wins over the catalogue name; a negative default number means there is
  // none, and the name then stays empty.
  if (game.empty() && defaultName >= 0) game = zel::text::MessageText(defaultName);
  const RoomGame* slot = GameOfTable(room.games, table.id);
  // A table id without a game slot is worded as a table, not as a machine.
  const bool machine = slot != nullptr && slot->kind == GameKindMachine;
  FocusText out;
  // The announced number is the last three digits of the id: table 12034 is called 34.
  out.name = zel::text::SafeFormat(Message(machine ? kMsgFocusMachine : kMsgFocusTable), game, table.id % 1000);
  // An info line that could not be read keeps id 0, so it does not match a table with another id
  // and its zero amounts are not announced.
  const bool known = info.id == table.id;
  if (seats > 0 && known) {
    out.description = zel::text::SafeFormat(Message(kMsgFocusSeatsAndBets), taken, seats, FormatAmount(info.first),
                                            FormatAmount(info.second));
  } else if (seats > 0) {
    out.description = zel::text::SafeFormat(Message(kMsgFocusSeats), taken, seats);
  } else if (known) {
    out.description =
        zel::text::SafeFormat(Message(kMsgFocusBets), FormatAmount(info.first), FormatAmount(info.second));
  }
  return out;
}

FocusText NavigatorFocusText(const std::string& roomName) {
  return {zel::text::SafeFormat(Message(kMsgFocusNavigator), roomName), Message(kMsgFocusNavigatorDescription)};
}

FocusText RoomEnteredText(const std::string& roomName) {
  return {zel::text::SafeFormat(Message(kMsgFocusRoomEntered), roomName), Message(kMsgFocusRoomEnteredDescription)};
}

FocusText SeatFocusText(std::int32_t seatNo, const std::string* userName, const std::string& tableName) {
  FocusText out;
  out.name = userName == nullptr ? zel::text::SafeFormat(Message(kMsgFocusSeatFree), seatNo)
                                 : zel::text::SafeFormat(Message(kMsgFocusSeatTaken), seatNo, *userName);
  out.description = tableName;
  return out;
}

FocusText ButtonFocusText(int index) {
  if (index < 0 || index > 2) return {};
  const auto i = static_cast<unsigned>(index);
  // Index 1 takes messages 710 and 713. The range check above matters because index 3 would read
  // 712, a description, as a name.
  return {Message(kMsgFocusButtonNames + i), Message(kMsgFocusButtonDescriptions + i)};
}

}  // namespace zel::link
