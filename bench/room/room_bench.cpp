// Loading a generated room of N tables with seven seats each, as the control
// loads one: the previous room cleared, the whole LoadRoom (script reading,
// sorting and the checker with its warnings included) and the registration
// text. Seats are defined in an order unrelated to their y, so the ordering by
// y does real work; the tables are packed into the lobby's 800 x 465, so most
// of them overlap others and the checker warns about each of those.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/log/log.h"
#include "room/lobby_size.h"
#include "room/room.h"

using zel::CGyCard;
using zel::CGyEngine;
using zel::CGySprite;
using zel::CGyViewport;
using zel::GyPoint;
using zel::kLobbyHeight;
using zel::kLobbyWidth;
using zel::Room;
using zel::SetNoticeHook;

namespace {

void IgnoreNotice(void*, const char*, const char*) {}

// The checker's messages are formatted and handed to a sink, as in the lobby,
// but not written anywhere.
std::size_t g_logged = 0;
void CountingSink(zel::log::Level, std::string_view, void*) { ++g_logged; }

// `broken`: every tenth table misspelt in the list and every tenth (another)
// missing a ';', so the checker folds follow-on problems under many causes.
std::string GenerateRoom(int tables, bool broken = false) {
  std::string s;
  s += "const Games : ";
  for (int g = 1; g < 100; ++g) s += (g > 1 ? ", G" : "G") + std::to_string(g);
  s += ";\n";
  for (int g = 1; g < 100; ++g)
    s +=
        "const G" + std::to_string(g) + " : " + std::to_string(g) + ", game, Multiplayer, " + std::to_string(g) + ";\n";
  std::string tableList = "const Tables : ";
  std::string seatList = "const Seats : ";
  std::string defs;
  for (int t = 0; t < tables; ++t) {
    const std::string n = std::to_string(t);
    const int id = (1 + t % 99) * 1000 + t / 99;
    tableList += (t ? ", T" : "T") + n + (broken && t % 10 == 0 ? "x" : "");
    defs += "const T" + n + " : " + std::to_string(id) + ", TH" + n + ", TableSize, " + std::to_string(t % 4) + ", TD" +
            n + ", " + std::to_string(t % 3) + ";\n";
    defs += "vect2 TH" + n + " : at (" + std::to_string(t % 800) + ", " + std::to_string((t * 37) % 465) + ");\n";
    defs += "vect2 TD" + n + " : at (" + std::to_string((t + 5) % 800) + ", " + std::to_string((t * 37 + 5) % 465) +
            (broken && t % 10 == 5 ? ")\n" : ");\n");
    for (int k = 1; k <= 7; ++k) {
      const std::string sn = n + "_" + std::to_string(k);
      seatList += (t || k > 1 ? ", S" : "S") + sn;
      defs += "const S" + sn + " : " + std::to_string(id) + ", " + std::to_string(k) + ", " + std::to_string(k % 3) +
              ", SP" + sn + ", SeatSize, 1;\n";
      // Scattered y: neither sorted nor reversed.
      defs += "vect2 SP" + sn + " : at (" + std::to_string((t * 13 + k * 7) % 800) + ", " +
              std::to_string((t * 7919 + k * 104729) % 465) + ");\n";
    }
  }
  s += tableList + ";\n" + seatList + ";\n" + defs;
  s += "vect2 TableSize : at (60, 40);\nvect2 SeatSize : at (20, 30);\n";
  return s;
}

struct Lobby {
  Lobby() {
    char pattern[] = "/tmp/bench-room-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    if (made == nullptr || ::chdir(made) != 0) std::abort();
    dir = made;
    CGyEngine::Init(0);
    card = std::make_unique<CGyCard>();
    viewport = std::make_unique<CGyViewport>(card.get());
    viewport->Create(kLobbyWidth, kLobbyHeight, 0);
    devices.card = card.get();
    devices.viewport = viewport.get();
    CGyViewport* shownOn = viewport.get();
    devices.showBackground = [shownOn](CGySprite* sprite) {
      shownOn->SetBackground(GyPoint{0, 0}, sprite, nullptr, false);
    };
    SetNoticeHook(&IgnoreNotice, nullptr);
    zel::log::SetSink(&CountingSink, nullptr);
  }
  // The generated scripts are megabytes each.
  ~Lobby() { std::filesystem::remove_all(dir); }
  // The control's load: the previous room goes first, then the new one is read
  // and its Multiplayer tables listed for the component.
  void Load(const char* path) {
    room.Clear();
    room = zel::room::LoadRoom(path, devices, std::move(room));
    registration = zel::room::RegistrationText(room);
  }
  std::filesystem::path dir;
  std::unique_ptr<CGyCard> card;
  std::unique_ptr<CGyViewport> viewport;
  zel::room::RoomDevices devices;
  Room room;
  std::string registration;
};

Lobby& TheLobby() {
  static Lobby lobby;
  return lobby;
}

void BM_LoadRoom(benchmark::State& state) {
  Lobby& lobby = TheLobby();
  const int tables = static_cast<int>(state.range(0));
  const std::string path = "room" + std::to_string(tables) + ".dsc";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    const std::string text = GenerateRoom(tables);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  g_logged = 0;
  for (auto _ : state) {
    lobby.Load(path.c_str());
    benchmark::DoNotOptimize(lobby.room.seats.data());
    benchmark::DoNotOptimize(lobby.registration.data());
  }
  if (lobby.room.tables.size() != static_cast<std::size_t>(tables) ||
      lobby.room.seats.size() != static_cast<std::size_t>(tables) * 7) {
    state.SkipWithError("room not loaded in full");
  }
  state.SetItemsProcessed(state.iterations() * tables);
  state.counters["messages"] = static_cast<double>(g_logged) / static_cast<double>(state.iterations());
  state.counters["s_per_table"] = benchmark::Counter(
      static_cast<double>(tables), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}
BENCHMARK(BM_LoadRoom)->Arg(100)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Rooms with mistakes: the checker's folding of follow-on problems under
// their causes must stay linear too.
void BM_LoadBrokenRoom(benchmark::State& state) {
  Lobby& lobby = TheLobby();
  const int tables = static_cast<int>(state.range(0));
  const std::string path = "broken" + std::to_string(tables) + ".dsc";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    const std::string text = GenerateRoom(tables, true);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  g_logged = 0;
  for (auto _ : state) {
    lobby.Load(path.c_str());
    benchmark::DoNotOptimize(lobby.room.seats.data());
  }
  state.counters["messages"] = static_cast<double>(g_logged) / static_cast<double>(state.iterations());
  state.counters["s_per_table"] = benchmark::Counter(
      static_cast<double>(tables), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}
BENCHMARK(BM_LoadBrokenRoom)->Arg(100)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The demo's first room with and without the checker after the load (0: the
// load alone, as before the checks ran on every load; 1: as the lobby loads).
void BM_LoadDemoRoom(benchmark::State& state) {
  Lobby& lobby = TheLobby();
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(ZEL_DEMO_DIR);
  lobby.devices.logDiagnostics = state.range(0) != 0;
  g_logged = 0;
  for (auto _ : state) {
    lobby.Load("scripts/room.dsc");
    benchmark::DoNotOptimize(lobby.room.seats.data());
  }
  lobby.devices.logDiagnostics = true;
  if (lobby.room.tables.empty()) state.SkipWithError("demo room not loaded");
  if (g_logged != 0) state.SkipWithError("the demo room does not check clean");
  std::filesystem::current_path(back);
}
BENCHMARK(BM_LoadDemoRoom)->ArgName("checks")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
