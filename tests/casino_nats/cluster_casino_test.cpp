// Three nats-servers on loopback with the bucket in three replicas: the feed
// keeps writing while one server is stopped and started again, and every
// lobby ends with the feed's final state.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "platform/casino_nats/casino_feed.h"
#include "tests/casino_nats/lobby_probe.h"
#include "tests/casino_nats/nats_server.h"

namespace zel::testing {
namespace {

// Rounds 0 to 4 are written with all servers up, 5 to 14 with one stopped and 15 to 19 after its
// return. Each round overwrites the same keys, so the lobbies are compared with round 19 alone.
TEST(ClusterCasino, TheFeedWritesThroughAServerOutageAndLobbiesConverge) {
  constexpr int kServers = 3;
  TempDir dir;
  int clientPorts[kServers];
  int routePorts[kServers];
  // All ports are chosen before any server is built, because each server's routes name the route
  // ports of the others.
  for (int i = 0; i < kServers; ++i) {
    clientPorts[i] = FreePort();
    routePorts[i] = FreePort();
  }
  std::vector<std::unique_ptr<NatsServer>> servers;
  zel::casino::CasinoSettings settings;
  for (int i = 0; i < kServers; ++i) {
    std::string routes;
    // A server lists its peers but not itself: for i = 1 the result is the route URLs of servers 0
    // and 2, joined by a comma.
    for (int j = 0; j < kServers; ++j)
      if (j != i)
        routes += (routes.empty() ? "" : ",") + std::string("nats://127.0.0.1:") + std::to_string(routePorts[j]);
    const std::string store = dir.Path() + "/n" + std::to_string(i);
    std::filesystem::create_directories(store);
    // The nonzero port makes NatsServer add only the log file, so address, port, JetStream and
    // store must all be in this list.
    servers.push_back(std::make_unique<NatsServer>(
        store,
        std::vector<std::string>{"-a", "127.0.0.1", "-p", std::to_string(clientPorts[i]), "-js", "-sd", store,
                                 "--server_name", "n" + std::to_string(i), "--cluster_name", "zel", "--cluster",
                                 "nats://127.0.0.1:" + std::to_string(routePorts[i]), "--routes", routes},
        clientPorts[i]));
    settings.servers.push_back("nats://127.0.0.1:" + std::to_string(clientPorts[i]));
  }
  // Start returns once the client port takes connections, so the first server counts as started
  // before its peers run.
  for (auto& server : servers) ASSERT_TRUE(server->Start()) << server->LogPath();

  // The cluster elects its JetStream leader first; until then the bucket cannot be made.
  std::unique_ptr<zel::casino::FeedWriter> feed;
  std::string error;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!(feed = zel::casino::FeedWriter::Open(settings, 3, &error)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  ASSERT_TRUE(feed) << error;

  LobbyProbe a(settings);
  LobbyProbe b(settings);
  a.component->RegisterTables("1\t2\t3\t4");
  b.component->RegisterTables("2\t3\t4\t5");

  std::map<std::int32_t, zel::casino::TableValue> state;
  const char* names[] = {"Ace", "Rosie", "Goldie", "TheDuke", "Lucky7", "Dotty"};
  const auto writeRound = [&](int round) {
    for (std::int32_t id = 1; id <= 5; ++id) {
      zel::casino::TableValue value;
      value.table = id;
      value.seats = 6;
      value.second = round;
      // Seat repeats every 6 rounds and character every 8, so no two of the 20 rounds give a table
      // the same pair and a stale value shows. Round 19 puts Goldie on seat 3 of table 1 with
      // character 4: 1 + 20 % 6 = 3, 1 + 19 % 8 = 4, and 134 % 6 = 2 picks the name.
      value.users = {{1 + (round + id) % 6, 1 + round % 8, names[(round * 7 + id) % 6]}};
      state[id] = value;
      feed->PutTable(value);
    }
    feed->PutJackpot({1, 1000 + round});
    feed->Flush();
  };
  int round = 0;
  for (; round < 5; ++round) writeRound(round);
  ASSERT_TRUE(SyncAll({&a, &b}, 10000));

  // The server the feed writes through goes away.
  std::size_t away = 0;
  // The colon keeps a port from matching the tail of a longer one, as 4222 would match 14222.
  for (std::size_t i = 0; i < servers.size(); ++i)
    if (feed->ConnectedUrl().ends_with(":" + std::to_string(servers[i]->Port()))) away = i;
  servers[away]->Stop();
  for (; round < 15; ++round) {
    writeRound(round);
    // The predicate never holds, so this is a timed wait that still runs the lobbies' deliveries
    // between rounds.
    PumpUntil([] { return false; }, 100);
  }
  EXPECT_FALSE(feed->ConnectedUrl().ends_with(":" + std::to_string(servers[away]->Port())));
  ASSERT_TRUE(servers[away]->Start());
  for (; round < 20; ++round) {
    writeRound(round);
    PumpUntil([] { return false; }, 50);
  }
  // writeRound ignores what Flush returns, so the last changes are confirmed here. Without this a
  // lobby could be in sync with a bucket that still lacks round 19.
  ASSERT_TRUE(PumpUntil([&] { return feed->Flush(); }, 20000)) << "the feed's last changes are taken";
  ASSERT_TRUE(SyncAll({&a, &b}, 20000));

  std::string expectedA, expectedB;
  for (std::int32_t id = 1; id <= 5; ++id) {
    const auto& u = state[id].users.front();
    const std::string line = std::to_string(id) + "\t" + std::to_string(u.seat) + "\tP\t" + u.name + "\t" +
                             std::to_string(u.character) + "\n";
    // Table 1 is registered by a alone and table 5 by b alone; tables 2 to 4 are expected in both.
    if (id <= 4) expectedA += line;
    if (id >= 2) expectedB += line;
  }
  EXPECT_EQ(a.Users("1\t2\t3\t4"), expectedA);
  EXPECT_EQ(b.Users("2\t3\t4\t5"), expectedB);
  // The loops leave round at 20, so the last jackpot written is 1000 + 20 - 1 = 1019.
  EXPECT_EQ(a.component->JackpotLines(), "1\t" + std::to_string(1000 + round - 1) + "\n");
  EXPECT_EQ(b.component->JackpotLines(), a.component->JackpotLines());
}

}  // namespace
}  // namespace zel::testing
