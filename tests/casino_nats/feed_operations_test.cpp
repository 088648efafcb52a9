// The operator's side of a secured casino, run as an operator runs it: what
// server-config writes (hashed passwords, files only the owner reads), a load
// with the lobby's read-only credentials, and a serving feed's heartbeat,
// metrics endpoint and timed log lines.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "platform/casino_nats/casino_feed.h"
#include "platform/casino_nats/nats_link.h"
#include "tests/casino_nats/nats_server.h"

namespace zel::testing {
namespace {

const std::string kTool = ZEL_CASINO_BIN;

// A file that cannot be opened reads as "", because the iterator is at its end at once. A missing
// file therefore shows up as a failed search in the caller's check and not as an error here.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The mask keeps just the nine permission bits, so results compare directly with octal values such
// as 0600. A missing file gives -1, which equals no expected mode.
int Mode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// The body of GET / on 127.0.0.1:port, "" when nobody answers.
std::string HttpGet(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string reply;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    // An HTTP/1.0 request without keep-alive makes the end of the connection the end of the reply.
    // MSG_NOSIGNAL turns a peer that has already closed into a failed send; otherwise SIGPIPE
    // would end the whole test program.
    const std::string request = "GET /metrics HTTP/1.0\r\n\r\n";
    (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char buffer[4096];
    // A single recv may return just part of the page, so the pieces are appended until it returns
    // 0 (closed) or a negative value (error).
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) reply.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // The body starts after the blank line, four bytes past the match. A reply without one gives "",
  // the same as a refused connection, so callers can take "" as "not serving".
  const std::size_t body = reply.find("\r\n\r\n");
  return body == std::string::npos ? "" : reply.substr(body + 4);
}

// The condition is tested before the clock, so it runs at least once even with ms at 0. The
// deadline is looked at between calls only, so a slow condition can overrun it. The steady clock
// keeps changes of the system time out of the wait.
bool WaitFor(const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

class FeedOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    // The port is picked first because it goes both into the generated config and to the
    // NatsServer that is started with that config.
    port = FreePort();
    conf = dir.Path() + "/conf";
    std::string out;
    // The umask of a careless shell: what server-config writes stays private.
    ASSERT_EQ(RunCommand("umask 000; " + kTool + " server-config --casino zel_demo --host 127.0.0.1 --port " +
                             std::to_string(port) + " --out " + conf,
                         &out),
              0)
        << out;
    // The server runs on the very file server-config wrote, so a config that nats-server rejects
    // fails each test of this fixture in SetUp.
    server = std::make_unique<NatsServer>(dir.Path(), std::vector<std::string>{"-c", conf + "/nats-server.conf"}, port);
    ASSERT_TRUE(server->Start()) << "see " << server->LogPath();
    // The stream is a temporary, closed at the end of this statement, so the data file is complete
    // before a command reads it. Its two tables and one jackpot are the counts the metrics check
    // expects.
    std::ofstream(dir.Path() + "/casino.txt") << "table 2001 5 500 50000\ntable 3001 4 100 100000\n"
                                                 "jackpot 1 250000 1234567\nplayer Ace\nplayer Zed\n";
  }
  // Members are destroyed in reverse order, so the server goes before the directory that holds its
  // config.
  TempDir dir;
  int port = 0;
  std::string conf;
  std::unique_ptr<NatsServer> server;
};

TEST_F(FeedOperations, ServerConfigKeepsPasswordsHashedAndFilesPrivate) {
  const std::string config = Slurp(conf + "/nats-server.conf");
  for (const char* role : {"feed", "lobby"}) {
    std::smatch password;
    const std::string creds = Slurp(conf + "/" + role + ".creds");
    // The password is taken from the client's file, where it has to be readable, and then searched
    // for in the server's config.
    ASSERT_TRUE(std::regex_search(creds, password, std::regex("password = ([0-9a-f]+)"))) << creds;
    EXPECT_EQ(config.find(password[1].str()), std::string::npos) << role << "'s password in the clear";
    EXPECT_NE(creds.find(std::string("user = ") + role + "_zel_demo"), std::string::npos) << creds;
  }
  // The pattern is a quoted bcrypt string: variant 2b, cost 11, then 53 characters that hold 22 of
  // salt and 31 of hash. Exactly two must be found, one for each role, which also rules out an
  // empty config.
  const std::regex bcrypt(R"("\$2b\$11\$[./A-Za-z0-9]{53}")");
  EXPECT_EQ(std::distance(std::sregex_iterator(config.begin(), config.end(), bcrypt), std::sregex_iterator()), 2)
      << config;
  // Under umask 000 a plain mkdir or open would typically leave 0777 and 0666, so 0700 and 0600
  // show that the tool sets the modes itself.
  EXPECT_EQ(Mode(conf), 0700);
  for (const char* file : {"nats-server.conf", "feed.creds", "lobby.creds", "feed.settings", "lobby.settings", "ca.pem",
                           "ca-key.pem", "server.pem", "server-key.pem"})
    EXPECT_EQ(Mode(conf + "/" + file), 0600) << file;
  // The settings reach the server by the address it was given.
  EXPECT_NE(Slurp(conf + "/lobby.settings").find("server = tls://127.0.0.1:" + std::to_string(port)),
            std::string::npos);
}

TEST_F(FeedOperations, LoadWithTheLobbysCredentialsNamesThePermissionError) {
  std::string out;
  // The same command first succeeds with the feed's settings, so the later failure can only come
  // from the lobby's credentials and not from the data file or the server.
  ASSERT_EQ(RunCommand(kTool + " load --settings " + conf + "/feed.settings " + dir.Path() + "/casino.txt", &out), 0)
      << out;
  out.clear();
  EXPECT_EQ(RunCommand(kTool + " load --settings " + conf + "/lobby.settings " + dir.Path() + "/casino.txt 2>&1", &out),
            1);
  EXPECT_NE(out.find("zel-casino: error: permission denied"), std::string::npos) << out;
  EXPECT_NE(out.find("$KV.zel_demo."), std::string::npos) << "the refused subject: " << out;
  // NATS reports a refused publish apart from the publish call, so a client that merely waits for
  // the acknowledgement would see a timeout. The message has to give the cause instead.
  EXPECT_EQ(out.find("Timeout"), std::string::npos) << out;
}

TEST_F(FeedOperations, ServeWritesHeartbeatsAndServesMetrics) {
  const int metricsPort = FreePort();
  std::string out;
  // The shell puts serve in the background and returns at once, so the test can watch it running.
  // Its output goes to files in the working directory, where Slurp reads serve.err later.
  ASSERT_EQ(RunCommand(kTool + " serve --settings " + conf + "/feed.settings --data " + dir.Path() +
                           "/casino.txt --heartbeat 1 --rate 100 --for 6000 --metrics-port " +
                           std::to_string(metricsPort) + " >serve.out 2>serve.err & echo started",
                       &out),
            0);
  std::string error;
  auto lobby =
      zel::casino::NatsLink::Connect(*zel::casino::ReadSettingsFile(conf + "/lobby.settings", &error), {}, &error);
  ASSERT_TRUE(lobby) << error;
  kvStore* kv = zel::casino::OpenBucket(lobby->JetStream(), "zel_demo", false, 1, &error);
  // The feed is still starting, so the bucket may not exist at the first try. Once kv is set, the
  // short circuit keeps a second handle from overwriting it.
  ASSERT_TRUE(WaitFor(
      [&] { return kv != nullptr || (kv = zel::casino::OpenBucket(lobby->JetStream(), "zel_demo", false, 1, &error)); },
      5000))
      << error;
  // Gives -1 while the key cannot be read, so the waits below simply try again. The text is copied
  // before the entry is destroyed because the entry owns it. A size of 2 means the value holds
  // nothing besides version and unix_ms.
  const auto heartbeat = [&]() -> std::int64_t {
    kvEntry* entry = nullptr;
    if (kvStore_Get(&entry, kv, "feed.heartbeat") != NATS_OK) return -1;
    const std::string text(kvEntry_ValueString(entry));
    kvEntry_Destroy(entry);
    const auto json = nlohmann::json::parse(text, nullptr, false);
    EXPECT_EQ(json.size(), 2u) << text;
    EXPECT_EQ(json.value("version", 0), 1) << text;
    return json.value("unix_ms", std::int64_t{-1});
  };
  std::int64_t first = -1;
  ASSERT_TRUE(WaitFor([&] { return (first = heartbeat()) > 0; }, 5000)) << Slurp("serve.err");
  const auto now =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  EXPECT_LT(std::abs(now - first), 5000) << "the feed's own clock";
  EXPECT_TRUE(WaitFor([&] { return heartbeat() > first; }, 4000)) << "a heartbeat every second";

  std::string page;
  ASSERT_TRUE(WaitFor([&] { return !(page = HttpGet(metricsPort)).empty(); }, 3000));
  for (const char* line :
       {"# TYPE zel_feed_writes_total counter", "zel_feed_refused_writes_total{casino=\"zel_demo\"} 0",
        "zel_feed_reconnects_total{casino=\"zel_demo\"} 0", "zel_feed_connected{casino=\"zel_demo\"} 1",
        "zel_feed_tables{casino=\"zel_demo\"} 2", "zel_feed_jackpots{casino=\"zel_demo\"} 1"})
    EXPECT_NE(page.find(line), std::string::npos) << line << " in\n" << page;
  std::smatch writes, revision;
  ASSERT_TRUE(std::regex_search(page, writes, std::regex("zel_feed_writes_total\\{casino=\"zel_demo\"\\} ([0-9]+)")));
  ASSERT_TRUE(
      std::regex_search(page, revision, std::regex("zel_feed_bucket_revision\\{casino=\"zel_demo\"\\} ([0-9]+)")));
  // The least possible count is 2 tables + 1 jackpot + 1 heartbeat = 4; further heartbeats only
  // raise it.
  EXPECT_GE(std::stoll(writes[1]), 4) << "two tables, a jackpot, heartbeats";
  // A bucket's revision is its stream's sequence number, which grows by one with each stored
  // message, so it cannot lag behind the writes.
  EXPECT_GE(std::stoll(revision[1]), std::stoll(writes[1])) << "a fresh bucket counts every write";
  kvStore_Destroy(kv);

  // The endpoint falling silent is the sign that serve has ended, so the log is read after this
  // wait.
  ASSERT_TRUE(WaitFor([&] { return HttpGet(metricsPort).empty(); }, 10000)) << "serve ends after --for";
  const std::string log = Slurp("serve.err");
  EXPECT_TRUE(std::regex_search(log, std::regex("^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}Z "
                                                "zel-casino: serving 2 tables into zel_demo")))
      << log;
}

}  // namespace
}  // namespace zel::testing
