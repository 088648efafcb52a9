// A lobby's link through what real servers do to it: credentials changed
// under it, a restart without the store, a stalled process, a feed gone quiet.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <thread>

#include "platform/casino_nats/casino_feed.h"
#include "platform/casino_nats/nats_link.h"
#include "platform/log/log.h"
#include "tests/casino_nats/lobby_probe.h"
#include "tests/casino_nats/nats_server.h"

namespace zel::testing {
namespace {

using zel::casino::CasinoSettings;
using zel::casino::FeedWriter;
using zel::casino::TableValue;

// Collects what is logged while the object lives. The sink gets the object's address, so the
// destructor unregisters it before the members go. Sink locks because lines can be logged from
// another thread than the test's, while Count and Text read. Tests declare it ahead of the lobbies
// whose lines they count, so it is destroyed after them.
struct LogLines {
  LogLines() { zel::log::SetSink(&Sink, this); }
  ~LogLines() { zel::log::SetSink(nullptr, nullptr); }
  static void Sink(zel::log::Level, std::string_view text, void* user) noexcept {
    auto* self = static_cast<LogLines*>(user);
    std::lock_guard lock(self->mutex);
    self->lines.emplace_back(text);
  }
  // Counts lines, not matches: a line that matches twice adds one. The pattern is searched for
  // anywhere in the line.
  int Count(const std::string& pattern) {
    std::lock_guard lock(mutex);
    int n = 0;
    for (const auto& line : lines) n += std::regex_search(line, std::regex(pattern)) ? 1 : 0;
    return n;
  }
  std::string Text() {
    std::lock_guard lock(mutex);
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    return text;
  }
  std::mutex mutex;
  std::vector<std::string> lines;
};

TableValue Table(std::int32_t id, std::string name) {
  TableValue value;
  value.table = id;
  value.seats = 6;
  value.users = {{1, 2, std::move(name)}};
  return value;
}

// The text Users() returns for a table built by Table(): Seat(1, "Ace") is "1\t1\tP\tAce\t2\n",
// with the 1 and the 2 of the user entry on either side of the name. Change both helpers together.
std::string Seat(std::int32_t id, const std::string& name) { return std::to_string(id) + "\t1\tP\t" + name + "\t2\n"; }

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::trunc);
  file << text;
}

// A server on a configuration file of the test's own, with a feed user and a
// lobby user whose password the test changes.
class AuthorizedServer {
 public:
  // The file is written before the server object is made, and port_ is set before both because the
  // file names it. Passing a port makes NatsServer leave address, port and store to the
  // configuration. The server is not started here; the test does that.
  explicit AuthorizedServer(const std::string& dir) : dir_(dir), port_(FreePort()) {
    Configure("first-secret");
    server = std::make_unique<NatsServer>(dir, std::vector<std::string>{"-c", Config()}, port_);
  }
  std::string Config() const { return dir_ + "/server.conf"; }
  // Rewrites the file and nothing else: a running server goes on with the old passwords until
  // Reload(). Port, store and the feed user's password stay the same, so the feed can go on
  // writing while the lobby is shut out.
  void Configure(const std::string& lobbyPassword) {
    WriteFile(Config(), "listen: 127.0.0.1:" + std::to_string(port_) + "\njetstream { store_dir: \"" + dir_ +
                            "/store\" }\nauthorization { users = [\n  {user: feed, password: feed-secret}\n"
                            "  {user: lobby, password: " +
                            lobbyPassword + "}\n] }\n");
  }
  // The server reads its configuration again; returns once its log says so.
  bool Reload() {
    // Counted before the signal. Counted after it, a quick reload could already be in the number
    // and the loop would wait for one more line until the deadline.
    const int before = Reloads();
    kill(server->Pid(), SIGHUP);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Reloads() == before) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }
  // Reads the whole log from the start on each call. A log that cannot be opened counts as 0.
  int Reloads() const {
    std::ifstream log(server->LogPath());
    int n = 0;
    for (std::string line; std::getline(log, line);)
      n += line.find("Reloaded server configuration") != std::string::npos;
    return n;
  }
  CasinoSettings Feed() const {
    CasinoSettings s;
    s.servers = {server->Url()};
    s.user = "feed";
    s.password = "feed-secret";
    return s;
  }
  std::unique_ptr<NatsServer> server;

 private:
  std::string dir_;
  int port_;
};

TEST(LobbyLink, ChangedCredentialsAreReadAgainAfterTheServerRefusesThemAndTeardownIsSafe) {
  TempDir dir;
  AuthorizedServer auth(dir.Path());
  ASSERT_TRUE(auth.server->Start()) << auth.server->LogPath();
  std::string error;
  auto feed = FeedWriter::Open(auth.Feed(), 1, &error);
  ASSERT_TRUE(feed) << error;
  feed->PutTable(Table(1, "Ace"));

  const std::string creds = dir.Path() + "/lobby.creds";
  WriteFile(creds, "user = lobby\npassword = first-secret\n");
  CasinoSettings settings;
  settings.servers = {auth.server->Url()};
  settings.credsFile = creds;
  LogLines log;
  // Both rounds share the server, the feed and the log, so the count of refusals at the end covers
  // the two together.
  for (bool lateCredentials : {false, true}) {
    SCOPED_TRACE(lateCredentials ? "new credentials given after the refusal" : "destroyed while refused");
    // The second round starts with the server still on second-secret from the first. Server and
    // credentials file both go back to first-secret before the new lobby connects.
    auth.Configure("first-secret");
    ASSERT_TRUE(auth.Reload());
    WriteFile(creds, "user = lobby\npassword = first-secret\n");
    auto lobby = std::make_unique<LobbyProbe>(settings);
    lobby->component->RegisterTables("1");
    ASSERT_TRUE(SyncAll({lobby.get()}, 10000)) << log.Text();

    // The server drops the lobby's connection and refuses its password.
    auth.Configure("second-secret");
    ASSERT_TRUE(auth.Reload());
    ASSERT_TRUE(PumpUntil([&] { return !lobby->connection.empty(); }, 10000)) << log.Text();
    // The first successful connect is not reported as a change, so the drop is the first entry and
    // a lobby that came back has exactly {false, true}.
    EXPECT_EQ(lobby->connection, std::vector<bool>{false});
    ASSERT_TRUE(PumpUntil([&] { return log.Count("[Aa]uthorization") > 0; }, 10000)) << log.Text();
    if (lateCredentials) {
      // Refused for a while, then the operator hands the lobby its new password.
      PumpUntil([] { return false; }, 1500);
      WriteFile(creds, "user = lobby\npassword = second-secret\n");
      // Written while the lobby is shut out, so finding Rosie afterwards shows that it caught up
      // on what it missed, not merely that it reconnected.
      feed->PutTable(Table(1, "Rosie"));
      ASSERT_TRUE(PumpUntil([&] { return lobby->connection.size() == 2; }, 15000)) << log.Text();
      EXPECT_EQ(lobby->connection, (std::vector<bool>{false, true}));
      ASSERT_TRUE(SyncAll({lobby.get()}, 5000));
      EXPECT_EQ(lobby->Users("1"), Seat(1, "Rosie"));
    }
    // The closed connection's teardown (the sanitizer watches it) and a quit that does not wait on the network.
    const auto start = std::chrono::steady_clock::now();
    lobby.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  }
  EXPECT_LE(log.Count("[Aa]uthorization"), 4) << "each refusal logged once, not once per attempt:\n" << log.Text();
}

// A lobby user that may receive answers only under its own inbox prefix.
TEST(LobbyLink, ALobbyWithItsOwnInboxPrefixReadsWhereOthersInboxesAreClosedToIt) {
  TempDir dir;
  const int port = FreePort();
  WriteFile(dir.Path() + "/server.conf",
            "listen: 127.0.0.1:" + std::to_string(port) + "\njetstream { store_dir: \"" + dir.Path() +
                "/store\" }\nauthorization { users = [\n  {user: feed, password: feed-secret}\n"
                "  {user: lobby, password: lobby-secret, permissions: {publish: {allow: [\"$JS.API.>\"]},\n"
                "    subscribe: {allow: [\"_INBOX_lobby.>\", \"zel.casino.zel_demo.>\"]}}}\n] }\n");
  NatsServer server(dir.Path(), {"-c", dir.Path() + "/server.conf"}, port);
  ASSERT_TRUE(server.Start()) << server.LogPath();
  CasinoSettings settings;
  settings.servers = {server.Url()};
  settings.user = "feed";
  settings.password = "feed-secret";
  std::string error;
  auto feed = FeedWriter::Open(settings, 1, &error);
  ASSERT_TRUE(feed) << error;
  feed->PutTable(Table(1, "Ace"));
  feed->PutJackpot({3, 300});
  settings.user = "lobby";
  settings.password = "lobby-secret";
  // Has to match the _INBOX_lobby.> that the configuration lets this user subscribe to. Replies to
  // the lobby's requests arrive under this prefix.
  settings.inboxPrefix = "_INBOX_lobby";
  LobbyProbe lobby(settings);
  lobby.component->RegisterTables("1");
  ASSERT_TRUE(SyncAll({&lobby}, 5000));
  EXPECT_EQ(lobby.Users("1"), Seat(1, "Ace"));
  EXPECT_EQ(lobby.component->JackpotLines(), "3\t300\n");
  // Same server, user and password as the lobby that has just synced. The prefix is the one
  // difference, so the failed sync below can be put down to it.
  settings.inboxPrefix.clear();
  LobbyProbe plain(settings);
  plain.component->RegisterTables("1");
  EXPECT_FALSE(SyncAll({&plain}, 1500)) << "answers to _INBOX. are not the lobby user's to read";
}

// A running server with an open feed for each test. Members are destroyed in reverse order, and
// the order matters: the feed closes while the server still runs, and the server stops before its
// directory goes.
class LiveServer : public ::testing::Test {
 protected:
  void SetUp() override {
    server = std::make_unique<NatsServer>(dir.Path());
    ASSERT_TRUE(server->Start()) << server->LogPath();
    settings.servers = {server->Url()};
    std::string error;
    feed = FeedWriter::Open(settings, 1, &error);
    ASSERT_TRUE(feed) << error;
  }
  TempDir dir;
  std::unique_ptr<NatsServer> server;
  CasinoSettings settings;
  std::unique_ptr<FeedWriter> feed;
};

TEST_F(LiveServer, AServerRestartedWithoutItsStoreIsANewStreamReadFromScratch) {
  for (int id = 1; id <= 3; ++id) feed->PutTable(Table(id, "Old" + std::to_string(id)));
  // Table 3 ends at revision 8 here (three first writes, then five more) and the jackpot takes 9.
  // The new stream gets to revision 3 in this test.
  for (int round = 0; round < 5; ++round) feed->PutTable(Table(3, "Old3"));  // revisions the new stream will not reach
  feed->PutJackpot({1, 900});
  LobbyProbe lobby(settings);
  lobby.component->RegisterTables("1\t2\t3");
  ASSERT_TRUE(SyncAll({&lobby}, 5000));
  ASSERT_EQ(lobby.Users("1\t2\t3"), Seat(1, "Old1") + Seat(2, "Old2") + Seat(3, "Old3"));

  feed.reset();
  server->Stop();
  // Only between Stop and Start: Stop returns once the process has ended, so nothing writes to the
  // store while it is removed. The server object keeps its port, so the lobby finds the new server
  // under the URL it already has.
  std::filesystem::remove_all(dir.Path() + "/jetstream");
  ASSERT_TRUE(server->Start());
  std::string error;
  feed = FeedWriter::Open(settings, 1, &error);
  ASSERT_TRUE(feed) << error;
  // Revisions 1 and 2 again: below what the lobby holds for tables 1 and 2.
  feed->PutTable(Table(2, "New2"));
  feed->PutTable(Table(1, "New1"));
  // The exact list asks for one drop and one return; a connection that flapped on the way would
  // fail here.
  ASSERT_TRUE(PumpUntil([&] { return lobby.connection == std::vector<bool>{false, true}; }, 15000));
  ASSERT_TRUE(SyncAll({&lobby}, 5000));
  EXPECT_EQ(lobby.Users("1\t2\t3"), Seat(1, "New1") + Seat(2, "New2")) << "table 3 is not on the new stream";
  EXPECT_EQ(lobby.component->JackpotLines(), "") << "nor the jackpot";
  // Live changes of the new stream are taken as they come.
  feed->PutTable(Table(3, "New3"));
  // New3 comes as revision 3, while Old3 was held at 8. A lobby still comparing with revisions of
  // the old stream would drop it as outdated.
  ASSERT_TRUE(SyncAll({&lobby}, 5000));
  EXPECT_EQ(lobby.Users("3"), Seat(3, "New3"));
}

TEST_F(LiveServer, AStalledServerIsNoticedWithinTenSecondsAndSyncIsFalseMeanwhile) {
  feed->PutTable(Table(1, "Ace"));
  LobbyProbe lobby(settings);
  lobby.component->RegisterTables("1");
  ASSERT_TRUE(SyncAll({&lobby}, 5000));

  // A stopped process keeps its sockets open in the kernel, so the lobby sees no close or reset.
  // Silence is all it has to go by.
  ASSERT_EQ(kill(server->Pid(), SIGSTOP), 0);
  const auto stopped = std::chrono::steady_clock::now();
  // Results are kept in variables and checked after SIGCONT. An ASSERT that returned from here
  // would leave the server stopped, where SIGTERM stays pending and Stop() waits its full ten
  // seconds before SIGKILL. The 12 s wait is longer than the 10 s allowed, so a slightly late
  // notice still gets measured.
  const bool noticed = PumpUntil([&] { return !lobby.connection.empty(); }, 12000);
  const auto took = std::chrono::steady_clock::now() - stopped;
  lobby.component->RequestSync();
  // A condition that never holds makes PumpUntil run for the whole time, delivering events as it
  // goes.
  PumpUntil([] { return false; }, 200);
  const bool syncedWhileStalled = lobby.component->Synced();
  // Quitting while the server stalls does not wait on it.
  auto quitter = std::make_unique<LobbyProbe>(settings);
  // Gives the second lobby time to be in the middle of connecting to a server that does not
  // answer, the state in which quitting could block.
  PumpUntil([] { return false; }, 300);
  const auto quitStart = std::chrono::steady_clock::now();
  quitter.reset();
  const auto quitTook = std::chrono::steady_clock::now() - quitStart;
  kill(server->Pid(), SIGCONT);

  ASSERT_TRUE(noticed) << "no ConnectionChanged(false) while the server stalled";
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_EQ(lobby.connection, std::vector<bool>{false});
  EXPECT_FALSE(lobby.component->Connected());
  EXPECT_FALSE(syncedWhileStalled);
  EXPECT_LT(quitTook, std::chrono::milliseconds(1500));
  ASSERT_TRUE(PumpUntil([&] { return lobby.connection.size() == 2; }, 15000));
  ASSERT_TRUE(SyncAll({&lobby}, 5000));
  EXPECT_EQ(lobby.Users("1"), Seat(1, "Ace"));
}

TEST_F(LiveServer, AQuietHeartbeatMarksTheFloorOutOfDateOnlyForAFeedThatWritesOne) {
  feed->PutTable(Table(1, "Ace"));
  // Set before the lobby is built, since the lobby takes its settings at construction.
  settings.staleAfterSeconds = 1;
  LobbyProbe lobby(settings);
  lobby.component->RegisterTables("1");
  ASSERT_TRUE(SyncAll({&lobby}, 5000));
  // Takes the probe's place as listener to catch FeedStale, which the probe does not record. Until
  // the probe is set again, its own event lists get nothing from this lobby.
  struct StaleEvents final : zel::comm::CommEvents {
    void TablesUpdated(const char*) override {}
    void JackpotsUpdated(const char*) override {}
    void FeedStale(bool stale) override { seen.push_back(stale); }
    std::vector<bool> seen;
  };
  StaleEvents events;
  lobby.component->SetEvents(&events);
  // No heartbeat ever written: an older feed, never marked.
  PumpUntil([] { return false; }, 2500);
  // The 2.5 s pumped are more than twice the limit of 1 s, so a lobby that marked feeds without a
  // heartbeat would have done so by now.
  EXPECT_TRUE(events.seen.empty());
  EXPECT_TRUE(SyncAll({&lobby}, 5000));

  // unix_ms moves by 1 ms a beat from a fixed time in the past, yet these beats keep the feed
  // fresh. The lobby's judgement therefore does not rest on the time written in the value.
  const auto beat = [&](int n) {
    return feed->PutRaw("feed.heartbeat", "{\"version\":1,\"unix_ms\":" + std::to_string(1'700'000'000'000 + n) + "}");
  };
  // Six beats 300 ms apart last about 1.8 s. That is longer than the 1 s limit, so without the
  // beats the mark would come during the loop.
  for (int n = 0; n < 6; ++n) {
    ASSERT_TRUE(beat(n));
    PumpUntil([] { return false; }, 300);
  }
  EXPECT_TRUE(events.seen.empty()) << "beating";
  ASSERT_TRUE(PumpUntil([&] { return !events.seen.empty(); }, 5000)) << "the heartbeat stopped";
  EXPECT_EQ(events.seen, std::vector<bool>{true});
  EXPECT_TRUE(lobby.component->Stale());
  // The connection is still up, as the status below shows; staleness alone keeps Synced() false.
  EXPECT_FALSE(SyncAll({&lobby}, 500)) << "not in sync with a quiet feed";
  zel::comm::CommStatus status;
  ASSERT_TRUE(lobby.component->GetStatus(&status));
  EXPECT_TRUE(status.connected && status.stale);
  EXPECT_EQ(status.server, server->Url());
  EXPECT_GE(status.lastUpdateAgeMs, 1000);
  EXPECT_EQ(lobby.Users("1"), Seat(1, "Ace")) << "the last state stays on show";

  ASSERT_TRUE(beat(99));
  ASSERT_TRUE(PumpUntil([&] { return events.seen.size() == 2; }, 5000));
  EXPECT_EQ(events.seen, (std::vector<bool>{true, false}));
  EXPECT_TRUE(SyncAll({&lobby}, 5000));
  // events is declared after lobby and so destroyed before it. The probe is put back so that the
  // component is not left with a pointer to a dead listener.
  lobby.component->SetEvents(&lobby);
}

TEST_F(LiveServer, ADeletedJackpotIsZeroInRunningAndNewLobbiesAndAnUnreadableKeyIsLoggedOnce) {
  LogLines log;
  feed->PutJackpot({1, 500});
  feed->PutJackpot({2, 700});
  LobbyProbe running(settings);
  ASSERT_TRUE(SyncAll({&running}, 5000));
  ASSERT_EQ(running.component->JackpotLines(), "1\t500\n2\t700\n");
  // Drops the two jackpots of the first read, so that what is gathered below comes from the
  // changes that follow.
  running.jackpotEvents.clear();

  std::string error;
  auto link = zel::casino::NatsLink::Connect(settings, {}, &error);
  ASSERT_TRUE(link) << error;
  kvStore* kv = zel::casino::OpenBucket(link->JetStream(), "zel_demo", false, 1, &error);
  ASSERT_NE(kv, nullptr) << error;
  ASSERT_EQ(kvStore_Delete(kv, "jackpot.1"), NATS_OK);
  // Written twice under the same key: a running lobby that logged each write would push the count
  // at the end above 2.
  for (int n = 0; n < 2; ++n)
    ASSERT_TRUE(feed->PutRaw("jackpot.007", R"({"version":1,"casino":"zel_demo","jackpot":7,"amount":1})"));
  kvStore_Destroy(kv);

  LobbyProbe fresh(settings);
  ASSERT_TRUE(SyncAll({&running, &fresh}, 5000));
  // The running lobby is told the jackpot went, as 0; the new one never had it, and shows 0 too.
  std::string told;
  // Joined because the check is on what was told in total, not on how many calls brought it.
  for (const auto& lines : running.jackpotEvents) told += lines;
  EXPECT_EQ(told, "1\t0\n");
  // The deleted jackpot is announced once as 0 and then has no line of its own, so a lobby that
  // saw it and one that never did end with the same text.
  EXPECT_EQ(running.component->JackpotLines(), "2\t700\n");
  EXPECT_EQ(fresh.component->JackpotLines(), running.component->JackpotLines());
  EXPECT_EQ(log.Count("key jackpot\\.007 ignored"), 2) << "once per lobby:\n" << log.Text();
}

// The server's connection list names every lobby.
TEST(LobbyLinkName, ConnectionsAreNamedByCasinoHostAndProcessOrByTheSettings) {
  TempDir dir;
  const int monitor = FreePort();
  // No port is passed, so the server still gets its usual address, port and store arguments, with
  // the monitoring port added.
  NatsServer server(dir.Path(), {"-m", std::to_string(monitor)});
  ASSERT_TRUE(server.Start());
  CasinoSettings settings;
  settings.servers = {server.Url()};
  std::string error;
  auto feed = FeedWriter::Open(settings, 1, &error);
  ASSERT_TRUE(feed) << error;
  // Built before the name is set. The probe has its own copy of the settings, so the change below
  // does not reach it.
  LobbyProbe unnamed(settings);
  settings.name = "hall-b/lobby-7";
  LobbyProbe named(settings);
  // Both lobbies have to be connected when the list is fetched, and both live until the test ends.
  ASSERT_TRUE(SyncAll({&unnamed, &named}, 5000));
  std::string connz;
  ASSERT_EQ(RunCommand("curl -s http://127.0.0.1:" + std::to_string(monitor) + "/connz", &connz), 0);
  // The host part matches any text without a slash or quote, so the test does not depend on the
  // machine's name. The process id is the test's own because the lobby runs inside it.
  EXPECT_TRUE(
      std::regex_search(connz, std::regex("\"name\": \"zel-lobby/zel_demo/[^/\"]+/" + std::to_string(getpid()) + "\"")))
      << connz;
  EXPECT_NE(connz.find("\"name\": \"hall-b/lobby-7\""), std::string::npos) << connz;
}

}  // namespace
}  // namespace zel::testing
