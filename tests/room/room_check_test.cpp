// The room checker on broken scripts: each mistake a room author can make is
// told as an error or a warning at the file and line of the definition.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "room/room.h"
#include "room/room_check.h"
#include "tests/common/files_fixture.h"

namespace zel::test {
namespace {

using zel::room::Diagnostic;
using zel::room::Severity;

// A room that checks clean; the cases below break one thing each. Lines:
//  1 background, 2-4 games, 5-12 tables, 13-16 seats, 17-18 characters.
const char* const kCleanRoom =
    "sprite Background : \"bg.bmp\";\n"
    "const Games : Cards, Slots;\n"
    "const Cards : 2, \"Cards\", Multiplayer, 12;\n"
    "const Slots : 22, \"Slots\", Machine, 101;\n"
    "const Tables : T1, M1;\n"
    "const T1 : 2001, T1Area, T1Size, 0, T1Dealer, 0;\n"
    "vect2 T1Area : at (10, 20);\n"
    "vect2 T1Size : at (200, 150);\n"
    "vect2 T1Dealer : at (50, 30);\n"
    "const M1 : 22001, M1Area, M1Size, 101, \"Lucky\";\n"
    "vect2 M1Area : at (400, 20);\n"
    "vect2 M1Size : at (50, 90);\n"
    "const Seats : S1;\n"
    "const S1 : 2001, 1, 0, S1Pos, S1Size, 1;\n"
    "vect2 S1Pos : at (30, 60);\n"
    "vect2 S1Size : at (36, 58);\n"
    "sprite CharacterInRoom : \"ch\\room%d.bmp\";\n"
    "sprite CharacterInDialog : \"ch\\dlg%d.bmp\";\n";

// Writes the pictures and sounds that the scripts below name, by paths relative to the test's
// temporary directory, so the caller must hold its TempDir first. An ASSERT that fails here only
// leaves this function: the calling test goes on, with the later files absent.
void WriteMedia() {
  // 800 x 465 is the size the clean room's background passes with. small.bmp, at 640 x 480, is a
  // picture that decodes but brings the background-size error.
  ASSERT_TRUE(WriteBmp24("bg.bmp", SolidPicture(800, 465, 0x336699)));
  ASSERT_TRUE(WriteBmp24("small.bmp", SolidPicture(640, 480, 0x336699)));
  ASSERT_TRUE(WriteBmp24("pic.bmp", SolidPicture(8, 8, 0xffffff)));
  // 24 pixels divide evenly into the 3 columns the navigator case gives this sprite, so its only
  // fault is the script it points to.
  ASSERT_TRUE(WriteBmp24("arrow.bmp", SolidPicture(24, 8, 0xffffff)));
  ASSERT_TRUE(WriteBmp24("ch/room1.bmp", SolidPicture(4, 4, 0xffffff)));
  ASSERT_TRUE(WriteBmp24("ch/dlg1.bmp", SolidPicture(4, 4, 0xffffff)));
  ASSERT_TRUE(WriteBmp24("ch/z01.bmp", SolidPicture(4, 4, 0xffffff)));
  // The file exists and begins like a bitmap but holds no picture, so it must be told as
  // undecodable-file. A name with no file behind it, such as none.bmp, is told as unreadable-file
  // instead.
  ASSERT_TRUE(WriteFile("bad.bmp", "BM not really a picture"));
  // A sound that does decode, so the case with the misspelt flag has nothing wrong but the flag.
  ASSERT_TRUE(WriteWav16("snd.wav", Tone(22050, 1, 0.05, 440)));
  ASSERT_TRUE(WriteFile("bad.wav", "RIFF no"));
}

// Loads the script without setting any card, sound card or viewport, checks the room and joins
// both kinds of finding in one list. The unused definitions come after all other diagnostics, so
// the first element is an unused one only when the check found nothing else; the tests that look
// at front() depend on this order.
std::vector<Diagnostic> CheckScript(const std::string& path) {
  zel::room::RoomDevices devices;
  devices.logDiagnostics = false;
  const Room room = zel::room::LoadRoom(path.c_str(), devices);
  zel::room::RoomCheck check = zel::room::CheckRoom(room);
  std::vector<Diagnostic> all = std::move(check.diagnostics);
  // The diagnostics are moved out of the check result, which is local and not read again.
  for (zel::room::UnusedDefinition& u : check.unused) all.push_back(std::move(u.diagnostic));
  return all;
}

// One line per diagnostic with its code in brackets, used as the message of a failed expectation
// so that the whole outcome can be read from the test log.
std::string Describe(const std::vector<Diagnostic>& diagnostics) {
  std::string out;
  for (const Diagnostic& d : diagnostics) out += zel::room::DiagnosticLine(d) + " [" + d.code + "]\n";
  return out;
}

std::string Replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
  for (const auto& [from, to] : edits) {
    const std::size_t at = text.find(from);
    // An edit that finds nothing would leave the room clean and test nothing, so it counts as a
    // failure. It is an EXPECT because ASSERT cannot be used in a function that returns a value.
    EXPECT_NE(at, std::string::npos) << from;
    // std::string::replace throws when its position is npos, so a failed edit is skipped and the
    // text passes on as it was.
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  return text;
}

struct Expected {
  Severity severity;
  const char* file;
  std::uint32_t line;
  const char* code;
  const char* word;  // part of the message
};

// Severity, file, line and code must be equal, while the message need only contain the word, so a
// case pins the part that matters and not the full wording.
bool Matches(const Diagnostic& d, const Expected& e) {
  return d.severity == e.severity && d.file == e.file && d.line == e.line && d.code == e.code &&
         d.message.find(e.word) != std::string::npos;
}

// The baseline for the cases below: they count every diagnostic, so anything told about the
// unedited room would throw off their counts.
TEST(RoomCheck, TheCleanRoomHasNothingToSay) {
  TempDir dir;
  WriteMedia();
  ASSERT_TRUE(WriteFile("room.dsc", kCleanRoom));
  const std::vector<Diagnostic> found = CheckScript("room.dsc");
  EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST(RoomCheck, EachMistakeIsToldAtItsFileAndLine) {
  constexpr Severity E = Severity::Error;
  constexpr Severity W = Severity::Warning;
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;
    std::string appended;                                    // from line 19 on
    std::vector<std::pair<std::string, std::string>> files;  // further files
    std::vector<Expected> expected;
  } cases[] = {
      {"a list entry naming no definition",
       {{"Tables : T1,", "Tables : T1x,"}},
       "",
       {},
       {{E, "room.dsc", 5, "unknown-name", "did you mean 'T1'? (and 2 more problems from this)"}}},
      {"a misspelt list name",
       {{"const Tables", "const Tabels"}},
       "",
       {},
       {{W, "room.dsc", 5, "unused", "did you mean 'Tables'?"}, {E, "room.dsc", 14, "unknown-table", "2001"}}},
      {"a missing ';'",
       {{"at (10, 20);", "at (10, 20)"}},
       "",
       {},
       {{E, "room.dsc", 7, "missing-semicolon",
         "vect2 T1Size': a ';' is missing, so that definition is not read (and 2 more problems from this)"}}},
      {"a missing background picture",
       {{"bg.bmp", "none.bmp"}},
       "",
       {},
       {{E, "room.dsc", 1, "unreadable-file", "none.bmp"}}},
      {"a picture that does not decode",
       {{"bg.bmp", "bad.bmp"}},
       "",
       {},
       {{E, "room.dsc", 1, "undecodable-file", "'bad.bmp' cannot be decoded: "}}},
      {"a background of the wrong size",
       {{"bg.bmp", "small.bmp"}},
       "",
       {},
       {{E, "room.dsc", 1, "background-size", "640 x 480"}}},
      {"a table with three values",
       {{"2001, T1Area, T1Size, 0, T1Dealer, 0", "2001, T1Area, T1Size"}},
       "",
       {},
       {{E, "room.dsc", 6, "too-few-values", "needs 5"}, {W, "room.dsc", 9, "unused", "T1Dealer"}}},
      {"a seat with too few values",
       {{"2001, 1, 0, S1Pos, S1Size, 1", "2001, 1, S1Pos, S1Size"}},
       "",
       {},
       {{E, "room.dsc", 14, "too-few-values", "seat"},
        {E, "room.dsc", 14, "not-a-number", "S1Pos"},
        {W, "room.dsc", 15, "unused", "S1Pos"}}},
      {"a table of an undefined game",
       {{"2001, T1Area", "9001, T1Area"}},
       "",
       {},
       {{E, "room.dsc", 6, "unknown-game", "game 9"}, {E, "room.dsc", 14, "unknown-table", "2001"}}},
      {"a definition of the wrong type",
       {{"0, T1Dealer, 0", "0, Cards, 0"}},
       "",
       {},
       {{E, "room.dsc", 6, "wrong-type", "room.dsc:3"}, {W, "room.dsc", 9, "unused", "T1Dealer"}}},
      {"a word where a number is needed",
       {{"2001, T1Area, T1Size, 0,", "2001, T1Area, T1Size, zero,"}},
       "",
       {},
       {{E, "room.dsc", 6, "not-a-number", "'zero'"}}},
      {"a point with three numbers",
       {{"at (50, 30)", "at (50, 30, 1)"}},
       "",
       {},
       {{E, "room.dsc", 9, "bad-point", "3 numbers"}}},
      {"a Machine table written as a Multiplayer one",
       {{"101, \"Lucky\"", "101, T1Dealer"}},
       "",
       {},
       {{E, "room.dsc", 10, "kind-mismatch", "Machine"}}},
      {"a Multiplayer table written as a Machine one",
       {{"0, T1Dealer, 0", "0, \"Roulette\""}},
       "",
       {},
       {{E, "room.dsc", 6, "unknown-name", "must be a Machine game"}, {W, "room.dsc", 9, "unused", "T1Dealer"}}},
      {"a seat outside its table",
       {{"at (30, 60)", "at (600, 400)"}},
       "",
       {},
       {{W, "room.dsc", 14, "seat-outside", "outside"}}},
      {"tables overlapping", {{"at (400, 20)", "at (100, 20)"}}, "", {}, {{W, "room.dsc", 10, "overlap", "'T1'"}}},
      {"a character pattern finding nothing",
       {{"room%d", "room%03d"}},
       "",
       {},
       {{E, "room.dsc", 17, "no-characters", "room001.bmp"}}},
      {"a navigator to a script that cannot be read",
       {},
       "const Navigators : N1;\nconst N1 : NPos, Arrow, \"scripts\\none.dsc\";\nvect2 NPos : at (5, 5);\n"
       "sprite Arrow : \"arrow.bmp\", 3, 1;\n",
       {},
       {{E, "room.dsc", 20, "unreadable-file", "none.dsc"}}},
      {"animation steps without their last duration, a sound that does not decode",
       {},
       "const Animations : A1;\nconst A1 : Pic, T1Area, 0, 0, Steps, Sound;\nsprite Pic : \"pic.bmp\";\n"
       "const Steps : 0, 10, 1;\nsound Sound : \"bad.wav\";\n",
       {},
       {{W, "room.dsc", 22, "odd-steps", "'1'"}, {E, "room.dsc", 23, "undecodable-file", "bad.wav"}}},
      {"overlapping dialog layout ranges and seats past the capacity",
       {},
       "const DialogTable : L1, L2;\n"
       "const L1 : 2000, 2999, Pic, 0, Frames, P, P, P, P, P, Al, P, P, P;\n"
       "const L2 : 2500, 3999, Pic, 0, Frames, P, P, P, P, P, Al, P, P, P;\n"
       "const Frames : 0, 0, 0, 0, 0, 0, 0, 0;\nvect2 P : at (1, 1);\nconst Al : 0, 1;\nsprite Pic : \"pic.bmp\";\n",
       {},
       {{W, "room.dsc", 21, "overlap", "'L1'"}, {W, "room.dsc", 22, "capacity", "8 seats"}}},
      {"a dialog layout with too few values",
       {},
       "const DialogTable : L1;\nconst L1 : 2000, 2999;\n",
       {},
       {{E, "room.dsc", 20, "too-few-values", "needs 14"}}},
      {"a definition given twice",
       {},
       "\nvect2 T1Area : at (11, 21);\n",
       {},
       {{W, "room.dsc", 7, "duplicate", "room.dsc:20 is used"}}},
      {"a mistake inside an included file",
       {{"vect2 T1Dealer : at (50, 30);", "include \"Shared\\Dealer.dsc\";"}},
       "",
       {{"shared/dealer.dsc", "// the dealers' places\n\nvect2 T1Dealer : at (50 30);\n"}},
       {{E, "shared/dealer.dsc", 3, "bad-point", "point 1"}}},
      {"an include that cannot be read",
       {{"vect2 T1Dealer : at (50, 30);", "include \"gone.dsc\";"}},
       "",
       {},
       {{E, "room.dsc", 9, "unreadable-file", "gone.dsc"}, {E, "room.dsc", 6, "unknown-name", "T1Dealer"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case, so that a file written by one, such as an included script,
    // cannot be found by the next.
    TempDir dir;
    WriteMedia();
    ASSERT_TRUE(WriteFile("room.dsc", Replaced(kCleanRoom, c.edits) + c.appended));
    // These go to lower-case paths with forward slashes, while the script includes
    // "Shared\Dealer.dsc". The case thus also checks that the include is found despite case and
    // backslash, and that the diagnostic names the file as shared/dealer.dsc.
    for (const auto& [path, text] : c.files) ASSERT_TRUE(WriteFile(path, text));
    const std::vector<Diagnostic> found = CheckScript("room.dsc");
    for (const Expected& e : c.expected) {
      // The flag gathers over all findings, so an expected one may stand anywhere in the list.
      bool seen = false;
      for (const Diagnostic& d : found) seen |= Matches(d, e);
      EXPECT_TRUE(seen) << e.file << ":" << e.line << " " << e.code << " '" << e.word << "' not among:\n"
                        << Describe(found);
    }
    // Nothing beyond what the case expects: one mistake is not told as many.
    EXPECT_EQ(found.size(), c.expected.size()) << Describe(found);
  }
}

// Mistakes a new author makes, each of which the loader forgives silently or
// which once showed only through its symptoms: the first message names the
// cause at its line, and its follow-on problems are folded under it.
TEST(RoomCheck, AMistakeIsToldFirstAtItsCause) {
  // Unlike the table above, only the first finding is described, along with the total. The total
  // is 1 in every row: problems that follow from the mistake must be folded into its message, not
  // listed beside it.
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> edits;
    std::string appended;    // from line 19 on
    // Left empty, no casino data file is written, and the checker then says nothing about tables
    // it does not list.
    std::string casinoData;  // data/casino.txt when not empty
    // Must be the front of the list, so it is an unused warning only where nothing else was found.
    Expected first;
    std::size_t count;  // of all diagnostics
  } cases[] = {
      {"a dealer frame beyond the dealer's frames",
       {{"T1Size, 0, T1Dealer", "T1Size, 7, T1Dealer"}},
       "sprite IdleDealer : \"dealer.bmp\", 4, 1;\n",
       "",
       {Severity::Error, "room.dsc", 6, "bad-frame", "dealer frame 7 is not one of the 4 frames of sprite IdleDealer"},
       1},
      {"an animation frame beyond its sprite's frames",
       {},
       "const Animations : A1;\nconst A1 : Two, T1Area, 0, 0, Steps;\nsprite Two : \"two.bmp\", 2, 1;\n"
       "const Steps : 0, 100, 5, 100;\n",
       "",
       {Severity::Error, "room.dsc", 22, "bad-frame", "step frame 5 is not one of the 2 frames of sprite Two"},
       1},
      {"a seat's character frame beyond the character's frames",
       {{"2001, 1, 0, S1Pos", "2001, 1, 3, S1Pos"}, {"room%d.bmp\"", "room%d.bmp\", 1, 2"}},
       "",
       "",
       {Severity::Error, "room.dsc", 14, "bad-frame", "character frame 3 is not one of the 2 frames"},
       1},
      {"a picture that does not divide into its columns",
       {},
       "sprite IdleDealer : \"hundred.bmp\", 3, 1;\n",
       "",
       {Severity::Error, "room.dsc", 19, "bad-size", "100 x 10, which does not divide into 3 columns"},
       1},
      {"a misspelt sound flag",
       {},
       "const Animations : A1;\nconst A1 : Pic, T1Area, 0, 0, Steps, Ding;\nsprite Pic : \"pic.bmp\";\n"
       "const Steps : 0, 100;\nsound Ding : \"snd.wav\", lop, -10, 0;\n",
       "",
       {Severity::Error, "room.dsc", 23, "unknown-flag",
        "'lop' is not a sound flag (the one flag is 'loop'); did you mean 'loop'?"},
       1},
      {"a quote left open",
       {{"room%d.bmp\";", "room%d.bmp;"}},
       "",
       "",
       {Severity::Error, "room.dsc", 17, "unclosed-quote",
        "is not closed on its line; it swallows 'sprite CharacterInDialog'"},
       1},
      {"a quote left open in the middle of the room",
       {{"vect2 T1Area : at (10, 20);", "sprite Spare : \"spare.bmp;\nvect2 T1Area : at (10, 20);"}},
       "",
       "",
       {Severity::Error, "room.dsc", 7, "unclosed-quote",
        "it swallows 'vect2 T1Area', 'vect2 T1Size', 'vect2 T1Dealer' and 1 more, which are not read (and 4 more "
        "problems"},
       1},
      {"a missing ';'",
       {{"at (10, 20);", "at (10, 20)"}},
       "",
       "",
       {Severity::Error, "room.dsc", 7, "missing-semicolon", "runs into 'vect2 T1Size'"},
       1},
      {"a misspelt reference",
       {{"T1Area, T1Size", "T1Area, T1Sise"}},
       "",
       "",
       {Severity::Error, "room.dsc", 6, "unknown-name", "'T1Sise' names no vect2 definition; did you mean 'T1Size'?"},
       1},
      {"a list the lobby does not read",
       {},
       "const Roulettes : Wheel1;\nconst Wheel1 : 3001, T1Area, T1Size, 0, T1Dealer;\n",
       "",
       {Severity::Warning, "room.dsc", 19, "unused",
        "const Roulettes is not used; the lobby reads no list of that name (its lists: Games, Tables, Seats"},
       1},
      {"a table the casino data does not list",
       {},
       "",
       "table 9999 5 100 1000\n",
       {Severity::Warning, "room.dsc", 6, "no-casino-data",
        "table 2001 has no 'table 2001 ...' line in data/casino.txt"},
       1},
      {"an empty script",
       {{kCleanRoom, ""}},
       "",
       "",
       {Severity::Error, "room.dsc", 0, "no-background", "no definitions"},
       1},
      {"a script of comments only",
       {{kCleanRoom, "// a room, some day\n"}},
       "",
       "",
       {Severity::Error, "room.dsc", 0, "no-background", "the room defines no Background"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteMedia();
    // Four columns of 10 pixels, so the picture divides cleanly and only the dealer frame 7 is
    // wrong. In the same way two.bmp holds two columns of 8, while hundred.bmp is meant not to
    // fit: 100 divided by 3 leaves 1.
    ASSERT_TRUE(WriteBmp24("dealer.bmp", SolidPicture(40, 10, 0xffffff)));
    ASSERT_TRUE(WriteBmp24("two.bmp", SolidPicture(16, 8, 0xffffff)));
    ASSERT_TRUE(WriteBmp24("hundred.bmp", SolidPicture(100, 10, 0xffffff)));
    ASSERT_TRUE(WriteBmp24("spare.bmp", SolidPicture(4, 4, 0xffffff)));
    // Replaces the 4 x 4 picture that WriteMedia put there, so it must come after that call.
    ASSERT_TRUE(WriteBmp24("ch/room1.bmp", SolidPicture(8, 4, 0xffffff)));
    if (!c.casinoData.empty()) {
      ASSERT_TRUE(WriteFile("data/casino.txt", c.casinoData));
    }
    // The edit whose search text is the whole clean room swaps out the entire script, which is how
    // the empty and the comments-only rooms are made.
    ASSERT_TRUE(WriteFile("room.dsc", Replaced(kCleanRoom, c.edits) + c.appended));
    const std::vector<Diagnostic> found = CheckScript("room.dsc");
    // Calling front() on an empty vector is undefined, so the test stops here when nothing was
    // found.
    ASSERT_FALSE(found.empty());
    EXPECT_TRUE(Matches(found.front(), c.first)) << Describe(found);
    EXPECT_EQ(found.size(), c.count) << Describe(found);
  }
}

// The casino data file listing every Multiplayer table: nothing to say.
TEST(RoomCheck, TablesTheCasinoDataListsAreNotTold) {
  TempDir dir;
  WriteMedia();
  // Only table 2001 is listed. M1, table 22001, is a Machine table and needs no line, so the room
  // still checks clean.
  ASSERT_TRUE(WriteFile("data/casino.txt", "# tables\ntable 2001 5 100 1000\n"));
  ASSERT_TRUE(WriteFile("room.dsc", kCleanRoom));
  const std::vector<Diagnostic> found = CheckScript("room.dsc");
  EXPECT_TRUE(found.empty()) << Describe(found);
}

TEST(RoomCheck, AnErrorInAnIncludeNamesTheIncludeChain) {
  TempDir dir;
  WriteMedia();
  ASSERT_TRUE(WriteFile("room.dsc", Replaced(kCleanRoom, {{"vect2 T1Dealer : at (50, 30);", "include a.dsc;"}})));
  ASSERT_TRUE(WriteFile("a.dsc", "\ninclude \"B.dsc\";\n"));
  ASSERT_TRUE(WriteFile("b.dsc", "vect2 T1Dealer : (50, 30);\n"));
  const std::vector<Diagnostic> found = CheckScript("room.dsc");
  // An ASSERT, since the lines below index the first element.
  ASSERT_EQ(found.size(), 1u) << Describe(found);
  EXPECT_EQ(found[0].file, "b.dsc");
  // The name as the script spells it is kept apart from the file name, which is in lower case like
  // the file on disk.
  EXPECT_EQ(found[0].written, "B.dsc");
  EXPECT_EQ(found[0].line, 1u);
  EXPECT_EQ(found[0].includedFrom, (std::vector<std::string>{"a.dsc:2", "room.dsc:9"}));
}

// With %02d the number 1 becomes 01, which finds ch/z01.bmp. There is no z02.bmp, so exactly one
// character is expected.
TEST(RoomCheck, AWidthPatternFindsTheNumberedCharacters) {
  TempDir dir;
  WriteMedia();
  ASSERT_TRUE(WriteFile("room.dsc", Replaced(kCleanRoom, {{"ch\\room%d.bmp", "ch\\z%02d.bmp"}})));
  zel::room::RoomDevices devices;
  devices.logDiagnostics = false;
  // Loaded here directly and not through CheckScript, because the test also needs the room to
  // count its characters.
  const Room room = zel::room::LoadRoom("room.dsc", devices);
  EXPECT_EQ(room.characters.size(), 1u);
  EXPECT_TRUE(zel::room::CheckRoom(room).diagnostics.empty());
}

}  // namespace
}  // namespace zel::test
