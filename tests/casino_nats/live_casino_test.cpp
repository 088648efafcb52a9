// Lobby components and feeds on a real nats-server of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/casino_nats/casino_feed.h"
#include "platform/log/log.h"
#include "tests/casino_nats/lobby_probe.h"
#include "tests/casino_nats/nats_server.h"

namespace zel::testing {
namespace {

using zel::casino::CasinoSettings;
using zel::casino::FeedWriter;
using zel::casino::JackpotValue;
using zel::casino::TableValue;

// Log lines, kept for the checks.
struct LogCapture {
  // The sink is set for the whole process, so it is in place just as long as this object lives.
  // Declare it before the lobbies in a test: it is then destroyed after them and still catches
  // what they log while closing.
  LogCapture() { zel::log::SetSink(&Sink, this); }
  ~LogCapture() { zel::log::SetSink(nullptr, nullptr); }
  // A plain function with a user pointer, which carries the object back in. The lock allows lines
  // to come from several threads, and the text is copied into a string because a view does not own
  // its characters.
  static void Sink(zel::log::Level, std::string_view text, void* user) noexcept {
    auto* self = static_cast<LogCapture*>(user);
    std::lock_guard lock(self->mutex);
    self->lines.emplace_back(text);
  }
  // Counts lines that contain the part; a line with two matches counts once.
  int Count(std::string_view part) {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(part) != std::string::npos; }));
  }
  std::mutex mutex;
  std::vector<std::string> lines;
};

// The amounts follow from the id, so a mix-up between tables shows: table 1 has stakes 100 and
// second 1000, table 7 has 700 and 7000. With 6 seats, seat numbers in the tests go up to 6.
TableValue Table(std::int32_t id, std::vector<zel::casino::SeatedUser> users) {
  TableValue value;
  value.table = id;
  value.stakes = 100 * id;
  value.second = 1000 * id;
  value.seats = 6;
  value.users = std::move(users);
  return value;
}

// What a lobby must answer for `tables` of the feed's state.
std::string ExpectedUsers(const std::map<std::int32_t, TableValue>& state, const std::vector<std::int32_t>& ids) {
  std::string out;
  for (std::int32_t id : ids) {
    auto it = state.find(id);
    if (it == state.end()) continue;
    for (const auto& u : it->second.users)
      out += std::to_string(id) + '\t' + std::to_string(u.seat) + "\tP\t" + u.name + '\t' +
             std::to_string(u.character) + '\n';
  }
  return out;
}

class LiveCasino : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<NatsServer>(dir.Path());
    ASSERT_TRUE(server->Start()) << "nats-server did not start; see " << server->LogPath();
    // Only the server is set. The casino keeps the default name of CasinoSettings, which is the
    // zel_demo that the tests write out in full.
    settings.servers = {server->Url()};
    std::string error;
    feed = FeedWriter::Open(settings, 1, &error);
    ASSERT_TRUE(feed) << error;
  }
  // Records the value beside sending it, so state holds what the lobbies must end up with even
  // while the server is away. PutRaw goes past this record.
  void Put(const TableValue& value) {
    state[value.table] = value;
    feed->PutTable(value);
  }

  // Destruction runs from the bottom up: the feed goes before the server it writes to, and the
  // server before its directory.
  TempDir dir;
  std::unique_ptr<NatsServer> server;
  CasinoSettings settings;
  std::unique_ptr<FeedWriter> feed;
  std::map<std::int32_t, TableValue> state;
};

TEST_F(LiveCasino, TwoLobbiesSeeTheSameSeatsAndJackpotsAfterALoadAndAfterLiveChanges) {
  Put(Table(1, {{1, 3, "Ace"}, {4, 2, "Zoë"}}));
  Put(Table(2, {{2, 5, "Rosie"}}));
  Put(Table(3, {{6, 1, "Dotty"}}));
  feed->PutJackpot({1, 500});
  feed->PutJackpot({2, 9000});

  LobbyProbe a(settings);
  LobbyProbe b(settings);
  a.component->RegisterTables("1\t2");
  b.component->RegisterTables("1\t2\t3");
  ASSERT_TRUE(SyncAll({&a, &b}, 5000));
  EXPECT_EQ(a.Users("1\t2"), ExpectedUsers(state, {1, 2}));
  EXPECT_EQ(b.Users("1\t2"), a.Users("1\t2"));
  EXPECT_EQ(b.Users("3"), ExpectedUsers(state, {3}));
  // The fields are id, stakes 100 * 1, second 1000 * 1, the default subtype 0 and the status.
  EXPECT_EQ(a.Info("1"), "1\t100\t1000\t0\topen");
  EXPECT_EQ(a.component->JackpotLines(), "1\t500\n2\t9000\n");
  EXPECT_EQ(b.component->JackpotLines(), a.component->JackpotLines());
  ASSERT_FALSE(a.tableEvents.empty()) << "the loaded state is told at once";

  // Live changes, several to one table between two deliveries.
  a.tableEvents.clear();
  b.tableEvents.clear();
  Put(Table(1, {{1, 3, "Ace"}}));
  // Both writes to table 1 happen before the lobbies are pumped again. Only the last has to be
  // seen: Ace and Goldie, with Zoë gone.
  Put(Table(1, {{1, 3, "Ace"}, {2, 8, "Goldie"}}));
  Put(Table(3, {}));
  feed->PutJackpot({1, 650});
  ASSERT_TRUE(SyncAll({&a, &b}, 5000));
  EXPECT_EQ(a.Users("1\t2"), ExpectedUsers(state, {1, 2}));
  EXPECT_EQ(b.Users("1\t2\t3"), ExpectedUsers(state, {1, 2, 3}));
  EXPECT_EQ(a.component->JackpotLines(), "1\t650\n2\t9000\n");
  EXPECT_EQ(b.component->JackpotLines(), a.component->JackpotLines());
  // Lobby a registered 1 and 2 only. Searching for the digit 3 is enough because the ids in this
  // test have one digit.
  for (const std::string& list : a.tableEvents) EXPECT_EQ(list.find('3'), std::string::npos) << "3 is not a's";
  EXPECT_FALSE(a.offThread || b.offThread) << "events only on the lobby's thread";

  // A late joiner gets the current state at once; a cleared room forgets.
  LobbyProbe c(settings);
  c.component->RegisterTables("1");
  ASSERT_TRUE(SyncAll({&c}, 5000));
  EXPECT_EQ(c.Users("1"), ExpectedUsers(state, {1}));
  c.component->NotifyRoomCleared();
  EXPECT_EQ(c.Users("1"), "");
}

TEST_F(LiveCasino, BadValuesEmptyTheTableWithOneLogLineInRunningAndNewLobbiesAlike) {
  LogCapture log;
  Put(Table(7, {{1, 1, "Ace"}}));
  LobbyProbe lobby(settings);
  lobby.component->RegisterTables("7");
  ASSERT_TRUE(SyncAll({&lobby}, 5000));
  const std::string good = lobby.Users("7");
  ASSERT_EQ(good, "7\t1\tP\tAce\t1\n");

  TableValue other = Table(7, {{2, 2, "Mallory"}});
  const std::string bad[] = {
      std::string(70 * 1024, ' ') + zel::casino::EncodeTable(other, "zel_demo"),
      "{\"version\":1,",
      R"({"version":1,"casino":"zel_demo","table":7,"stakes":"a lot","second":1,"seats":6,"users":[]})",
      R"({"version":9,"casino":"zel_demo","table":7,"stakes":1,"second":1,"seats":6,"users":[]})",
      R"({"version":1,"casino":"zel_demo","table":7,"stakes":1,"second":1,"seats":6,)"
      R"("users":[{"seat":1,"character":1,"name":"Ev\u0007e"}]})",
      zel::casino::EncodeTable(other, "another_casino"),
  };
  for (const std::string& bytes : bad) {
    // The good value is put back before each bad one, so an empty answer afterwards is the work of
    // this bad value and not of the one before.
    Put(Table(7, {{1, 1, "Ace"}}));
    ASSERT_TRUE(SyncAll({&lobby}, 5000));
    ASSERT_EQ(lobby.Users("7"), good);
    ASSERT_TRUE(feed->PutRaw("table.7", bytes));
    // A new lobby in each round, gone at the end of it, so it meets one bad value and logs one
    // line.
    LobbyProbe late(settings);
    late.component->RegisterTables("7");
    ASSERT_TRUE(SyncAll({&lobby, &late}, 5000));
    EXPECT_EQ(lobby.Users("7"), "") << "a running lobby";
    EXPECT_EQ(late.Users("7"), "") << "a lobby started after the bad value";
  }
  // Six bad values, each seen by the running lobby and by one late lobby, make 12 lines.
  EXPECT_EQ(log.Count("ignored"), 2 * static_cast<int>(std::size(bad))) << "one line per bad value and lobby";
  EXPECT_EQ(lobby.component->JackpotLines(), "");
  zel::comm::CommStatus status;
  ASSERT_TRUE(lobby.component->GetStatus(&status));
  // The status belongs to the running lobby alone, so it counts 6 and not 12.
  EXPECT_EQ(status.valuesRefused, std::size(bad));
  EXPECT_NE(status.lastError.find("table.7"), std::string::npos) << status.lastError;
  // A good value after the bad ones is taken.
  Put(other);
  ASSERT_TRUE(SyncAll({&lobby}, 5000));
  EXPECT_EQ(lobby.Users("7"), "7\t2\tP\tMallory\t2\n");
}

TEST_F(LiveCasino, AServerAwayForTenSecondsShowsTheMarkerAndLosesNothing) {
  for (int id = 1; id <= 4; ++id) Put(Table(id, {{1, 1, "Ace"}}));
  feed->PutJackpot({1, 100});
  LobbyProbe lobby(settings);
  lobby.component->RegisterTables("1\t2\t3\t4");
  ASSERT_TRUE(SyncAll({&lobby}, 5000));

  server->Stop();
  ASSERT_TRUE(PumpUntil([&] { return !lobby.connection.empty(); }, 5000));
  // The probe keeps one entry for each report of the connection, so this also fails if the loss is
  // told twice.
  EXPECT_EQ(lobby.connection, std::vector<bool>{false});
  EXPECT_FALSE(lobby.component->Connected());
  // The lobby keeps answering from what it last knew.
  EXPECT_EQ(lobby.Users("1"), "1\t1\tP\tAce\t1\n");

  // The feed goes on; what the server cannot take yet it keeps.
  Put(Table(2, {{3, 4, "Rosie"}}));
  Put(Table(4, {}));
  feed->PutJackpot({1, 175});
  // These three changes were made with no server to take them, so at least part of them must still
  // be queued in the feed.
  EXPECT_GT(feed->Unsent(), 0u);
  // A condition that is never true makes this run its full ten seconds, and events are still
  // delivered meanwhile, which a plain sleep would not do.
  PumpUntil([] { return false; }, 10000);
  EXPECT_EQ(lobby.connection, std::vector<bool>{false}) << "still away";

  ASSERT_TRUE(server->Start());
  // Flush is tried again and again because the feed first has to find the restarted server.
  ASSERT_TRUE(PumpUntil([&] { return feed->Flush(); }, 10000)) << "the feed's changes reach the server";
  Put(Table(3, {{5, 6, "Goldie"}}));  // after the restart, before the lobby is back
  ASSERT_TRUE(PumpUntil([&] { return lobby.connection.size() == 2; }, 10000));
  EXPECT_EQ(lobby.connection, (std::vector<bool>{false, true}));
  ASSERT_TRUE(SyncAll({&lobby}, 5000));
  // The expected text includes tables 2 and 4, changed while the server was away, and table 3,
  // changed after its return.
  EXPECT_EQ(lobby.Users("1\t2\t3\t4"), ExpectedUsers(state, {1, 2, 3, 4}));
  EXPECT_EQ(lobby.component->JackpotLines(), "1\t175\n");
}

// A host that only finds components through the registry: zel-casino register
// enters the library, ZEL_CASINO names the settings, and the lobby's request
// for its communications class brings the network casino.
TEST_F(LiveCasino, TheRegistryBringsTheNetworkCasinoToHostsThatOnlyUseIt) {
  Put(Table(5, {{2, 4, "Rosie"}}));
  const std::string registry = dir.Path() + "/registry";
  const std::string settingsFile = dir.Path() + "/casino.settings";
  {
    std::ofstream file(settingsFile);
    file << "server = " << server->Url() << "\ncasino = zel_demo\n";
  }
  // Both variables are set before the tool runs, since a child process takes its environment from
  // this one at its start. The tool and CreateComponent therefore use the same registry.
  setenv("ZEL_REGISTRY", registry.c_str(), 1);
  setenv("ZEL_CASINO", settingsFile.c_str(), 1);
  std::string out;
  ASSERT_EQ(RunCommand(std::string(ZEL_CASINO_BIN) + " register", &out), 0) << out;
  // Removes a class this process may already hold, so that CreateComponent has to go through the
  // registry to find one.
  zel::comm::UnregisterComponentClass(zel::comm::kCommClassId);
  auto component = zel::comm::CreateComponent(zel::comm::kCommClassId);
  unsetenv("ZEL_CASINO");
  ASSERT_TRUE(component) << "the registered library registers its class";
  // The lists are appended, so two events would leave "55" and the comparison with "5" would
  // notice.
  struct Events final : zel::comm::CommEvents {
    void TablesUpdated(const char* list) override { tables += list; }
    void JackpotsUpdated(const char*) override {}
    std::string tables;
  } events;
  component->SetEvents(&events);
  component->RegisterTables("5");
  EXPECT_TRUE(PumpUntil([&] { return events.tables == "5"; }, 5000));
  // The text belongs to the caller and goes back through FreeText.
  char* users = component->GetUsers("5");
  EXPECT_STREQ(users, "5\t2\tP\tRosie\t4\n");
  zel::comm::FreeText(users);
  // The events object is detached first and the component released next, before its class is
  // removed.
  component->SetEvents(nullptr);
  component.reset();
  zel::comm::UnregisterComponentClass(zel::comm::kCommClassId);
  // With the class gone from the process and the entry gone from the registry, CreateComponent has
  // nowhere left to find it and gives null.
  ASSERT_EQ(RunCommand(std::string(ZEL_CASINO_BIN) + " register --unregister", &out), 0) << out;
  EXPECT_FALSE(zel::comm::CreateComponent(zel::comm::kCommClassId)) << "gone from the registry";
  unsetenv("ZEL_REGISTRY");
}

}  // namespace
}  // namespace zel::testing
