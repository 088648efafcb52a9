#include <cstdint>
#include <string>
#include <string_view>

#include "control/zel_ctrl.h"
#include "link/jackpot_line.h"
#include "link/line_scan.h"
#include "link/users_line.h"

namespace {

// The server link's trace lines go to a sink that keeps nothing.
void Trace(std::string_view, std::string_view = {}) {}

bool IsLineBreakOrTab(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// Position of the first byte at or after `from` that is not a tab, line feed or carriage return.
std::size_t SkipBreaks(std::string_view text, std::size_t from) {
  while (from < text.size() && IsLineBreakOrTab(text[from])) ++from;
  return from;
}

}  // namespace

void CZELCtrl::OnTablesUpdatedKxComm(const char* tableList) {
  const char* const list = tableList != nullptr ? tableList : "";
  const std::string_view tables(list);
  Trace("OnTablesUpdatedKxComm, Table List:%s\n", tables);

  // Clearing pass: every id named loses its users, even one the users text
  // does not mention again. A trailing tab reads one more id, 0.
  std::size_t pos = 0;
  while (pos < tables.size()) {
    while (pos < tables.size() && tables[pos] == '\t') ++pos;
    const std::int32_t id = zel::link::LeadingInt(tables.substr(pos));
    for (std::size_t seat : m_roomLookup.SeatsOf(m_tables, m_seats, id)) {
      m_seats[seat].value = -1;
      m_seats[seat].status = 'N';
      m_seats[seat].userName.clear();
    }
    const std::size_t tab = tables.find('\t', pos);
    pos = tab == std::string_view::npos ? tables.size() : tab;
  }

  const std::string users = m_comm.GetUsers(list);
  Trace("Users list:%s\n", users);
  Trace("SysFreeString\n");

  const std::string_view text(users);
  pos = SkipBreaks(text, 0);
  while (pos < text.size()) {
    const zel::link::UsersLine line = zel::link::ScanUsersLine(text.substr(pos));
    if (m_roomLookup.FirstTable(m_tables, m_seats, line.tableId) != RoomLookup::kNone) {
      const std::size_t seat = m_roomLookup.FirstSeat(m_tables, m_seats, line.tableId, line.seatNo);
      if (seat != RoomLookup::kNone) {
        m_seats[seat].status = line.status;
        m_seats[seat].value = line.value;
        m_seats[seat].userName = line.userName;
      }
    }
    const std::size_t lineFeed = text.find('\n', pos);
    if (lineFeed == std::string_view::npos) break;
    pos = SkipBreaks(text, lineFeed);
  }

  RequestHostRepaint();
}

void CZELCtrl::OnJackpotsUpdatedKxComm(const char* jackpotLines) {
  if (jackpotLines == nullptr || *jackpotLines == '\0') return;
  const std::string_view text(jackpotLines);
  std::size_t pos = 0;
  while (pos < text.size()) {
    pos = SkipBreaks(text, pos);
    if (const auto line = zel::link::ScanJackpotLine(text.substr(pos))) {
      for (RoomJackpot& jackpot : m_jackpots) {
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
    const std::size_t lineFeed = text.find('\n', pos);
    if (lineFeed == std::string_view::npos) break;
    pos = lineFeed;
  }
}
