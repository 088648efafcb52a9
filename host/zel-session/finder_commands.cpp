// The session commands of the table finder, favourite tables and seat alerts.
//
//   finder open                     opens the finder (as the find-table key does)
//   finder close                    closes it
//   finder filter kind KIND         only tables of a game kind: blackjack, poker, roulette, ...
//   finder filter stakes MIN MAX    only tables whose minimum bet lies in MIN..MAX (whole units)
//   finder filter favourites        only the player's favourite tables
//   finder filter none              every table again
//   finder choose N                 chooses row N (from 1) as a click on it does
//   alert ID                        tell me when a seat frees at the full table ID of the room
//   alert time SECONDS              alerts asked from now on end after SECONDS (1 to 86400; default 600)
//   favourite add|remove ID         stars a table or takes its star away (kept in
//                                   ZEL_FAVOURITES or the user's configuration folder)
//
// Trace records:
//   {"finder":"open"|"close"|"filter","open":B,"rows":N,"tables":"ID ID ..."}  the rows after it
//   {"finder":"choose","row":N,"table":ID,"done":B}                           done: the table was found
//   {"favourite":ID,"on":B,"changed":B}                                       after `favourite`
//   {"alert":ID,"watching":B}       false: no such table with a seat choice, or a seat is free
//   {"alertTime":SECONDS}                                                     after `alert time`
//   {"event":"SeatFree","table":ID,"seat":N,"text":..}                        the alert fired
#include <charconv>
#include <limits>
#include <string>

#include "host/zel-session/session.h"

namespace zel::session {
namespace {

bool Number(const std::string& text, std::int32_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

void TraceRows(Session& s, const char* what) {
  const zel::render::FinderView& view = s.ctrl->interaction().finder;
  std::string tables;
  for (const zel::render::FinderRow& row : view.rows) {
    if (!tables.empty()) tables += ' ';
    tables += std::to_string(row.tableId);
  }
  s.trace.Write(TraceFields()
                    .Str("finder", what)
                    .Bool("open", view.open)
                    .Int("rows", static_cast<long long>(view.rows.size()))
                    .Str("tables", tables));
}

bool Filter(Session& s, const SessionLine& line) {
  zel::control::FinderFilter filter;
  const auto& f = line.fields;
  if (f.size() == 2 && f[1] == "none") {
  } else if (f.size() == 2 && f[1] == "favourites") {
    filter.favouritesOnly = true;
  } else if (f.size() == 3 && f[1] == "kind" && !f[2].empty()) {
    filter.kind = f[2];
  } else if (f.size() == 4 && f[1] == "stakes") {
    std::int32_t low = 0, high = 0;
    constexpr std::int32_t kMaxUnits = std::numeric_limits<std::int32_t>::max() / 100;
    if (!Number(f[2], low) || !Number(f[3], high) || low < 0 || high < low || high > kMaxUnits) return false;
    filter.minStake = low * 100;
    filter.maxStake = high * 100;
  } else {
    return false;
  }
  s.ctrl->SetFinderFilter(filter);
  TraceRows(s, "filter");
  return true;
}

bool Finder(Session& s, const SessionLine& line) {
  if (line.fields.empty() || !s.ctrl) return false;
  const std::string& what = line.fields[0];
  if (what == "open" && line.fields.size() == 1) {
    (void)s.ctrl->OpenFinder();
    TraceRows(s, "open");
    return true;
  }
  if (what == "close" && line.fields.size() == 1) {
    s.ctrl->CloseFinder();
    TraceRows(s, "close");
    return true;
  }
  if (what == "filter") return Filter(s, line);
  std::int32_t row = 0;
  if (what == "choose" && line.fields.size() == 2 && Number(line.fields[1], row) && row >= 1) {
    const auto& rows = s.ctrl->interaction().finder.rows;
    const std::int32_t table = static_cast<std::size_t>(row) <= rows.size() ? rows[row - 1].tableId : 0;
    const bool done = s.ctrl->ChooseFinderRow(row - 1);
    s.trace.Write(TraceFields().Str("finder", "choose").Int("row", row).Int("table", table).Bool("done", done));
    return true;
  }
  return false;
}

bool Favourite(Session& s, const SessionLine& line) {
  std::int32_t table = 0;
  if (!s.ctrl || line.fields.size() != 2 || (line.fields[0] != "add" && line.fields[0] != "remove") ||
      !Number(line.fields[1], table)) {
    return false;
  }
  const bool changed = s.ctrl->SetFavourite(table, line.fields[0] == "add");
  s.trace.Write(TraceFields().Int("favourite", table).Bool("on", s.ctrl->IsFavourite(table)).Bool("changed", changed));
  return true;
}

bool Alert(Session& s, const SessionLine& line) {
  std::int32_t table = 0, seconds = 0;
  constexpr std::int32_t kMaxSeconds = 86400;
  if (s.ctrl && line.fields.size() == 2 && line.fields[0] == "time" && Number(line.fields[1], seconds) &&
      seconds >= 1 && seconds <= kMaxSeconds) {
    s.ctrl->SetSeatAlertTime(static_cast<std::uint32_t>(seconds) * 1000u);
    s.trace.Write(TraceFields().Int("alertTime", seconds));
    return true;
  }
  if (!s.ctrl || line.fields.size() != 1 || !Number(line.fields[0], table)) return false;
  s.trace.Write(TraceFields().Int("alert", table).Bool("watching", s.ctrl->WatchForSeat(table)));
  return true;
}

[[maybe_unused]] const bool registered =
    RegisterCommand("finder", &Finder) && RegisterCommand("favourite", &Favourite) && RegisterCommand("alert", &Alert);

}  // namespace
}  // namespace zel::session
