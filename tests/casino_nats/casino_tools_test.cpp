// The operator's tool and the session runner from outside: usage, and lobbies
// (zel-session --casino) reporting the seats zel-casino load wrote.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <future>
#include <regex>

#include "tests/casino_nats/nats_server.h"

namespace zel::testing {
namespace {

const std::string kTool = ZEL_CASINO_BIN;
const std::string kSession = ZEL_SESSION_BIN;

TEST(CasinoTool, FollowsTheCommandLineConventions) {
  std::string out;
  EXPECT_EQ(RunCommand(kTool + " --help", &out), 0);
  EXPECT_NE(out.find("usage: zel-casino serve"), std::string::npos);
  out.clear();
  EXPECT_EQ(RunCommand(kTool + " --version", &out), 0);
  // The pattern is anchored at both ends, so the output must be this one line and nothing else.
  EXPECT_TRUE(std::regex_search(out, std::regex("^zel-casino [0-9.]+\n$"))) << out;
  struct Case {
    const char* args;
    const char* error;
  };
  // Each row pairs the arguments with the text that must follow "zel-casino: error: ". The first
  // row passes no arguments.
  const Case cases[] = {
      {"", "no command given"},
      {"dance", "unknown command 'dance'"},
      {"load FILE", "load needs --nats URL"},
      {"load --nats nats://127.0.0.1:1", "load needs one casino data file"},
      {"serve --nats nats://x --rate -1", "--rate: '-1' is out of range (0.01 to 100)"},
      {"serve --nats nats://x --casino a.b", "--casino: 'a.b' is not a bucket name"},
      {"watch --nats", "--nats needs a value (URL[,URL...])"},
      {"server-config --casino c", "server-config needs --out DIR"},
      {"serve --nats nats://x --frobnicate", "unknown option '--frobnicate'"},
  };
  for (const Case& c : cases) {
    out.clear();
    // Errors go to stderr, so 2>&1 brings them into the captured text. A faulty command line exits
    // with 2.
    EXPECT_EQ(RunCommand(kTool + " " + c.args + " 2>&1", &out), 2) << c.args;
    EXPECT_NE(out.find(std::string("zel-casino: error: ") + c.error), std::string::npos) << c.args << ": " << out;
  }
  out.clear();
  // This command line is well formed, so the failure counts as one of running, with exit code 1
  // instead of 2.
  EXPECT_EQ(RunCommand(kTool + " load --nats nats://127.0.0.1:1 /nonexistent/casino.txt 2>&1", &out), 1);
  EXPECT_NE(out.find("/nonexistent/casino.txt"), std::string::npos) << "the error names the file: " << out;
}

// The "state" record of a session's trace.
std::string StateRecord(const std::string& trace) {
  std::smatch match;
  // The capture starts after the "t" number and leaves out the record's closing brace, so records
  // from two sessions can be compared even if their "t" differs. A dot doesn't match a newline,
  // which keeps the match on one line. Without a state record the result is empty.
  if (!std::regex_search(trace, match, std::regex("\\{\"t\":[0-9]+,(\"state\":.*\\})\\}\n"))) return {};
  return match[1];
}

TEST(CasinoTool, LobbiesReportTheSeatsThatLoadWrote) {
  TempDir dir;
  NatsServer server(dir.Path());
  ASSERT_TRUE(server.Start());
  {
    // The enclosing block closes both files, so their text is on disk before the tool and the
    // sessions read them.
    std::ofstream data(dir.Path() + "/casino.txt");
    data << "table 2001 5 500 50000\ntable 3001 4 100 100000\n"
            "seat 2001 1 Zoë 2\nseat 2001 4 HighRoller 3\nseat 3001 2 TheDuke 8\n"
            "jackpot 1 250000 1234567\njackpot 2 50000 87654\n";
    std::ofstream session(dir.Path() + "/live.session");
    session << "init 1\nsync\nstate\n";
  }
  std::string out;
  ASSERT_EQ(RunCommand(kTool + " load --nats " + server.Url() + " " + dir.Path() + "/casino.txt", &out), 0) << out;
  EXPECT_EQ(out, "loaded 2 tables and 2 jackpots into zel_demo\n");

  // Two lobbies at once on the same casino.
  const std::string command = kSession + " --root " + ZEL_DEMO_DIR + " --casino " + server.Url() + " " + dir.Path() +
                              "/live.session 2>/dev/null";
  // The exit code is dropped here, and the checks below judge the trace alone. Each call has its
  // own trace string, so the two threads share only the command, which is not modified.
  auto run = [&] {
    std::string trace;
    RunCommand(command, &trace);
    return trace;
  };
  // Without launch::async the runs could be deferred until get() and so happen one after the
  // other.
  auto first = std::async(std::launch::async, run);
  auto second = std::async(std::launch::async, run);
  const std::string a = first.get();
  const std::string b = second.get();
  EXPECT_NE(a.find("\"sync\":true}"), std::string::npos) << a;
  const std::string state = StateRecord(a);
  ASSERT_FALSE(state.empty()) << a;
  EXPECT_EQ(state, StateRecord(b));
  // The last entry is a seat that the data file leaves out: it is reported with value -1 and an
  // empty name.
  for (const char* seat :
       {R"({"table":2001,"seat":1,"value":2,"name":"Zoë"})", R"({"table":2001,"seat":4,"value":3,"name":"HighRoller"})",
        R"({"table":3001,"seat":2,"value":8,"name":"TheDuke"})", R"({"table":2001,"seat":2,"value":-1,"name":""})"})
    EXPECT_NE(state.find(seat), std::string::npos) << seat << " in " << state;
  // The shown amount is still 100 below the target: 1234567 - 100 = 1234467. For jackpot 2 only
  // the target is checked.
  EXPECT_NE(state.find(R"({"id":1,"target":1234567,"shown":1234467})"), std::string::npos) << state;
  EXPECT_NE(state.find(R"({"id":2,"target":87654,)"), std::string::npos) << state;
}

// A seat alert at a full table fires when the feed frees a seat there.
TEST(CasinoTool, ASeatAlertFiresWhenTheFeedFreesASeat) {
  TempDir dir;
  NatsServer server(dir.Path());
  ASSERT_TRUE(server.Start());
  const std::string table = "table 2001 5 500 50000\n";
  {
    std::ofstream full(dir.Path() + "/full.txt");
    // All five seats of the table are taken, so the alert has to wait. The second file differs
    // only in leaving out seat 3, and loading it must therefore clear that seat.
    full << table << "seat 2001 1 A 1\nseat 2001 2 B 2\nseat 2001 3 C 3\nseat 2001 4 D 4\nseat 2001 5 E 5\n";
    std::ofstream freed(dir.Path() + "/freed.txt");
    freed << table << "seat 2001 1 A 1\nseat 2001 2 B 2\nseat 2001 4 D 4\nseat 2001 5 E 5\n";
    std::ofstream session(dir.Path() + "/alert.session");
    session << "init 1\nsync\nalert 2001\n";
    // Up to 20 s for the feed to change and the lobby to see it.
    for (int i = 0; i < 100; ++i) session << "sync 200\n";
  }
  std::string out;
  ASSERT_EQ(RunCommand(kTool + " load --nats " + server.Url() + " " + dir.Path() + "/full.txt", &out), 0) << out;
  const std::string command = kSession + " --root " + ZEL_DEMO_DIR + " --casino " + server.Url() + " " + dir.Path() +
                              "/alert.session 2>/dev/null";
  // The trace has to be read while the session is still running, because the second load depends
  // on what it has printed so far.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string trace, line;
  bool loaded = false, fired = false;
  // c is an int so that EOF stays distinct from every byte value. Reading stops at the first
  // SeatFree line for seat 3 or when the session ends.
  for (int c; !fired && (c = std::fgetc(pipe)) != EOF;) {
    if (c != '\n') {
      line.push_back(static_cast<char>(c));
      continue;
    }
    trace += line + "\n";
    // Once the lobby watches the full table, the feed frees seat 3.
    if (!loaded && line.find(R"("alert":2001,"watching":true)") != std::string::npos) {
      // Loading earlier could free the seat before the alert is watching a full table. If the load
      // fails, loaded stays false and the test fails below.
      loaded = RunCommand(kTool + " load --nats " + server.Url() + " " + dir.Path() + "/freed.txt", &out) == 0;
    }
    // This is assigned anew for each line, but a true value ends the loop at once and so cannot be
    // overwritten.
    fired = line.find(R"("event":"SeatFree","table":2001,"seat":3)") != std::string::npos;
    line.clear();
  }
  // pclose waits for the session to exit. Its status is ignored, since the session may still have
  // been writing when the pipe was closed.
  pclose(pipe);
  EXPECT_TRUE(loaded) << trace;
  EXPECT_TRUE(fired) << trace;
}

TEST(CasinoTool, SyncReportsFalseWhenNoServerAnswers) {
  TempDir dir;
  {
    std::ofstream session(dir.Path() + "/live.session");
    session << "init 1\nsync 300\nstate\n";
  }
  std::string trace;
  // The session must still exit with 0: an unanswered sync is a result in the trace, not a failure
  // of the run.
  EXPECT_EQ(RunCommand(kSession + " --root " + ZEL_DEMO_DIR + " --casino nats://127.0.0.1:" +
                           std::to_string(FreePort()) + " " + dir.Path() + "/live.session 2>/dev/null",
                       &trace),
            0);
  EXPECT_NE(trace.find("\"comm_event\":\"ConnectionChanged\",\"connected\":false}"), std::string::npos) << trace;
  EXPECT_NE(trace.find("\"sync\":false}"), std::string::npos) << trace;
  // The state is still written after the failed sync, with the seat reported just like an empty
  // one.
  EXPECT_NE(trace.find(R"({"table":2001,"seat":1,"value":-1,"name":""})"), std::string::npos) << trace;
}

}  // namespace
}  // namespace zel::testing
