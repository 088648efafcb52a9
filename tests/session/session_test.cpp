// What crosses the lobby's boundary, seen through the session runner: the
// built zel-session binary is run on small sessions in a temporary room.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/zel-session/session_line.h"
#include "tests/common/files_fixture.h"

namespace zel::test {
namespace {

// What one run leaves behind: exit status, standard output cut into lines, and the text of
// standard error, which the tests print when the status is not the expected one.
struct RunResult {
  // Stays -1 until the command's own status is copied in, so an unfilled result matches neither 0
  // nor 2, the two statuses the tests expect.
  int status = -1;
  std::vector<std::string> lines;
  std::string err;
};

// Runs zel-session on `session` (written to session.txt) with the room in `root`.
RunResult RunSession(const std::string& session, const std::string& root = "room") {
  WriteFile("session.txt", session);
  // Standard error goes to a file of its own, so diagnostics never mix with the records that are
  // compared line by line. The root is passed to the shell unquoted and must therefore be a plain
  // word.
  const std::string command = std::string("'") + ZEL_SESSION_BIN + "' --root " + root + " session.txt 2>stderr.txt";
  const CommandResult run = RunCommand(command);
  RunResult result;
  result.status = run.status;
  std::istringstream lines(run.out);
  // getline adds no empty entry after a final newline, so lines.back() is the last record.
  for (std::string line; std::getline(lines, line);) result.lines.push_back(line);
  result.err = ReadFile("stderr.txt");
  return result;
}

// The text of a message as the catalogue holds it (the runner loads the library).
std::string Catalogue(int id) {
  std::ifstream in(ZEL_MESSAGE_CATALOGUE);
  // The tab belongs to the prefix: without it, looking up 60 would also match the line of 604.
  const std::string prefix = std::to_string(id) + "\t";
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
  }
  // Reached when no line has the id, and also when the catalogue cannot be opened.
  return {};
}

// A room without sounds or tables: what InitGame says is all there is.
void WriteQuietRoom() {
  // The script lies in scripts/, while the picture it names lies directly under the room's root.
  WriteFile("room/scripts/room.dsc", "sprite Background : bg.bmp;\nconst Alpha : 128;\n");
  WriteBmp24("room/bg.bmp", SolidPicture(800, 465, 0x336699));
}

std::vector<std::string> Without(const std::vector<std::string>& lines, const std::string& needle) {
  std::vector<std::string> kept;
  for (const std::string& line : lines) {
    if (line.find(needle) == std::string::npos) kept.push_back(line);
  }
  return kept;
}

// Compares the complete output, so an extra, missing or reordered record fails. The comment line
// and the blank line in the session must leave no record.
TEST(Session, AdoptionRestAndActivationTrace) {
  TempDir dir;
  WriteQuietRoom();
  const std::string begin = "{\"t\":0,\"event\":\"BeginIndication\",\"a\":\"" + Catalogue(604) + "\",\"B\":true}";
  // Blanks separate the fields of a session line, so the blank inside the command value is written
  // as \s; it comes back as "/USER:5 /X" in the records.
  const RunResult run = RunSession(
      "# first adoption, resting\n"
      "context command=/USER:5\\s/X sound=1\n"
      "init 0\n"
      "\n"
      "init 7\n"
      "init 0 null\n"
      "exit\n"
      "quit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // The first init reports state 100, clears the room and asks for a repaint. The second reports
  // state 10 and does neither; the null one sends no lobby state at all.
  const std::vector<std::string> expected = {
      begin,
      R"({"t":0,"comm":"NotifyLobbyState","text":"/USER:5 /X","state":100})",
      R"({"t":0,"comm":"NotifyRoomCleared"})",
      R"({"t":0,"repaint":"post"})",
      R"({"t":0,"event":"EndIndication"})",
      R"({"t":0,"return":"InitGame","value":0})",
      begin,
      R"({"t":0,"comm":"NotifyLobbyState","text":"/USER:5 /X","state":10})",
      R"({"t":0,"event":"EndIndication"})",
      R"({"t":0,"return":"InitGame","value":0})",
      begin,
      R"({"t":0,"event":"EndIndication"})",
      R"({"t":0,"return":"InitGame","value":0})",
      R"({"t":0,"comm":"NotifyRoomCleared"})",
      R"({"t":0,"return":"ExitGame","value":0})",
      R"({"t":0,"return":"Quit","value":0})",
  };
  EXPECT_EQ(run.lines, expected);
}

TEST(Session, StandaloneSuppressesOnlyTheNotices) {
  TempDir dir;
  WriteQuietRoom();
  const RunResult run = RunSession("context command=/STLNE\ninit 1\ninit 0\nexit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // Searches for the bare names, so a notice is caught whatever text or state it carries.
  for (const std::string& line : run.lines) {
    EXPECT_EQ(line.find("NotifyLobbyState"), std::string::npos) << line;
    EXPECT_EQ(line.find("NotifyRoomCleared"), std::string::npos) << line;
  }
}

TEST(Session, BackgroundSoundsAndTheClock) {
  TempDir dir;
  WriteFile(
      "room/scripts/room.dsc",
      "const BackgroundMusic : music.wav;\nconst BackgroundSound : ambient.wav;\nconst MinMaxVolume : -30 , -5;\n");
  WriteWav16("room/music.wav", Tone(22050, 1, 0.1, 440));
  WriteWav16("room/ambient.wav", Tone(22050, 1, 0.1, 220));
  // The records' time follows the advance command: everything before it is stamped 0, and the
  // second init 250.
  const RunResult run = RunSession("init 1\nadvance 250\ninit 0\n");
  ASSERT_EQ(run.status, 0) << run.err;
  auto index = [&](const std::string& line) {
    for (std::size_t i = 0; i < run.lines.size(); ++i) {
      if (run.lines[i] == line) return static_cast<int>(i);
    }
    return -1;
  };
  const int musicVolume = index(R"({"t":0,"sound":"volume","which":"music","value":-30})");
  const int musicPlay = index(R"({"t":0,"sound":"play","which":"music","value":0})");
  const int ambientVolume = index(R"({"t":0,"sound":"volume","which":"ambient","value":-30})");
  const int ambientPlay = index(R"({"t":0,"sound":"play","which":"ambient","value":0})");
  // This check and the chain below also prove that all four records exist: index gives -1 for a
  // missing one, which could not be greater than its predecessor.
  ASSERT_GE(musicVolume, 0);
  EXPECT_LT(musicVolume, musicPlay);
  EXPECT_LT(musicPlay, ambientVolume);
  EXPECT_LT(ambientVolume, ambientPlay);
  // The second InitGame happens at 250 ms and ends with its return record.
  EXPECT_EQ(run.lines.back(), R"({"t":250,"return":"InitGame","value":0})");
}

TEST(Session, OwnContextAndTheNoticeOfAMissingRoom) {
  TempDir dir;
  // The room exists but holds no script, so reading it fails; the runner must still exit with 0.
  std::filesystem::create_directories("room");
  const RunResult run = RunSession("own\n");
  ASSERT_EQ(run.status, 0) << run.err;
  bool notice = false;
  for (const std::string& line : run.lines) {
    // The doubled backslash is JSON escaping inside a raw string; the path itself has one.
    if (line == R"({"t":0,"notice":"Cannot read file","text":"scripts\\room.dsc"})") notice = true;
    EXPECT_EQ(line.find("\"return\""), std::string::npos) << line;
  }
  EXPECT_TRUE(notice);
}

TEST(Session, AnswersReachTheComponentAndSnapshotsAreWritten) {
  TempDir dir;
  WriteQuietRoom();
  const RunResult run = RunSession(
      "answer tableinfo 1001 Table\\tone 100\n"
      "answer users * \n"
      "context background=1 soundcard=0\n"
      "init 1\n"
      "paint\n"
      "snapshot shot.png\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // A PNG file starts with a non-text byte followed by the letters PNG, hence the offset of 1.
  EXPECT_EQ(ReadFile("shot.png").substr(1, 3), "PNG");
}

// The overlay is drawn over the next paint and gone after `overlay off`.
TEST(Session, TheHitOverlayComesAndGoes) {
  TempDir dir;
  WriteQuietRoom();
  // Replaces the quiet room's script but keeps its picture, adding one table for the overlay to
  // mark.
  WriteFile("room/scripts/room.dsc",
            "sprite Background : bg.bmp;\nconst Alpha : 128;\nconst Tables : T;\nconst T : 1001, At, Size;\n"
            "vect2 At : at (100, 100);\nvect2 Size : at (50, 40);\n");
  // Each overlay switch is followed by a paint before the snapshot, because the switch shows only
  // in the next paint.
  const RunResult run = RunSession(
      "context soundcard=0\ninit 1\npaint\nsnapshot off.png\noverlay on\npaint\nsnapshot on.png\n"
      "overlay off\npaint\nsnapshot off-again.png\n");
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string off = ReadFile("off.png");
  ASSERT_EQ(off.substr(1, 3), "PNG");
  EXPECT_NE(ReadFile("on.png"), off);
  EXPECT_EQ(ReadFile("off-again.png"), off);
}

// A reload keeps the players of the tables the room still has: no frame or
// state in between shows their seats empty.
TEST(Session, AReloadKeepsTheSeats) {
  TempDir dir;
  WriteQuietRoom();
  const std::string room =
      "sprite Background : bg.bmp;\nconst Games : G;\nconst G : 1, \"Cards\", Multiplayer;\n"
      "const Tables : T;\nconst T : 1001, At, Size, 0, At;\nvect2 At : at (100, 100);\nvect2 Size : at (50, 40);\n"
      "const Seats : S1, S2;\nconst S1 : 1001, 1, 0, At, Size, 1;\nconst S2 : 1001, 2, 0, At, Size, 1;\n";
  WriteFile("room/scripts/room.dsc", room);
  // The first answer seats ann at seat 2 with value 3. Before the reload the users answer for * is
  // set to an empty text, so seats that survive were kept rather than supplied again by that
  // answer.
  const RunResult run = RunSession(
      "context soundcard=0\ninit 1\nanswer users 1001 1001\\t2\\tP\\tann\\t3\\n\ntables 1001\nstate\n"
      "answer users * \nreload\npaint\nstate\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> states;
  for (const std::string& line : run.lines) {
    // Cuts off what precedes the state, so the two records can be compared by content alone.
    const std::size_t at = line.find("\"state\":{");
    if (at != std::string::npos) states.push_back(line.substr(at));
  }
  ASSERT_EQ(states.size(), 2u) << ::testing::PrintToString(run.lines);
  // Without this check, two equally empty states would satisfy the comparison below.
  EXPECT_NE(states[0].find(R"({"table":1001,"seat":2,"value":3,"name":"ann"})"), std::string::npos) << states[0];
  EXPECT_EQ(states[1], states[0]);
}

// The help lists the runner's own command table: every command with its
// arguments, none undocumented and no line for a command that is gone.
TEST(Session, HelpListsEverySessionCommand) {
  TempDir dir;
  const CommandResult help = RunCommand(std::string("'") + ZEL_SESSION_BIN + "' --help");
  ASSERT_EQ(help.status, 0);
  EXPECT_EQ(help.out.find("(undocumented)"), std::string::npos) << help.out;
  EXPECT_EQ(help.out.find("(not a command)"), std::string::npos) << help.out;
  // The surrounding blanks are part of the search: they tie each name to the start of its column
  // and keep a longer word from matching.
  for (const char* usage :
       {"  init GAME [null]", "  answer tableinfo ID|* TEXT", "  reload ", "  state ", "  casino SEED RATE"}) {
    EXPECT_NE(help.out.find(usage), std::string::npos) << usage << "\n" << help.out;
  }
}

TEST(Session, UnknownOrMalformedLinesStopTheRun) {
  TempDir dir;
  WriteQuietRoom();
  struct Case {
    const char* session;
    const char* message;
  } cases[] = {
      {"init 1\nfly away\ninit 0\n", "line 2"},
      {"init\n", "line 1"},
      {"# c\ninit 40000\n", "line 2"},
      {"init 1 nil\n", "line 1"},
      {"context sound=2\n", "line 1"},
      {"context colour=1\n", "line 1"},
      {"advance -5\n", "line 1"},
      {"advance\n", "line 1"},
      {"answer seats 1 x\n", "line 1"},
      {"exit now\n", "line 1"},
      {"init 1\noverlay maybe\n", "line 2"},
      {"overlay\n", "line 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    const RunResult run = RunSession(c.session);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // The run stops at the bad line: the lines before it ran, those after did not.
  const RunResult run = RunSession("init 1\nfly away\ninit 0\n");
  EXPECT_NE(run.err.find("fly away"), std::string::npos);
  // (The paint after the first line may ask the host for one more paint.)
  const std::vector<std::string> kept = Without(run.lines, "\"repaint\"");
  // Guards the back() call below, which is undefined on an empty vector.
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back(), R"({"t":0,"return":"InitGame","value":0})");
  // Dropping the lines that name InitGame must remove exactly one, the return of the first init; a
  // second would mean the run went on past the bad line.
  EXPECT_EQ(Without(run.lines, "InitGame").size() + 1, run.lines.size());
}

TEST(SessionLine, CutsFieldsAndDecodesEscapes) {
  using zel::session::ParseSessionLine;
  using zel::session::Unescape;
  EXPECT_FALSE(ParseSessionLine("").IsCommand());
  EXPECT_FALSE(ParseSessionLine("   \t ").IsCommand());
  EXPECT_FALSE(ParseSessionLine("  # init 1").IsCommand());
  const zel::session::SessionLine line = ParseSessionLine("answer  tableinfo\t1001 a  b \r");
  EXPECT_EQ(line.command, "answer");
  EXPECT_EQ(line.fields, (std::vector<std::string>{"tableinfo", "1001", "a", "b"}));
  // The index counts fields after the command, so 2 skips tableinfo and 1001. The inner double
  // blank survives, while the trailing blank and carriage return are gone.
  EXPECT_EQ(line.RestFrom(2), "a  b");
  EXPECT_EQ(line.RestFrom(9), "");
  // An unknown escape such as \q and a lone backslash at the end stay as written.
  EXPECT_EQ(Unescape("a\\tb\\nc\\sd\\\\e\\q\\"), "a\tb\nc d\\e\\q\\");
  EXPECT_EQ(zel::session::ParseSigned("-32768", INT16_MIN, INT16_MAX), -32768);
  EXPECT_FALSE(zel::session::ParseSigned("32768", INT16_MIN, INT16_MAX));
  EXPECT_FALSE(zel::session::ParseSigned("-", INT16_MIN, INT16_MAX));
  EXPECT_FALSE(zel::session::ParseSigned("1x", INT16_MIN, INT16_MAX));
  // One more than the largest 64-bit value: it must be refused, not wrapped round to 0.
  EXPECT_FALSE(zel::session::ParseUnsigned("18446744073709551616", UINT64_MAX));
  EXPECT_EQ(zel::session::ParseUnsigned("18446744073709551615", UINT64_MAX), UINT64_MAX);
}

}  // namespace
}  // namespace zel::test
