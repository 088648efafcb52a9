/*
 * Lists the tables that can be reached from one room by following its arrows, then filters and
 * sorts them for display. Collect builds the rows from the room scripts, and Refresh fills in
 * stakes and taken seats from the component, so it has to run after Collect. Rows and the kind
 * methods only read that list. The pointers Rows returns lead into the list itself and end with
 * the next Collect.
 */
#include "control/table_finder.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <set>
#include <unordered_map>

#include "link/focus_text.h"
#include "link/table_info_line.h"
#include "link/users_line.h"
#include "room/room.h"
#include "room/room_name.h"
#include "room/room_rules.h"

namespace zel::control {
namespace {

// A game's kind, by its game number, as players ask for it.
std::string KindOfGame(std::int32_t gameNo) {
  // The callers' number is the table id divided by 1000: table 3012 is game 3, roulette.
  switch (gameNo) {
    case 2:
    case 19: return "blackjack";
    case 3: return "roulette";
    case 4:
    case 21:
    case 24:
    case 27:
    case 31:
    case 32: return "poker";
    case 5: return "video poker";
    case 1:
    case 18:
    case 53:
    case 54:
    case 55:
    case 56:
    case 59: return "slots";
    default: return "other";
  }
}

// Works byte by byte; the cast to unsigned char is needed because tolower is undefined for
// negative values.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void AddRoomTables(const Room& room, const std::string& script, std::vector<FinderTable>& out) {
  const std::string roomName = zel::room::RoomNameOfScript(script);
  for (const RoomTable& table : room.tables) {
    const RoomGame* game = zel::room::GameOfTable(room.games, table.id);
    // Tables without a game, or of another game kind, get no row.
    if (game == nullptr || (game->kind != GameKindMultiplayer && game->kind != GameKindMachine)) continue;
    FinderTable row;
    row.machine = game->kind == GameKindMachine;
    row.tableId = table.id;
    row.roomScript = script;
    row.roomName = roomName;
    row.name = zel::link::TableFocusText(room, table, TableInfoLine{}, 0, 0).name;
    // Slot and video poker machines alike stand on the slot floor.
    row.kind = row.machine ? "slots" : KindOfGame(table.id / 1000);
    row.seats = static_cast<std::int32_t>(std::count_if(
        room.seats.begin(), room.seats.end(), [&table](const RoomSeat& seat) { return seat.tableId == table.id; }));
    out.push_back(std::move(row));
  }
}

}  // namespace

bool FinderFilter::Matches(const FinderTable& table) const {
  if (!kind.empty()) {
    // "slot" finds the slots as "slots" does.
    const std::string wanted = Lower(kind);
    // The whole name must match, so "poker" does not find "video poker". The table kinds are lower
    // case already.
    if (table.kind != wanted && table.kind != wanted + "s") return false;
  }
  if (favouritesOnly && !table.favourite) return false;
  // Only the table's minimum bet counts, bounds included: stakes 5 to 20 let a table from 10 to
  // 500 through.
  return minStake <= table.minBet && table.minBet <= maxStake;
}

// Reads the rooms breadth first, so the nearest ones come first when kMaxRooms ends the walk.
void TableFinder::Collect(const std::string& firstScript) {
  tables_.clear();
  std::set<std::string> seen{Lower(firstScript)};
  std::deque<std::string> toRead{firstScript};
  std::size_t read = 0;
  while (!toRead.empty() && read < kMaxRooms) {
    const std::string script = toRead.front();
    toRead.pop_front();
    ++read;
    // No devices: the tables, seats and arrows without their pictures.
    zel::room::RoomDevices devices;
    devices.logDiagnostics = false;
    const Room room = zel::room::LoadRoom(script.c_str(), devices);
    AddRoomTables(room, script, tables_);
    for (const RoomNavigator& navigator : room.navigators) {
      // A script is marked when queued, not when read, so two rooms leading to the same third
      // queue it once and arrows back end there. Only the mark is in lower case; the script is
      // loaded as the arrow spells it.
      if (!navigator.target.empty() && seen.insert(Lower(navigator.target)).second) toRead.push_back(navigator.target);
    }
  }
}

// Ids with a tab between them and none at the ends; empty when there are no tables other than
// machines.
std::string TableFinder::RegistrationText() const {
  std::string text;
  for (const FinderTable& table : tables_) {
    if (table.machine) continue;
    if (!text.empty()) text += '\t';
    text += std::to_string(table.tableId);
  }
  return text;
}

// One component call for the users, one per table for the stakes (the
// component answers those from memory).
void TableFinder::Refresh(CKxComm& comm) {
  const std::string users = comm.GetUsers(RegistrationText().c_str());
  for (FinderTable& table : tables_) {
    const TableInfoLine info = ScanTableInfoLine(comm.GetTableInfo(std::to_string(table.tableId).c_str()));
    table.minBet = info.first;
    table.maxBet = info.second;
    // Reset because the users are counted anew below; otherwise a second Refresh would add to the
    // first.
    table.taken = 0;
  }
  std::unordered_map<std::int32_t, std::size_t> byId;
  for (std::size_t i = 0; i < tables_.size(); ++i) byId.emplace(tables_[i].tableId, i);
  // One users line per seated player; a table the room does not know is skipped.
  std::size_t pos = 0;
  while (pos < users.size()) {
    // Without a final line break find gives npos, and min turns it into the end of the text.
    const std::size_t end = std::min(users.find('\n', pos), users.size());
    const zel::link::UsersLine line = zel::link::ScanUsersLine(std::string_view(users).substr(pos, end - pos));
    if (line.fieldsRead >= 2) {
      const auto found = byId.find(line.tableId);
      if (found != byId.end()) {
        FinderTable& table = tables_[found->second];
        // Held at the seat count, so the free seats that Rows computes cannot fall below 0.
        if (table.taken < table.seats) ++table.taken;
      }
    }
    pos = end + 1;
  }
}

std::vector<std::string> TableFinder::Kinds() const {
  std::set<std::string> kinds;
  for (const FinderTable& table : tables_) kinds.insert(table.kind);
  return {kinds.begin(), kinds.end()};
}

std::string TableFinder::NextKind(const std::string& kind, int step) const {
  // The empty string stands first and means no filter on the kind.
  std::vector<std::string> cycle{std::string()};
  for (std::string& k : Kinds()) cycle.push_back(std::move(k));
  const auto count = static_cast<std::ptrdiff_t>(cycle.size());
  // A kind typed elsewhere that no table has counts as "every kind".
  const auto found = std::find(cycle.begin(), cycle.end(), Lower(kind));
  const std::ptrdiff_t at = found == cycle.end() ? 0 : found - cycle.begin();
  // Only the sign of the step counts, and 0 goes forward. The added count keeps the index from
  // being negative: with three entries, one step back from 0 gives -1, then 2, the last kind.
  return cycle[static_cast<std::size_t>(((at + (step < 0 ? -1 : 1)) % count + count) % count)];
}

std::vector<const FinderTable*> TableFinder::Rows() const {
  std::vector<const FinderTable*> rows;
  for (const FinderTable& table : tables_) {
    if (filter_.Matches(table)) rows.push_back(&table);
  }
  std::stable_sort(rows.begin(), rows.end(), [](const FinderTable* a, const FinderTable* b) {
    // Machines go last. Before them, and among themselves, tables with more free seats lead, then
    // the lower minimum bet, then the lower id: 3 free at 10 comes before 1 free at 5.
    if (a->machine != b->machine) return b->machine;
    const std::int32_t freeA = a->seats - a->taken, freeB = b->seats - b->taken;
    if (freeA != freeB) return freeA > freeB;
    if (a->minBet != b->minBet) return a->minBet < b->minBet;
    return a->tableId < b->tableId;
  });
  return rows;
}

}  // namespace zel::control
