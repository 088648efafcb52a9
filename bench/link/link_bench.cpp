// The component's texts at 1, 4 and 16 MiB through the room changes they make:
// a table list of ids, a table list of blanks and tabs, a users text and
// jackpot lines, and one table info answer. Time per byte should stay flat.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "link/component_updates.h"
#include "link/table_info_line.h"

using zel::Room;
using zel::RoomLookup;
using zel::RoomSeat;
using zel::RoomTable;
using zel::ScanTableInfoLine;

namespace {

std::string Repeated(const std::string& unit, std::size_t bytes) {
  std::string out;
  out.reserve(bytes + unit.size());
  while (out.size() < bytes) out += unit;
  return out;
}

// Ten tables of seven seats; the texts name the first one.
Room SmallRoom() {
  Room room;
  for (int t = 0; t < 10; ++t) {
    RoomTable table;
    table.id = 2001 + t;
    room.tables.push_back(table);
    for (int s = 1; s <= 7; ++s) {
      RoomSeat seat;
      seat.tableId = table.id;
      seat.seatNo = s;
      room.seats.push_back(seat);
    }
  }
  return room;
}

template <typename Apply>
void Run(benchmark::State& state, const std::string& unit, Apply apply) {
  const std::string text = Repeated(unit, static_cast<std::size_t>(state.range(0)) << 20);
  Room room = SmallRoom();
  RoomLookup lookup;
  for (auto _ : state) apply(room, lookup, text);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}

void TableListOfIds(benchmark::State& state) {
  Run(state, "2001\t", [](Room& r, RoomLookup& l, const std::string& t) { zel::link::ClearNamedTables(r, l, t); });
}
void TableListOfBlanks(benchmark::State& state) {
  Run(state, " \t", [](Room& r, RoomLookup& l, const std::string& t) { zel::link::ClearNamedTables(r, l, t); });
}
void UsersText(benchmark::State& state) {
  Run(state, "2001\t3\tS\tAnn\t2\n",
      [](Room& r, RoomLookup& l, const std::string& t) { zel::link::ApplyUsersText(r, l, t); });
}
void JackpotText(benchmark::State& state) {
  Run(state, "1\t500\n", [](Room& r, RoomLookup&, const std::string& t) { zel::link::ApplyJackpotLines(r, t); });
}
void TableInfoText(benchmark::State& state) {
  Run(state, " \t\n", [](Room&, RoomLookup&, const std::string& t) {
    benchmark::DoNotOptimize(ScanTableInfoLine("2001\t500" + t + "600\t7"));
  });
}

}  // namespace

BENCHMARK(TableListOfIds)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(TableListOfBlanks)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(UsersText)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(JackpotText)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(TableInfoText)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
