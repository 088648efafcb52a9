// Session files with a malformed line: the runner stops there with exit status
// 2 and names the line's number on stderr; the lines before it have run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/common/files_fixture.h"
#include "tests/common/small_room.h"

namespace zel::test {
namespace {

using namespace std::string_literals;

// The status stays -1 unless the runner exited by itself, so a crash can match neither 0 nor 2.
struct SessionRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Works in the current directory, so the caller needs a TempDir first. session.txt is written even
// when the arguments name another file.
SessionRun RunSession(const std::string& session, const std::string& arguments = "session.txt") {
  WriteFile("session.txt", session);
  // The program's path is quoted to survive blanks, while the arguments are left bare so that the
  // shell splits them, as "--root /nonexistent/zel session.txt" needs.
  const std::string command = std::string("'") + ZEL_SESSION_EXE + "' " + arguments + " >out.txt 2>err.txt";
  const int raw = std::system(command.c_str());
  SessionRun run;
  // std::system returns a wait status and not the exit code: on Linux, exit status 2 arrives as
  // 512. It returns after the command has ended, so both output files are complete when read.
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadFile("out.txt");
  run.err = ReadFile("err.txt");
  return run;
}

TEST(SessionFiles, AMalformedLineStopsTheRunWithStatusTwoNamingIt) {
  TempDir dir;
  WriteSmallRoom();
  // Valid casino data, so that the casino lines below fail for their own arguments and not because
  // the default file is missing.
  WriteFile("data/casino.txt", "table 2001 5 500 50000\njackpot 1 1000 5000\nplayer Ann\nplayer Bob\n");
  const std::string prefix = "# a session\n\ncontext command=/X\n";  // lines 1 to 3
  // A day is 24 * 60 * 60 * 1000 = 86,400,000 ms, and 4294967296 is 2^32, the first value past 32
  // bits. The s suffix keeps the zero byte in the last init line, which would otherwise end as a
  // valid "init 1". Its "5" is a separate literal because "\05" would be read as one octal
  // character.
  const std::vector<std::string> bad = {
      "bogus",
      "init",
      "init 1 2",
      "init x",
      "init 40000",
      "init 1 nul",
      "own now",
      "exit 0",
      "advance",
      "advance -5",
      "advance 1e3",
      "advance 99999999999999999999",
      "advance 86400001",  // more than a day in one line
      "advance 1000000000000",
      "context sound=2",
      "context frobnicate=1",
      "context command",
      "answer",
      "answer tableinfo",
      "answer nothing 1 x",
      "paint now",
      "snapshot",
      "move 1",
      "move a b",
      "move 1 99999999999",
      "up 1 2 3",
      "msg",
      "msg x 1",
      "sound maybe",
      "activate 2",
      "casino",
      "casino 1",
      "casino x 10",
      "casino 1 0",
      "casino 1 -1",
      "casino 1 nan",
      "casino 1 10 no/such/file.txt",
      "casino 4294967296 10",
      "init\x80 1",
      "init 1\0"s
      "5",
      std::string(100'000, 'x'),
  };
  for (const std::string& line : bad) {
    SCOPED_TRACE(line.substr(0, 40));
    const SessionRun run = RunSession(prefix + line + "\ninit 1\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("line 4"), std::string::npos) << run.err.substr(0, 200);
    EXPECT_EQ(run.out.find("\"return\":\"InitGame\""), std::string::npos);  // nothing after it ran
  }
}

TEST(SessionFiles, WhatCannotBeReadIsNamedWithTheReason) {
  TempDir dir;
  WriteSmallRoom();
  WriteFile("data/plain.txt", "table 2001 5 500 50000\n");
  ASSERT_EQ(::mkfifo("data/pipe.txt", 0600), 0);  // no writer: an open that waits would hang the run
  ASSERT_EQ(::mkdir("data/folder.txt", 0700), 0);
  WriteFile("data/huge.txt", "");
  // truncate needs an existing file, hence the empty write before it. The shift is done in 64 bits
  // because 40 * 2^30 = 42,949,672,960 does not fit in an int.
  ASSERT_EQ(::truncate("data/huge.txt", std::int64_t{40} << 30), 0);  // sparse
  struct Case {
    const char* name;
    std::string session;
    std::string arguments;
    std::vector<std::string> said;  // all on stderr
  };
  const std::vector<Case> cases = {
      {"no casino data", "casino 1 10\n", "session.txt", {"data/casino.txt", "No such file or directory", "line 1"}},
      {"casino data is a FIFO", "casino 1 10 data/pipe.txt\n", "session.txt", {"data/pipe.txt", "not a regular file"}},
      {"casino data is a directory",
       "casino 1 10 data/folder.txt\n",
       "session.txt",
       {"data/folder.txt", "is a directory"}},
      {"casino data of 40 GB", "casino 1 10 data/huge.txt\n", "session.txt", {"data/huge.txt", "too large"}},
      {"no session file", "", "none.session", {"cannot read none.session: No such file or directory"}},
      {"no root",
       "",
       "--root /nonexistent/zel session.txt",
       {"cannot enter /nonexistent/zel: No such file or directory"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SessionRun run = RunSession(c.session, c.arguments);
    EXPECT_EQ(run.status, 2);
    // The texts may stand anywhere in the message and in any order, so its wording can change
    // around them.
    for (const std::string& text : c.said) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
  }
}

TEST(SessionFiles, WellFormedOddLinesRun) {
  TempDir dir;
  WriteSmallRoom();
  WriteFile("data/casino.txt", "table 2001 5 500 50000\njackpot 1 1000 5000\nplayer Ann\nplayer Bob\n");
  struct Case {
    const char* name;
    std::string session;
  };
  // In the answer case the C++ text \\t puts a backslash and a t into the session file, whereas
  // the blanks case holds real tab characters.
  const std::vector<Case> cases = {
      {"empty file", ""},
      {"no final line feed", "init 1"},
      {"carriage returns", "init 1\r\nadvance 100\r\n"},
      {"blanks and tabs", " \t init \t 1 \t \n\t# comment\n"},
      {"bytes from 0x80 in an answer", "answer tableinfo * \xFF\xFE\\t\x80\ninit 1\nmove 200 150\nadvance 300\n"},
      {"the casino before init", "casino 3 10\ninit 1\nadvance 2000\nmove 200 150\nadvance 300\nup 200 150\n"},
      {"the casino at a fractional rate", "casino 3 0.5\ninit 1\nadvance 5000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SessionRun run = RunSession(c.session);
    EXPECT_EQ(run.status, 0) << run.err;
  }
  // The casino seats players and grows the jackpot as the clock moves.
  const SessionRun run = RunSession("casino 3 10\ninit 1\nadvance 3000\n");
  // The events show that the casino acted, and the GetUsers call shows that the lobby asked for
  // the players in turn.
  EXPECT_NE(run.out.find("\"comm_event\":\"TablesUpdated\""), std::string::npos);
  EXPECT_NE(run.out.find("\"comm_event\":\"JackpotsUpdated\""), std::string::npos);
  EXPECT_NE(run.out.find("\"comm\":\"GetUsers\""), std::string::npos);
  // Only before the lobby has taken its context.
  const SessionRun late = RunSession("init 1\ncasino 3 10\n");
  EXPECT_EQ(late.status, 2);
  EXPECT_NE(late.err.find("line 2"), std::string::npos);
}

}  // namespace
}  // namespace zel::test
