// A cluster deployed as an operator deploys it: cluster-config's files for
// three servers on loopback and two casinos, a feed per casino and their
// lobbies; then rotate renews the lobby password of one casino (and the
// server certificates, keeping the CA) and the servers take it up, by a
// reload or by a restart of one server at a time.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/casino_nats/casino_feed.h"
#include "platform/casino_nats/nats_link.h"
#include "tests/casino_nats/lobby_probe.h"
#include "tests/casino_nats/nats_server.h"

namespace zel::testing {
namespace {

const std::string kTool = ZEL_CASINO_BIN;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

zel::casino::CasinoSettings Settings(const std::string& path) {
  std::string error;
  auto settings = zel::casino::ReadSettingsFile(path, &error);
  EXPECT_TRUE(settings) << error;
  return settings.value_or(zel::casino::CasinoSettings{});
}

zel::casino::TableValue Table(std::int32_t id, const std::string& player) {
  zel::casino::TableValue value;
  value.table = id;
  value.seats = 6;
  value.users = {{1, 2, player}};
  return value;
}

class ClusterDeployment : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string servers;
    for (int i = 0; i < 3; ++i) {
      ports[i] = FreePort();
      servers += (i ? "," : "") + std::string("127.0.0.1:") + std::to_string(ports[i]) + ":" +
                 std::to_string(FreePort()) + ":" + std::to_string(FreePort());
    }
    out = dir.Path() + "/deploy";
    std::string text;
    ASSERT_EQ(RunCommand(kTool + " cluster-config --casino alpha,beta --servers " + servers + " --out " + out, &text),
              0)
        << text;
    for (int i = 0; i < 3; ++i) {
      const std::string conf = out + "/server-" + std::to_string(i + 1) + "/nats-server.conf";
      this->servers.push_back(std::make_unique<NatsServer>(dir.Path(), std::vector<std::string>{"-c", conf}, ports[i]));
    }
    for (auto& server : this->servers) ASSERT_TRUE(server->Start()) << server->LogPath();
    for (const char* casino : {"alpha", "beta"}) {
      // The cluster elects its JetStream leader first; until then no bucket can be made.
      std::unique_ptr<zel::casino::FeedWriter> feed;
      std::string error;
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!(feed = zel::casino::FeedWriter::Open(Settings(out + "/" + casino + "/feed.settings"), 3, &error)) &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
      ASSERT_TRUE(feed) << casino << ": " << error;
      feeds.push_back(std::move(feed));
    }
  }

  // Every server reloads its configuration; true once each of them refuses
  // the credentials in `oldCreds` (*error: the last refusal).
  bool Reload(const std::string& settingsFile, const std::string& oldCreds, std::string* error) {
    for (auto& server : servers) ::kill(server->Pid(), SIGHUP);
    auto settings = Settings(settingsFile);
    settings.credsFile = oldCreds;
    const std::vector<std::string> urls = settings.servers;
    for (const std::string& url : urls) {
      settings.servers = {url};
      if (!PumpUntil([&] { return zel::casino::NatsLink::Connect(settings, {}, error) == nullptr; }, 10000))
        return false;
    }
    return true;
  }

  // Restarts the servers one at a time with their configuration as it is now;
  // true once all are back, each admitting the credentials of `settingsFile`
  // and refusing those in `oldCreds` (*error: what failed).
  bool RestartOneByOne(const std::string& settingsFile, const std::string& oldCreds, std::string* error) {
    const auto settings = Settings(settingsFile);
    std::vector<zel::casino::CasinoSettings> each;
    for (int i = 0; i < 3; ++i) {
      each.push_back(settings);
      each.back().servers.clear();
      for (const std::string& url : settings.servers)
        if (url.ends_with(":" + std::to_string(ports[i]))) each.back().servers.push_back(url);
    }
    for (std::size_t i = 0; i < servers.size(); ++i) {
      servers[i]->Stop();
      if (!servers[i]->Start()) {
        *error = "server " + std::to_string(i + 1) + " did not start again (see " + servers[i]->LogPath() + ")";
        return false;
      }
      if (!PumpUntil([&] { return zel::casino::NatsLink::Connect(each[i], {}, error) != nullptr; }, 10000))
        return false;
      // The bucket's replica on this server catches up before the next one goes away.
      PumpUntil([] { return false; }, 1000);
    }
    // Only now: a refused client learns the cluster's other servers and tries them too.
    for (auto old : each) {
      old.credsFile = oldCreds;
      if (zel::casino::NatsLink::Connect(old, {}, error) != nullptr) {
        *error = "a server still admits the old password";
        return false;
      }
    }
    return true;
  }

  TempDir dir;
  int ports[3] = {};
  std::string out;
  std::vector<std::unique_ptr<NatsServer>> servers;
  std::vector<std::unique_ptr<zel::casino::FeedWriter>> feeds;  // alpha, beta
};

TEST_F(ClusterDeployment, EachCasinosLobbiesSeeTheirOwnFeedOnly) {
  std::string error;
  ASSERT_TRUE(feeds[0]->PutTable(Table(1, "Ace"), &error)) << error;
  ASSERT_TRUE(feeds[1]->PutTable(Table(1, "Zed"), &error)) << error;
  const auto alphaSettings = Settings(out + "/alpha/lobby.settings");
  EXPECT_EQ(alphaSettings.servers.size(), 3u);
  LobbyProbe alpha(alphaSettings);
  LobbyProbe beta(Settings(out + "/beta/lobby.settings"));
  alpha.component->RegisterTables("1");
  beta.component->RegisterTables("1");
  ASSERT_TRUE(SyncAll({&alpha, &beta}, 10000));
  EXPECT_EQ(alpha.Users("1"), "1\t1\tP\tAce\t2\n");
  EXPECT_EQ(beta.Users("1"), "1\t1\tP\tZed\t2\n");

  // One casino's users do not reach the other's bucket.
  auto alphaAsBeta = alphaSettings;
  alphaAsBeta.casino = "beta";
  auto link = zel::casino::NatsLink::Connect(alphaAsBeta, {}, &error);
  ASSERT_TRUE(link) << error;
  kvStore* kv = zel::casino::OpenBucket(link->JetStream(), "beta", false, 1, &error);
  EXPECT_EQ(kv, nullptr);
  kvStore_Destroy(kv);
  auto crossFeedSettings = Settings(out + "/alpha/feed.settings");
  crossFeedSettings.casino = "beta";
  EXPECT_FALSE(zel::casino::FeedWriter::Open(crossFeedSettings, 3, &error)) << "alpha's feed opened beta";
}

TEST_F(ClusterDeployment, RotationRenewsTheLobbyPasswordKeepingTheCa) {
  std::string error;
  const std::string oldCreds = Slurp(out + "/alpha/lobby.creds");
  const std::string feedCreds = Slurp(out + "/alpha/feed.creds");
  const std::string ca = Slurp(out + "/ca/ca.pem");
  const std::string certificate = Slurp(out + "/server-1/server.pem");
  std::ofstream(dir.Path() + "/old.creds") << oldCreds;
  std::string text;
  ASSERT_EQ(RunCommand(kTool + " rotate --out " + out + " --role lobby --casino alpha --certificate", &text), 0)
      << text;
  EXPECT_NE(Slurp(out + "/alpha/lobby.creds"), oldCreds);
  EXPECT_EQ(Slurp(out + "/alpha/feed.creds"), feedCreds) << "only the lobby's password";
  EXPECT_EQ(Slurp(out + "/ca/ca.pem"), ca);
  EXPECT_EQ(Slurp(out + "/alpha/ca.pem"), ca);
  EXPECT_NE(Slurp(out + "/server-1/server.pem"), certificate);
  // The old password is refused by every server, the new one (and the new
  // certificates under the same CA) admitted.
  ASSERT_TRUE(Reload(out + "/alpha/lobby.settings", dir.Path() + "/old.creds", &error)) << "the servers reloaded";
  EXPECT_NE(error.find("Authorization"), std::string::npos) << error;
  EXPECT_TRUE(zel::casino::NatsLink::Connect(Settings(out + "/alpha/lobby.settings"), {}, &error)) << error;
}

TEST_F(ClusterDeployment, RunningLobbiesComeBackWithTheRotatedPassword) {
#if __has_include("platform/casino_nats/casino_core.h")
  std::string error;
  ASSERT_TRUE(feeds[0]->PutTable(Table(1, "Ace"), &error)) << error;
  LobbyProbe first(Settings(out + "/alpha/lobby.settings"));
  LobbyProbe second(Settings(out + "/alpha/lobby.settings"));
  for (LobbyProbe* lobby : {&first, &second}) lobby->component->RegisterTables("1");
  ASSERT_TRUE(SyncAll({&first, &second}, 10000));
  std::ofstream(dir.Path() + "/old.creds") << Slurp(out + "/alpha/lobby.creds");
  std::string text;
  ASSERT_EQ(RunCommand(kTool + " rotate --out " + out + " --role lobby --casino alpha", &text), 0) << text;
  // A reload would do for the credentials (above), but not for what the
  // lobbies hear: after a reload that changes the users, the servers' routes
  // may stop announcing the interest in a subject that had subscribers before
  // it (observed with nats-server 2.9), so a lobby that subscribes to it again
  // on such a server, running or new, never hears the change. Restarted
  // servers exchange every interest anew when their routes come back.
  ASSERT_TRUE(RestartOneByOne(out + "/alpha/lobby.settings", dir.Path() + "/old.creds", &error)) << error;
  // Put out by the restarts, each comes back with the credentials file's new
  // password ...
  for (LobbyProbe* lobby : {&first, &second}) {
    EXPECT_TRUE(PumpUntil([&] { return !lobby->connection.empty() && lobby->connection.back(); }, 30000))
        << ::testing::PrintToString(lobby->connection);
    ASSERT_FALSE(lobby->connection.empty());
    EXPECT_EQ(lobby->connection.front(), false) << "put out by the reload";
  }
  // ... and hears what the feed writes once its subscriptions are known
  // across the cluster, as a lobby started now does.
  PumpUntil([] { return false; }, 1000);
  LobbyProbe fresh(Settings(out + "/alpha/lobby.settings"));
  fresh.component->RegisterTables("1");
  ASSERT_TRUE(SyncAll({&fresh}, 10000));
  // The feed, put out too, writes once it is back.
  ASSERT_TRUE(PumpUntil([&] { return feeds[0]->PutTable(Table(1, "Queen"), &error); }, 10000)) << error;
  for (LobbyProbe* lobby : {&fresh, &first, &second})
    EXPECT_TRUE(PumpUntil([&] { return lobby->Users("1") == "1\t1\tP\tQueen\t2\n"; }, 10000))
        << (lobby == &fresh   ? "fresh "
            : lobby == &first ? "first "
                              : "second ")
        << lobby->Users("1");
#else
  GTEST_SKIP() << "a running lobby rereads its credentials only with the reconnecting lobby link (its teardown after "
                  "a refusal also hangs before it); this runs once that link is in";
#endif
}

}  // namespace
}  // namespace zel::testing
