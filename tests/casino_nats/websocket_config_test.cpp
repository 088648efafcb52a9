// zel-casino server-config's WebSocket listener for lobbies in web pages: what
// it refuses to write, what it writes (TLS unless plain on loopback, the
// allowed origins, the lobby user alone on it), and that nats-server loads it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/casino_nats/nats_server.h"

namespace zel::testing {
namespace {

// Runs zel-casino server-config with different WebSocket options and reads the nats-server.conf it
// leaves behind. One test expects refusals and no file, two check the listener written with and
// without TLS and have nats-server parse the result, and the last expects no trace of a listener
// when no port is given. Only the TLS variant is also started and its port tried. The checks
// compare literal text, so a change in the tool's spacing or quoting fails them too.
const std::string kTool = ZEL_CASINO_BIN;
const std::string kNatsServer = ZEL_NATS_SERVER;

// A file that cannot be opened gives an empty string, so a missing configuration shows up as text
// that is not found.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The user entry of `name` in the configuration: from its name to the end of its entry.
std::string UserEntry(const std::string& conf, const std::string& name) {
  // The closing quote is part of the search, so a user whose name merely begins with this one does
  // not match.
  const std::size_t at = conf.find("{ user: \"" + name + "\"");
  if (at == std::string::npos) return {};
  // The next entry is recognised by its line start of four spaces and a brace. For the last entry
  // that search gives npos, and substr cuts the oversized length down to the rest of the text.
  return conf.substr(at, conf.find("\n    {", at + 1) - at);
}

TEST(WebsocketConfig, RefusesWhatItCannotWriteSafely) {
  struct Case {
    const char* args;
    const char* error;
  };
  const Case cases[] = {
      {"--websocket-no-tls", "--websocket-no-tls and --allowed-origins need --websocket-port N"},
      {"--allowed-origins http://a:1", "--websocket-no-tls and --allowed-origins need --websocket-port N"},
      {"--websocket-port 8443 --websocket-no-tls", "--websocket-no-tls needs a loopback --host"},
      {"--host 10.0.0.5 --websocket-port 8443 --websocket-no-tls", "--websocket-no-tls needs a loopback --host"},
      {"--websocket-port 0", "--websocket-port: '0' is out of range (1 to 65535)"},
      {"--websocket-port 8443 --allowed-origins ,", "--allowed-origins: no origin given"},
  };
  for (const Case& c : cases) {
    // A new directory for each case, so the check for a written file cannot find one left by an
    // earlier case.
    TempDir dir;
    std::string out;
    EXPECT_EQ(RunCommand(kTool + " server-config --casino c --out " + dir.Path() + "/out " + c.args + " 2>&1", &out), 2)
        << c.args;
    EXPECT_NE(out.find(std::string("zel-casino: error: ") + c.error), std::string::npos) << c.args << ": " << out;
    EXPECT_FALSE(std::ifstream(dir.Path() + "/out/nats-server.conf").good()) << c.args << ": wrote a configuration";
  }
}

TEST(WebsocketConfig, WritesATlsListenerForTheLobbyUserThatTheServerRuns) {
  TempDir dir;
  const int port = FreePort();
  const int wsPort = FreePort();
  ASSERT_EQ(RunCommand(kTool + " server-config --casino zel_demo --host 127.0.0.1 --port " + std::to_string(port) +
                           " --websocket-port " + std::to_string(wsPort) + " --out " + dir.Path() + "/casino",
                       nullptr),
            0);
  const std::string conf = ReadFile(dir.Path() + "/casino/nats-server.conf");
  const std::size_t ws = conf.find("websocket {");
  ASSERT_NE(ws, std::string::npos) << conf;
  // Cuts out the websocket block up to the first line holding only a closing brace. Without this,
  // a certificate or port set elsewhere in the file could satisfy the checks.
  const std::string block = conf.substr(ws, conf.find("\n}\n", ws) - ws);
  EXPECT_NE(block.find("port: " + std::to_string(wsPort)), std::string::npos) << block;
  EXPECT_NE(block.find("cert_file: \"" + dir.Path() + "/casino/server.pem\""), std::string::npos) << block;
  EXPECT_EQ(block.find("no_tls"), std::string::npos) << block;
  // No origins were given on the command line, so this is the tool's default.
  EXPECT_NE(block.find("allowed_origins: [\"http://127.0.0.1:8080\"]"), std::string::npos) << block;
  // Only the lobby user, with its read-only permissions, may come through the listener.
  EXPECT_NE(UserEntry(conf, "lobby_zel_demo").find("allowed_connection_types: [\"STANDARD\", \"WEBSOCKET\"]"),
            std::string::npos)
      << conf;
  EXPECT_NE(UserEntry(conf, "feed_zel_demo").find("allowed_connection_types: [\"STANDARD\"]"), std::string::npos)
      << conf;

  std::string out;
  // With -t nats-server only checks the configuration and exits, so a syntax error is reported
  // here rather than as a failed start.
  EXPECT_EQ(RunCommand(kNatsServer + " -t -c " + dir.Path() + "/casino/nats-server.conf 2>&1", &out), 0) << out;
  NatsServer server(dir.Path(), {"-c", dir.Path() + "/casino/nats-server.conf"}, port);
  ASSERT_TRUE(server.Start()) << ReadFile(server.LogPath());
  // NatsServer was told only the client port, so the listener's own port needs a separate try.
  EXPECT_TRUE(Accepts(wsPort)) << ReadFile(server.LogPath());
}

TEST(WebsocketConfig, WritesAPlainListenerOnLoopbackWithTheGivenOrigins) {
  TempDir dir;
  ASSERT_EQ(RunCommand(kTool + " server-config --casino zel_demo --host 127.0.0.1 --websocket-port 9222" +
                           " --websocket-no-tls --allowed-origins http://127.0.0.1:8123,https://casino.example" +
                           " --out " + dir.Path() + "/casino",
                       nullptr),
            0);
  const std::string conf = ReadFile(dir.Path() + "/casino/nats-server.conf");
  // The indentation and line end make this match a whole setting inside a block, not part of a
  // longer line.
  EXPECT_NE(conf.find("  no_tls: true\n"), std::string::npos) << conf;
  EXPECT_NE(conf.find("allowed_origins: [\"http://127.0.0.1:8123\", \"https://casino.example\"]"), std::string::npos)
      << conf;
  std::string out;
  // The configuration is parsed but not served, so the fixed port 9222 need not be free on the
  // test machine.
  EXPECT_EQ(RunCommand(kNatsServer + " -t -c " + dir.Path() + "/casino/nats-server.conf 2>&1", &out), 0) << out;
}

TEST(WebsocketConfig, WithoutAPortNothingChanges) {
  TempDir dir;
  ASSERT_EQ(RunCommand(kTool + " server-config --casino zel_demo --out " + dir.Path() + "/casino", nullptr), 0);
  const std::string conf = ReadFile(dir.Path() + "/casino/nats-server.conf");
  EXPECT_EQ(conf.find("websocket"), std::string::npos) << conf;
  // The connection types are written only together with a listener; without one the user entries
  // carry no such limit.
  EXPECT_EQ(conf.find("allowed_connection_types"), std::string::npos) << conf;
}

}  // namespace
}  // namespace zel::testing
