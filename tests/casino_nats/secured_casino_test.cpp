// A casino as zel-casino server-config sets it up: TLS, a feed user that may
// write the bucket and a lobby user that may only read it.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <regex>
#include <sstream>

#include "platform/casino_nats/casino_feed.h"
#include "platform/log/log.h"
#include "tests/casino_nats/lobby_probe.h"
#include "tests/casino_nats/nats_server.h"
#include "tests/casino_nats/server_config_casino.h"

namespace zel::testing {
namespace {

// Shows what a lobby can do with read-only credentials, and what happens when it trusts the wrong
// certificate authority. Both tests start from the fixture's generated configuration and running
// server, attach a LobbyProbe, and compare its view of table 1 with the captured log. LogLines is
// that capture: it takes over the log sink while it lives, so it has to exist before the lobby
// connects. Its mutex keeps a reader of the text apart from a log call that is appending a line.
struct LogLines {
  LogLines() { zel::log::SetSink(&Sink, this); }
  // Detaches the sink before the text and mutex go away; a later log call would otherwise be
  // handed a dangling pointer.
  ~LogLines() { zel::log::SetSink(nullptr, nullptr); }
  static void Sink(zel::log::Level, std::string_view text, void* user) noexcept {
    auto* self = static_cast<LogLines*>(user);
    std::lock_guard lock(self->mutex);
    self->text += std::string(text) + "\n";
  }
  std::string Text() {
    std::lock_guard lock(mutex);
    return text;
  }
  std::mutex mutex;
  std::string text;
};

class SecuredCasino : public ServerConfigCasino {};

TEST_F(SecuredCasino, TheLobbyUserReadsButCannotWrite) {
  ASSERT_NO_FATAL_FAILURE(OpenFeed());
  const auto lobbySettings = Settings(dir.Path() + "/conf/lobby.settings");
  std::string error;

  // The lobby's credentials open the bucket but the server refuses their puts.
  LogLines log;
  auto intruder = zel::casino::FeedWriter::Open(lobbySettings, 1, &error);
  ASSERT_TRUE(intruder) << error;
  zel::casino::TableValue forged = FirstTable();
  // Seat 1 differs from the feed's entry on seat 2, so a put that got through would alter the
  // Users text compared below.
  forged.users = {{1, 1, "Mallory"}};
  EXPECT_FALSE(intruder->PutTable(forged, &error));
  EXPECT_FALSE(intruder->PutRaw("jackpot.1", R"({"version":1,"casino":"zel_demo","jackpot":1,"amount":1})"));

  LobbyProbe lobby(lobbySettings);
  lobby.component->RegisterTables("1");
  ASSERT_TRUE(SyncAll({&lobby}, 5000)) << log.Text();
  EXPECT_EQ(lobby.Users("1"), "1\t2\tP\tAce\t3\n") << "nothing changed";
  EXPECT_EQ(lobby.component->JackpotLines(), "");
  EXPECT_TRUE(lobby.connection.empty()) << "connected all along";
}

TEST_F(SecuredCasino, AWrongCaFailsTheHandshakeWithAClearErrorAndTheLobbyRunsOn) {
  std::string out;
  ASSERT_EQ(
      RunCommand(std::string(ZEL_CASINO_BIN) + " server-config --casino zel_demo --out " + dir.Path() + "/other", &out),
      0)
      << out;
  auto settings = Settings(dir.Path() + "/conf/lobby.settings");
  // Only the CA is swapped. Servers and credentials stay valid, which leaves the certificate check
  // as the thing that fails.
  settings.tlsCa = dir.Path() + "/other/ca.pem";
  LogLines log;
  LobbyProbe lobby(settings);
  lobby.component->RegisterTables("1");
  ASSERT_TRUE(PumpUntil([&] { return !lobby.connection.empty(); }, 10000));
  // Exactly one report is expected: a lobby that connected at some point, or announced the same
  // failure again, would give a different list.
  EXPECT_EQ(lobby.connection, std::vector<bool>{false});
  const std::string text = log.Text();
  EXPECT_NE(text.find("cannot connect to tls://127.0.0.1:" + std::to_string(port)), std::string::npos) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("SSL|certificate", std::regex::icase))) << text;
  // Still answering, from an empty cache.
  EXPECT_EQ(lobby.Users("1"), "");
  EXPECT_EQ(lobby.Info("1"), "");
}

}  // namespace
}  // namespace zel::testing
