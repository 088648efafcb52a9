// zel-session on a secured casino through the settings file server-config
// writes: its lobby user may only read replies on its own inbox prefix, which
// the command-line options alone cannot give.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/casino_nats/casino_feed.h"
#include "tests/casino_nats/nats_server.h"

namespace zel::testing {
namespace {

// Runs the zel-session program against a TLS casino server and judges it by its exit status and
// printed trace. SetUp generates the configuration, starts the server on it, has the feed user
// write table 2001 and leaves a script; Run then starts the program on that script with the
// options under test. The cases are a settings file that works, the same credentials without that
// file, and options refused as usage errors.
const std::string kSession = ZEL_SESSION_BIN;

class SessionSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    const int port = FreePort();
    conf = dir.Path() + "/conf";
    std::string out;
    ASSERT_EQ(RunCommand(std::string(ZEL_CASINO_BIN) + " server-config --casino zel_demo --host 127.0.0.1 --port " +
                             std::to_string(port) + " --out " + conf,
                         &out),
              0)
        << out;
    server = std::make_unique<NatsServer>(dir.Path(), std::vector<std::string>{"-c", conf + "/nats-server.conf"}, port);
    ASSERT_TRUE(server->Start()) << "see " << server->LogPath();
    std::string error;
    auto feedSettings = zel::casino::ReadSettingsFile(conf + "/feed.settings", &error);
    ASSERT_TRUE(feedSettings) << error;
    feed = zel::casino::FeedWriter::Open(*feedSettings, 1, &error);
    ASSERT_TRUE(feed) << error;
    zel::casino::TableValue table;
    table.table = 2001;
    table.seats = 5;
    // Seat 3 with character 2; the first test looks for the same numbers as "seat":3 and "value":2
    // in the trace.
    table.users = {{3, 2, "Ace"}};
    ASSERT_TRUE(feed->PutTable(table, &error)) << error;
    // The unnamed stream closes at the end of this statement, so the script is fully on disk
    // before a session reads it.
    std::ofstream(dir.Path() + "/live.session") << "init 1\nsync 3000\nstate\n";
  }

  // The trace of the session run with `options`.
  std::string Run(const std::string& options, int* status) {
    // Standard error is merged into the trace, which lets the usage test match error messages in
    // the same string.
    std::string trace;
    *status = RunCommand(kSession + " --root " + ZEL_DEMO_DIR + " " + options + " " + dir.Path() + "/live.session 2>&1",
                         &trace);
    return trace;
  }

  // Declared first and so destroyed last: the feed and then the server go before the directory
  // that holds their files.
  TempDir dir;
  std::string conf;
  std::unique_ptr<NatsServer> server;
  std::unique_ptr<zel::casino::FeedWriter> feed;
};

TEST_F(SessionSettings, TheSettingsFileGivesTheLobbyItsInboxAndItSeesTheSeat) {
  int status = -1;
  const std::string trace = Run("--casino-settings " + conf + "/lobby.settings", &status);
  EXPECT_EQ(status, 0) << trace;
  EXPECT_NE(trace.find("\"sync\":true}"), std::string::npos) << trace;
  EXPECT_NE(trace.find(R"({"table":2001,"seat":3,"value":2,"name":"Ace"})"), std::string::npos) << trace;
}

TEST_F(SessionSettings, TheSameUserWithoutTheFilesInboxPrefixGetsNoAnswers) {
  int status = -1;
  const std::string trace =
      Run("--casino " + server->Url() + " --casino-creds " + conf + "/lobby.creds --casino-ca " + conf + "/ca.pem",
          &status);
  // Missing answers do not make the run fail. It ends normally and reports the failed sync in the
  // trace, so the exit status alone cannot tell this case from the good one.
  EXPECT_EQ(status, 0) << trace;
  EXPECT_NE(trace.find("\"sync\":false}"), std::string::npos) << trace;
  EXPECT_EQ(trace.find("\"name\":\"Ace\""), std::string::npos) << trace;
}

TEST_F(SessionSettings, BadSettingsAreUsageErrorsNamingTheirCause) {
  struct Case {
    std::string options;
    std::string says;
  };
  // One case names a file that is not there, the other gives the server twice, once directly and
  // once through a settings file.
  const Case cases[] = {
      {"--casino-settings " + dir.Path() + "/missing.settings", dir.Path() + "/missing.settings: cannot read the file"},
      {"--casino " + server->Url() + " --casino-settings " + conf + "/lobby.settings", "give one"},
  };
  for (const Case& c : cases) {
    int status = -1;
    const std::string trace = Run(c.options, &status);
    EXPECT_EQ(status, 2) << c.options << ": " << trace;
    EXPECT_NE(trace.find(c.says), std::string::npos) << c.options << ": " << trace;
  }
}

}  // namespace
}  // namespace zel::testing
