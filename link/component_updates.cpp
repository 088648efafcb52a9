#include "link/component_updates.h"

#include <cstdint>
#include <string>

#include "link/jackpot_line.h"
#include "link/line_scan.h"
#include "link/users_line.h"

namespace zel::link {
namespace {

bool IsLineBreakOrTab(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// Position of the first byte at or after `from` that is not a tab, line feed or carriage return.
std::size_t SkipBreaks(std::string_view text, std::size_t from) {
  while (from < text.size() && IsLineBreakOrTab(text[from])) ++from;
  return from;
}

}  // namespace

void ClearNamedTables(Room& room, RoomLookup& lookup, std::string_view tableList) {
  // The list arrives as a C string: it ends at a NUL. Found once, not per id.
  const std::string_view list = tableList.substr(0, tableList.find('\0'));
  // A number's leading white space may run past its field (a tab is white
  // space too). `readAt` is where the last read found its first non-space
  // byte: a field starting at or before it would skip to the same byte and
  // read the same id again, which clears nothing new, so each byte is looked
  // at a bounded number of times and a long list costs its length.
  constexpr std::size_t kNotYet = std::string_view::npos;
  std::size_t readAt = kNotYet;
  std::size_t pos = 0;
  while (pos < list.size()) {
    while (pos < list.size() && list[pos] == '\t') ++pos;
    if (readAt == kNotYet || pos > readAt) {
      readAt = pos;
      while (readAt < list.size() && IsScanSpace(list[readAt])) ++readAt;
      const std::int32_t id = LeadingInt(list.substr(readAt));
      for (std::size_t seat : lookup.SeatsOf(room.tables, room.seats, id)) {
        room.seats[seat].value = -1;
        room.seats[seat].status = 'N';
        room.seats[seat].userName.clear();
      }
    }
    const std::size_t tab = list.find('\t', pos);
    pos = tab == std::string_view::npos ? list.size() : tab;
  }
}

void ApplyUsersText(Room& room, RoomLookup& lookup, std::string_view users) {
  std::size_t pos = SkipBreaks(users, 0);
  while (pos < users.size()) {
    const UsersLine line = ScanUsersLine(users.substr(pos));
    if (lookup.FirstTable(room.tables, room.seats, line.tableId) != RoomLookup::kNone) {
      const std::size_t seat = lookup.FirstSeat(room.tables, room.seats, line.tableId, line.seatNo);
      if (seat != RoomLookup::kNone) {
        room.seats[seat].status = line.status;
        room.seats[seat].value = line.value;
        room.seats[seat].userName = line.userName;
      }
    }
    const std::size_t lineFeed = users.find('\n', pos);
    if (lineFeed == std::string_view::npos) break;
    pos = SkipBreaks(users, lineFeed);
  }
}

void ApplyJackpotLines(Room& room, std::string_view lines) {
  std::size_t pos = 0;
  while (pos < lines.size()) {
    pos = SkipBreaks(lines, pos);
    if (const auto line = ScanJackpotLine(lines.substr(pos))) {
      for (RoomJackpot& jackpot : room.jackpots) {
        CJackpotMeter* meter = jackpot.meter.get();
        if (jackpot.id != line->id || meter == nullptr) continue;
        const std::int32_t old = meter->target;
        meter->target = line->amount;
        if (old == 0) {
          // A fresh meter starts at most 100 below its first amount. Computed
          // wide so an amount near the 32-bit minimum cannot overflow.
          const std::int64_t start = std::int64_t{line->amount} - 100;
          if (start > meter->shown) meter->shown = static_cast<std::int32_t>(start);
        }
        if (meter->shown > line->amount) meter->shown = line->amount;
      }
    }
    const std::size_t lineFeed = lines.find('\n', pos);
    if (lineFeed == std::string_view::npos) break;
    pos = lineFeed;
  }
}

}  // namespace zel::link
