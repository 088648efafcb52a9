// zel-session on a live casino: the `status` record, and credential paths
// given relative to where the session was started (not to its --root).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "platform/casino_nats/casino_feed.h"
#include "tests/casino_nats/nats_server.h"

namespace zel::testing {
namespace {

// Runs zel-session with the status command and checks the record it prints, once on a live server
// and once with no casino. The live test writes the server configuration, credentials and script
// itself, starts the server and stores table 2001 before the session begins, so the record
// describes known contents. The second test fixes the values that stand for having no connection.
TEST(SessionStatus, PrintsTheLinksFactsWithCredentialsFoundFromTheStartDirectory) {
  TempDir dir;
  const int port = FreePort();
  {
    // The inner block closes all three streams, so the files are flushed before the server and the
    // session read them.
    std::ofstream config(dir.Path() + "/server.conf");
    config << "listen: 127.0.0.1:" << port << "\njetstream { store_dir: \"" << dir.Path()
           << "/store\" }\nauthorization { users = [ {user: lobby, password: s3cret} ] }\n";
    std::ofstream creds(dir.Path() + "/lobby.creds");
    creds << "user = lobby\npassword = s3cret\n";
    std::ofstream session(dir.Path() + "/live.session");
    session << "init 1\nsync\nstatus\n";
  }
  NatsServer server(dir.Path(), {"-c", dir.Path() + "/server.conf"}, port);
  ASSERT_TRUE(server.Start()) << server.LogPath();
  zel::casino::CasinoSettings settings;
  settings.servers = {server.Url()};
  // The configuration knows a single user, so the feed logs in under the same name as the session.
  settings.user = "lobby";
  settings.password = "s3cret";
  std::string error;
  auto feed = zel::casino::FeedWriter::Open(settings, 1, &error);
  ASSERT_TRUE(feed) << error;
  zel::casino::TableValue table;
  table.table = 2001;
  table.seats = 5;
  table.users = {{1, 2, "Ace"}};
  ASSERT_TRUE(feed->PutTable(table, &error)) << error;
  // Cut-off JSON under the table's own key. The put that follows replaces it, so a session started
  // later finds a good value and should count 0 refusals.
  ASSERT_TRUE(feed->PutRaw("table.2001", "{\"version\":1,", &error)) << error;
  ASSERT_TRUE(feed->PutTable(table, &error)) << error;

  std::string trace;
  // The shell changes directory first, so the bare names lobby.creds and live.session resolve
  // there while --root points elsewhere. Standard error goes to a file, which keeps the trace to
  // standard output.
  const std::string command = "cd " + dir.Path() + " && " + ZEL_SESSION_BIN + " --root " + ZEL_DEMO_DIR + " --casino " +
                              server.Url() + " --casino-creds lobby.creds live.session 2>session.err";
  ASSERT_EQ(RunCommand(command, &trace), 0) << trace << zel::test::ReadFile(dir.Path() + "/session.err");
  EXPECT_NE(trace.find("\"sync\":true}"), std::string::npos) << "the relative credentials were found: " << trace;
  std::smatch status;
  // The pattern stops at the first closing brace, so it captures the whole record only while that
  // record holds no nested object.
  ASSERT_TRUE(std::regex_search(trace, status, std::regex(R"("status":\{[^}]*\})"))) << trace;
  const std::string record = status[0];
  EXPECT_NE(record.find("\"connected\":true"), std::string::npos) << record;
  EXPECT_NE(record.find("\"server\":\"" + server.Url() + "\""), std::string::npos) << record;
  // Digits only: the -1 that stands for no update yet would not match.
  EXPECT_TRUE(std::regex_search(record, std::regex(R"("last_update_age_ms":[0-9]+,)"))) << record;
  EXPECT_NE(record.find("\"values_refused\":0"), std::string::npos) << "the bad value was replaced before: " << record;
  EXPECT_NE(record.find("\"stale\":false"), std::string::npos) << record;
  EXPECT_NE(record.find("\"last_error\":\"\""), std::string::npos) << record;
}

TEST(SessionStatus, WithoutANetworkCasinoItSaysNotConnected) {
  TempDir dir;
  {
    std::ofstream session(dir.Path() + "/plain.session");
    session << "init 1\nstatus\n";
  }
  std::string trace;
  ASSERT_EQ(RunCommand(std::string(ZEL_SESSION_BIN) + " --root " + ZEL_DEMO_DIR + " " + dir.Path() +
                           "/plain.session 2>/dev/null",
                       &trace),
            0);
  EXPECT_NE(trace.find(R"("status":{"connected":false,"server":"","last_update_age_ms":-1,"values_refused":0,)"),
            std::string::npos)
      << trace;
}

}  // namespace
}  // namespace zel::testing
