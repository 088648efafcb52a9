// Game slots, tables and seats, and the registration text that reads them.
#include <algorithm>
#include <string>

#include "room/definition_schema.h"
#include "room/room_reading.h"
#include "room/room_rules.h"

namespace zel::room {

void ReadGames(const CScript& script, std::array<RoomGame, kGameSlotCount>& games) {
  for (const std::string& name : ConstItems(script, "Games")) {
    const std::vector<std::string> items = ConstItems(script, name);
    const std::int32_t number = ParseDecimal(Item(items, 0));
    if (number < 0 || number >= kGameSlotCount) continue;
    RoomGame& game = games[static_cast<std::size_t>(number)];
    const std::string& kindText = Item(items, 2);
    if (CompareNoCase(kindText, "Multiplayer") == 0) {
      game.kind = GameKindMultiplayer;
    } else if (CompareNoCase(kindText, "Machine") == 0) {
      game.kind = GameKindMachine;
    }
    for (std::size_t k = 3; k < items.size(); ++k) game.numbers.push_back(ParseDecimal(items[k]));
  }
}

void ReadTables(const CScript& script, const std::array<RoomGame, kGameSlotCount>& games,
                std::vector<RoomTable>& tables) {
  const std::vector<std::string> names = ConstItems(script, kTable.listedIn);
  tables.reserve(tables.size() + names.size());
  for (const std::string& name : names) {
    const std::vector<std::string> items = ConstItems(script, name);
    RoomTable table;
    table.id = ParseDecimal(Item(items, At(kTable, "id")));
    // A table whose game number has no slot is kept as a game of kind 0.
    const bool machine = KindOfTable(games, table.id) == GameKindMachine;
    constexpr std::size_t kFrame = At(kTable, "dealer frame");  // a Machine table's subtype
    constexpr std::size_t kDealer = At(kTable, "dealer");       // a Machine table's label
    constexpr std::size_t kDepth = At(kTable, "depth");
    if (items.size() > kFrame) {
      (machine ? table.subtype : table.dealerFrame) = ParseDecimal(items[kFrame]);
    }
    if (items.size() > kDepth) table.depth = ParseDecimal(items[kDepth]);
    const Vect2 hit = Vect2Of(script, Item(items, At(kTable, "area")));
    const Vect2 size = Vect2Of(script, Item(items, At(kTable, "size")));
    table.hitX = hit.x;
    table.hitY = hit.y;
    table.hitWidth = size.x;
    table.hitHeight = size.y;
    if (items.size() > kDealer) {
      if (machine) {
        table.label = items[kDealer];
      } else {
        const Vect2 dealer = Vect2Of(script, items[kDealer]);
        table.dealerX = dealer.x;
        table.dealerY = dealer.y;
      }
    }
    tables.push_back(std::move(table));
  }
}

void ReadSeats(const CScript& script, std::vector<RoomSeat>& seats) {
  const std::vector<std::string> names = ConstItems(script, kSeat.listedIn);
  const std::size_t firstNew = seats.size();
  seats.reserve(seats.size() + names.size());
  for (const std::string& name : names) {
    const std::vector<std::string> items = ConstItems(script, name);
    RoomSeat seat;
    if (items.size() > At(kSeat, "depth")) seat.depth = ParseDecimal(items[At(kSeat, "depth")]);
    seat.tableId = ParseDecimal(Item(items, At(kSeat, "table")));
    seat.seatNo = ParseDecimal(Item(items, At(kSeat, "seat")));
    seat.frame = ParseDecimal(Item(items, At(kSeat, "frame")));
    const Vect2 at = Vect2Of(script, Item(items, At(kSeat, "position")));
    const Vect2 size = Vect2Of(script, Item(items, At(kSeat, "size")));
    seat.x = at.x;
    seat.y = at.y;
    seat.width = size.x;
    seat.height = size.y;
    seats.push_back(std::move(seat));
  }
  // Each seat goes before the first one lower on the floor, so equal y keeps
  // definition order. Inserting one by one would move the array's tail for
  // every seat; a stable sort of the new seats merged after the old ones gives
  // the same order in n log n.
  const auto byY = [](const RoomSeat& a, const RoomSeat& b) { return a.y < b.y; };
  const auto middle = seats.begin() + static_cast<std::ptrdiff_t>(firstNew);
  std::stable_sort(middle, seats.end(), byY);
  std::inplace_merge(seats.begin(), middle, seats.end(), byY);
}

std::string RegistrationText(const Room& room) {
  std::string text;
  for (const RoomTable& table : room.tables) {
    if (KindOfTable(room.games, table.id) != GameKindMultiplayer) continue;
    if (!text.empty()) text += '\t';
    text += std::to_string(table.id);
  }
  return text;
}

}  // namespace zel::room
