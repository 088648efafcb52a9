// The live-data and pointer paths on a large room: a TablesUpdated naming
// many tables with a users answer for all their seats, and pointer moves over
// a table (hit, table info asked, popup text built and placed) and over empty floor.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "control/zel_ctrl.h"
#include "platform/comm/fixed_component.h"
#include "platform/gy/gy.h"
#include "platform/text/messages.h"
#include "platform/win/headless.h"

namespace {

constexpr int kTables = 1000;
constexpr int kSeatsPerTable = 7;

// Table i has id (2 + i / 100) * 1000 + i % 100 + 1, seats 1..7; tables lie
// on a 40 x 25 grid of 20 x 18 boxes.
std::int32_t TableId(int i) { return (2 + i / 100) * 1000 + i % 100 + 1; }

struct Lobby {
  Lobby() {
    zel::win::SetServices(&win);
    CGyEngine::Init(0);
    comm = std::make_shared<zel::comm::FixedCommState>();
    zel::comm::RegisterFixedComponent(comm);
    ctrl = std::make_unique<CZELCtrl>();
    ctrl->CreateControlWindow();
    ctrl->m_game = 1;
    ctrl->m_lobbyActive = 1;
    for (int g = 2; g < 12; ++g) ctrl->m_games[static_cast<std::size_t>(g)].kind = GameKindMultiplayer;
    for (int i = 0; i < kTables; ++i) {
      RoomTable table;
      table.id = TableId(i);
      table.hitX = (i % 40) * 20;
      table.hitY = (i / 40) * 18;
      table.hitWidth = 19;
      table.hitHeight = 17;
      ctrl->m_tables.push_back(table);
      for (int s = 1; s <= kSeatsPerTable; ++s) {
        RoomSeat seat;
        seat.tableId = table.id;
        seat.seatNo = s;
        ctrl->m_seats.push_back(seat);
      }
    }
  }
  ~Lobby() {
    ctrl.reset();
    zel::comm::UnregisterComponentClass(zel::comm::kCommClassId);
    zel::win::SetServices(nullptr);
  }

  zel::win::HeadlessServices win;
  std::shared_ptr<zel::comm::FixedCommState> comm;
  std::unique_ptr<CZELCtrl> ctrl;
};

// The list naming the first `named` tables and the users answer for all their seats.
void Prepare(Lobby& lobby, int named, std::string& list) {
  std::string users;
  for (int i = 0; i < named; ++i) {
    if (i > 0) list += '\t';
    list += std::to_string(TableId(i));
    for (int s = 1; s <= kSeatsPerTable; ++s) {
      users += std::to_string(TableId(i)) + '\t' + std::to_string(s) + "\tP\tplayer" + std::to_string(i * 7 + s) +
               '\t' + std::to_string(s) + '\n';
    }
  }
  lobby.comm->defaultUsers = users;
}

void BM_TablesUpdated(benchmark::State& state) {
  Lobby lobby;
  const int named = static_cast<int>(state.range(0));
  std::string list;
  Prepare(lobby, named, list);
  for (auto _ : state) {
    lobby.ctrl->OnTablesUpdatedKxComm(list.c_str());
    lobby.comm->calls.clear();
  }
  state.SetItemsProcessed(state.iterations() * named);
  state.counters["seats"] = static_cast<double>(named * kSeatsPerTable);
}
BENCHMARK(BM_TablesUpdated)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The first event after a room load also builds the indexes.
void BM_TablesUpdatedAfterRoomLoad(benchmark::State& state) {
  Lobby lobby;
  const int named = static_cast<int>(state.range(0));
  std::string list;
  Prepare(lobby, named, list);
  for (auto _ : state) {
    lobby.ctrl->m_roomLookup.Invalidate();
    lobby.ctrl->OnTablesUpdatedKxComm(list.c_str());
    lobby.comm->calls.clear();
  }
  state.SetItemsProcessed(state.iterations() * named);
}
BENCHMARK(BM_TablesUpdatedAfterRoomLoad)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Over the last table of the array (every earlier one is tested first).
void BM_PointerMoveOverTable(benchmark::State& state) {
  Lobby lobby;
  const int last = kTables - 1;
  lobby.comm->defaultTableInfo = std::to_string(TableId(last)) + "\t150000\t500\t0\tw";
  const int x = (last % 40) * 20 + 5;
  const int y = (last / 40) * 18 + 5;
  zel::win::Window& window = *lobby.ctrl->ControlWindow();
  for (auto _ : state) {
    lobby.win.DeliverPointerMove(window, x, y);
    lobby.comm->calls.clear();
  }
}
BENCHMARK(BM_PointerMoveOverTable)->Unit(benchmark::kMicrosecond);

void BM_PointerMoveOverFloor(benchmark::State& state) {
  Lobby lobby;
  zel::win::Window& window = *lobby.ctrl->ControlWindow();
  for (auto _ : state) lobby.win.DeliverPointerMove(window, 799, 464);
}
BENCHMARK(BM_PointerMoveOverFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The popup text is built from the message library's texts.
  zel::text::MessageLibrary messages;
  messages.Load();
  zel::text::SetMessageSource(&messages);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zel::text::SetMessageSource(nullptr);
  return 0;
}
