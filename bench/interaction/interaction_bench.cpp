// The live-data and pointer paths on a large room: a TablesUpdated naming
// many tables with a users answer for all their seats, and pointer moves over
// a table (hit, table info asked, popup text built and placed) and over empty floor.
// The room is a scene script the control loads when the host hands it a context.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "control/zel_ctrl.h"
#include "platform/comm/fixed_component.h"
#include "platform/gy/gy.h"
#include "platform/text/messages.h"
#include "platform/win/headless.h"

using zel::CGyEngine;
using zel::CZELCtrl;
using zel::HostContext;
using zel::RoomSeat;
using zel::RoomTable;

namespace {

constexpr int kTables = 1000;
constexpr int kSeatsPerTable = 7;

// Table i has id (2 + i / 100) * 1000 + i % 100 + 1, seats 1..7; tables lie
// on a 40 x 25 grid of 20 x 18 boxes.
std::int32_t TableId(int i) { return (2 + i / 100) * 1000 + i % 100 + 1; }

constexpr const char* kRoomPath = "scripts/room.dsc";

// Games 2..11 Multiplayer; the tables and their seats, the seats all at the
// origin with no size (only their ids matter here), in table order.
std::string RoomScript() {
  std::string s = "const Games : ";
  for (int g = 2; g < 12; ++g) s += (g > 2 ? ", G" : "G") + std::to_string(g);
  s += ";\n";
  for (int g = 2; g < 12; ++g) {
    s += "const G" + std::to_string(g) + " : " + std::to_string(g) + ", game, Multiplayer;\n";
  }
  std::string tableList = "const Tables : ";
  std::string seatList = "const Seats : ";
  std::string defs;
  for (int i = 0; i < kTables; ++i) {
    const std::string n = std::to_string(i);
    const std::string id = std::to_string(TableId(i));
    tableList += (i > 0 ? ", T" : "T") + n;
    defs += "const T" + n + " : " + id + ", TH" + n + ", TableSize;\n";
    defs += "vect2 TH" + n + " : at (" + std::to_string((i % 40) * 20) + ", " + std::to_string((i / 40) * 18) + ");\n";
    for (int k = 1; k <= kSeatsPerTable; ++k) {
      const std::string sn = n + "_" + std::to_string(k);
      seatList += (i > 0 || k > 1 ? ", S" : "S") + sn;
      defs += "const S" + sn + " : " + id + ", " + std::to_string(k) + ", 0, Origin, Origin;\n";
    }
  }
  return s + tableList + ";\n" + seatList + ";\n" + defs +
         "vect2 TableSize : at (19, 17);\nvect2 Origin : at (0, 0);\n";
}

// Written once into a directory of its own, which becomes the working
// directory; returns that directory.
std::string WriteRoomScript() {
  char pattern[] = "/tmp/bench-interaction-XXXXXX";
  const char* dir = ::mkdtemp(pattern);
  if (dir == nullptr || ::chdir(dir) != 0 || ::mkdir("scripts", 0700) != 0) std::abort();
  FILE* f = std::fopen(kRoomPath, "wb");
  if (f == nullptr) std::abort();
  const std::string text = RoomScript();
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
  return dir;
}

// A control in the active lobby: the host's context adopted (no devices, as
// only ids, hit boxes and texts are at work) and the room loaded from it.
struct Lobby {
  Lobby() {
    zel::win::SetServices(&win);
    CGyEngine::Init(0);
    comm = std::make_shared<zel::comm::FixedCommState>();
    zel::comm::RegisterFixedComponent(comm);
    std::memset(&ctx, 0, sizeof ctx);
    ctrl = std::make_unique<CZELCtrl>();
    const bool windowed = ctrl->CreateControlWindow();
    ctrl->InitGame(1, &ctx);
    if (!windowed || ctrl->room().tables.size() != static_cast<std::size_t>(kTables) ||
        ctrl->room().seats.size() != static_cast<std::size_t>(kTables * kSeatsPerTable) || !ctrl->lobbyActive()) {
      std::fprintf(stderr, "the benchmark room did not load\n");
      std::abort();
    }
    comm->calls.clear();
  }
  ~Lobby() {
    ctrl.reset();
    zel::comm::UnregisterComponentClass(zel::comm::kCommClassId);
    zel::win::SetServices(nullptr);
  }

  zel::win::HeadlessServices win;
  std::shared_ptr<zel::comm::FixedCommState> comm;
  HostContext ctx{};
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

// With the table finder open every event also refreshes its rows: users and
// stakes of all its tables asked, rows filtered, sorted and worded again.
void BM_TablesUpdatedWithTheFinderOpen(benchmark::State& state) {
  Lobby lobby;
  const int named = static_cast<int>(state.range(0));
  std::string list;
  Prepare(lobby, named, list);
  if (!lobby.ctrl->OpenFinder() || lobby.ctrl->interaction().finder.rows.size() != static_cast<std::size_t>(kTables)) {
    std::fprintf(stderr, "the finder did not open on the benchmark room\n");
    std::abort();
  }
  for (auto _ : state) {
    lobby.ctrl->OnTablesUpdatedKxComm(list.c_str());
    lobby.comm->calls.clear();
  }
  state.SetItemsProcessed(state.iterations() * kTables);
}
BENCHMARK(BM_TablesUpdatedWithTheFinderOpen)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Opening reads the room's script again (and every room its arrows reach).
void BM_OpenTheFinder(benchmark::State& state) {
  Lobby lobby;
  for (auto _ : state) {
    (void)lobby.ctrl->OpenFinder();
    lobby.ctrl->CloseFinder();
    lobby.comm->calls.clear();
  }
  state.SetItemsProcessed(state.iterations() * kTables);
}
BENCHMARK(BM_OpenTheFinder)->Unit(benchmark::kMillisecond);

// The first event after a room load also builds the indexes. The load itself
// is not timed; the room's tables and seats are read once afterwards, so that
// at least they are in the cache, as they are when an event follows another.
void BM_TablesUpdatedAfterRoomLoad(benchmark::State& state) {
  Lobby lobby;
  const int named = static_cast<int>(state.range(0));
  std::string list;
  Prepare(lobby, named, list);
  for (auto _ : state) {
    state.PauseTiming();
    lobby.ctrl->LoadRoom(kRoomPath);
    std::int64_t sum = 0;
    for (const RoomTable& table : lobby.ctrl->room().tables) sum += table.id;
    for (const RoomSeat& seat : lobby.ctrl->room().seats) sum += seat.tableId + seat.value;
    benchmark::DoNotOptimize(sum);
    lobby.comm->calls.clear();
    state.ResumeTiming();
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
  const std::string dir = WriteRoomScript();
  // The popup text is built from the message library's texts.
  zel::text::MessageLibrary messages;
  messages.Load();
  zel::text::SetMessageSource(&messages);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  zel::text::SetMessageSource(nullptr);
  std::filesystem::remove_all(dir);
  return 0;
}
