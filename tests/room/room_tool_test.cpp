// The zel-room tool seen from outside: a room's model as one JSON object, read
// with the room loader alone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "tests/common/files_fixture.h"

#ifdef ZEL_ROOM_TOOL

namespace zel::test {
namespace {

// A status of -1 matches none of the 0, 1 and 2 the tests expect, so a result that was never
// filled in cannot pass for a finished run.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// The arguments reach the command line as written, so a caller must quote a path that may hold
// spaces. Errors land in stderr.txt in the current directory, which is why each test makes its
// TempDir first. The next run writes over that file, so it is read back at once.
RunResult RunTool(const std::string& args) {
  const CommandResult run = RunCommand(std::string("'") + ZEL_ROOM_TOOL + "' " + args + " 2>stderr.txt");
  return RunResult{run.status, run.out, ReadFile("stderr.txt")};
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// No script is named, so dump picks scripts/room.dsc under the root. The room has one Multiplayer
// table, T1 with id 2001, and one Machine table, M1 with id 22001. Both belong in the model, but
// they must part ways at registration.
TEST(ZelRoomTool, DumpsTablesSeatsLayoutsAndWhatTheRoomRegisters) {
  TempDir dir;
  ASSERT_TRUE(WriteFile("room/scripts/room.dsc",
                        "const Alpha : 90;\n"
                        "const Games : Cards, Slots;\n"
                        "const Cards : 2, \"Cards\", Multiplayer, 1;\n"
                        "const Slots : 22, \"Slots\", Machine, 101;\n"
                        "const Tables : T1, M1;\n"
                        "const T1 : 2001, Area, Size, 3, Dealer, 2;\n"
                        "const M1 : 22001, Area, Size, 101, \"Lucky\";\n"
                        "vect2 Area : at (10, 20);\nvect2 Size : at (30, 40);\nvect2 Dealer : at (5, 6);\n"
                        "const Seats : S1;\nconst S1 : 2001, 1, 0, Area, Size;\n"
                        "vect2 DialogPosition : at (100, 50);\n"
                        "const DialogTable : L1;\nconst L1 : 2001, 2999;\n"));
  const RunResult r = RunTool("dump --root room");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.back(), '\n');
  EXPECT_TRUE(Has(r.out, R"("alpha":90)")) << r.out;
  EXPECT_TRUE(Has(r.out, R"("id":2001)")) << r.out;
  EXPECT_TRUE(Has(r.out, R"("label":"Lucky")")) << r.out;
  EXPECT_TRUE(Has(r.out, R"("dialogX":100)")) << r.out;
  // DialogTable leads to L1, whose values are 2001 and 2999; the first of them comes out as
  // firstTableId.
  EXPECT_TRUE(Has(r.out, R"("firstTableId":2001)")) << r.out;
  // Only the Multiplayer table is registered with the component.
  EXPECT_TRUE(Has(r.out, R"("registered":"2001")")) << r.out;
}

// For dump an unreadable script is no failure: the status stays 0 and the model is still printed,
// with an empty table list and null for the registration. The check command treats the same case
// as an error and exits with 1.
TEST(ZelRoomTool, MissingScriptIsNoticedOnStderrAndGivesAnEmptyRoom) {
  TempDir dir;
  const RunResult r = RunTool("dump scripts/none.dsc");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(Has(r.err, "Cannot read file: scripts/none.dsc")) << r.err;
  EXPECT_TRUE(Has(r.out, R"("tables":[])")) << r.out;
  EXPECT_TRUE(Has(r.out, R"("registered":null)")) << r.out;
}

// A refused picture or sound must not cost the room: each case expects status 0, a notice naming
// the file, and a complete model on stdout.
TEST(ZelRoomTool, PicturesAndSoundsThatAreNoFilesOrTooLargeAreRefusedByName) {
  TempDir dir;
  ASSERT_TRUE(WriteBmp24("pics/bg.bmp", SolidPicture(8, 8, 0x336699)));
  ASSERT_TRUE(WriteBmp24("pics/lamp.bmp", SolidPicture(8, 4, 0xFFFFFF)));
  // Sparse files: no disk, but 40 GB to read. FIFOs without a writer: an open would wait forever.
  WriteFile("pics/huge.bmp", "BM");
  // The file keeps its two real bytes and is only stretched in length. The count is 64 bits wide
  // because 40 << 30 is 42949672960, more than a 32-bit int holds.
  ASSERT_EQ(::truncate("pics/huge.bmp", std::int64_t{40} << 30), 0);
  WriteFile("sounds/huge.wav", "RIFF");
  ASSERT_EQ(::truncate("sounds/huge.wav", std::int64_t{40} << 30), 0);
  // mkfifo creates no directories, so it has to follow the writes that put files into pics and
  // sounds.
  ASSERT_EQ(::mkfifo("pics/pipe.bmp", 0600), 0);
  ASSERT_EQ(::mkfifo("sounds/pipe.wav", 0600), 0);
  struct Case {
    const char* background;
    const char* sound;
    const char* said;
  };
  // Each case has one file to refuse. The sound cases use the good bg.bmp, so the text looked for
  // can only come from the sound. In the picture cases none.wav does not exist, which must not
  // change the status either.
  const Case cases[] = {
      {"huge.bmp", "none.wav", "pics/huge.bmp: too large"},
      {"pipe.bmp", "none.wav", "pics/pipe.bmp: not a regular file"},
      {"bg.bmp", "pipe.wav", "sounds/pipe.wav: not a regular file"},
      {"bg.bmp", "huge.wav", "sounds/huge.wav: too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    // The script is written anew for each case. The sound is reached through the animation:
    // Animations names A1, and A1 names Ding. Paths are spelled with backslashes here, while the
    // expected messages show them with forward slashes.
    WriteFile("scripts/room.dsc", std::string("sprite Background : \"pics\\") + c.background +
                                      "\";\n"
                                      "const Animations : A1;\n"
                                      "const A1 : Lamp, LampPos, 0, 0, LampSteps, Ding;\n"
                                      "sprite Lamp : \"pics\\lamp.bmp\", 2, 1;\n"
                                      "vect2 LampPos : at (20, 20);\n"
                                      "const LampSteps : 0, 100, 1, 100;\n"
                                      "sound Ding : \"sounds\\" +
                                      c.sound + "\", -10, 20;\n");
    // That this call returns at all is part of the test: opening one of the pipes for reading
    // would block it for good.
    const RunResult r = RunTool("dump");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.err, c.said)) << r.err;
    EXPECT_TRUE(Has(r.out, R"("tables":[])")) << r.out;
  }
}

// No command, an unknown command and one script too many all give 2, which keeps wrong usage apart
// from the 1 that check and new return when they fail at their work.
TEST(ZelRoomTool, BadUsageExitsWithTwo) {
  TempDir dir;
  for (const char* args : {"", "load", "dump a.dsc b.dsc"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(RunTool(args).status, 2);
  }
}

// The two rooms name each other in their navigators, so following them has to stop at a room
// already visited. The navigator spells the path Scripts\Salon.dsc, yet the findings must name the
// file as it is on disk.
TEST(ZelRoomTool, CheckFollowsNavigatorsWithAllAndExitsOneOnAnError) {
  TempDir dir;
  ASSERT_TRUE(WriteBmp24("c/pics/arrow.bmp", SolidPicture(30, 10, 0xffffff)));
  ASSERT_TRUE(WriteBmp24("c/pics/bg.bmp", SolidPicture(800, 465, 0x336699)));
  ASSERT_TRUE(WriteFile("c/scripts/bg.dsc", "sprite Background : \"pics\\bg.bmp\";\n"));
  ASSERT_TRUE(WriteFile("c/scripts/room.dsc",
                        "include \"scripts\\bg.dsc\";\n"
                        "const Navigators : ToSalon;\n"
                        "const ToSalon : At, Arrow, \"Scripts\\Salon.dsc\";\n"
                        "vect2 At : at (700, 400);\n"
                        "sprite Arrow : \"pics\\arrow.bmp\", 3, 1;\n"));
  // Reached only through the navigator: a typo in a list and a shared unused name.
  ASSERT_TRUE(WriteFile("c/scripts/salon.dsc",
                        "include \"scripts\\shared.dsc\";\n"
                        "const Navigators : Back;\n"
                        "const Back : At, Arow, \"scripts\\room.dsc\";\n"
                        "vect2 At : at (10, 400);\n"));
  ASSERT_TRUE(WriteFile("c/scripts/shared.dsc",
                        "include \"scripts\\bg.dsc\";\nsprite Arrow : \"pics\\arrow.bmp\", 3, 1;\nconst Spare : 1;\n"));

  // Without --all only room.dsc and what it includes are looked at, so the faults planted in
  // salon.dsc and shared.dsc must stay unseen.
  const RunResult alone = RunTool("check --root c");
  EXPECT_EQ(alone.status, 0) << alone.out << alone.err;
  EXPECT_EQ(alone.out, "");

  // The whole output is compared, so order and wording count. The suggested Arrow is defined in
  // shared.dsc, not in salon.dsc itself. The typo leaves that sprite without a user, but no
  // separate line is expected for it.
  const RunResult all = RunTool("check --all --root c");
  EXPECT_EQ(all.status, 1) << all.err;
  EXPECT_EQ(all.out,
            "scripts/salon.dsc:3: error: const Back: the picture 'Arow' names no sprite definition; did you mean "
            "'Arrow'? (and 1 more problem from this)\n"
            "scripts/shared.dsc:3: warning: const Spare is not used\n")
      << all.out;

  const RunResult json = RunTool("check --all --format json --root c scripts/salon.dsc");
  EXPECT_EQ(json.status, 1);
  EXPECT_TRUE(Has(json.out, R"({"file":"scripts/salon.dsc","written":"scripts/salon.dsc","line":3,)"
                            R"("severity":"error","code":"unknown-name",)"))
      << json.out;
  EXPECT_TRUE(Has(json.out, R"("includedFrom":["scripts/salon.dsc:1"])")) << json.out;

  // Warnings alone leave the exit status at 0.
  ASSERT_TRUE(WriteFile("c/scripts/salon.dsc", "include \"scripts\\shared.dsc\";\nconst Spare2 : 1;\n"));
  // The included shared.dsc still holds the unused Spare, but without --all only the constant
  // written in salon.dsc is reported.
  const RunResult warned = RunTool("check --root c scripts/salon.dsc");
  EXPECT_EQ(warned.status, 0);
  EXPECT_EQ(warned.out, "scripts/salon.dsc:2: warning: const Spare2 is not used\n");

  const RunResult missing = RunTool("check --root c scripts/none.dsc");
  EXPECT_EQ(missing.status, 1);
  // rfind with position 0 tries a match at the start only, so this is a prefix test and leaves the
  // rest of the message open.
  EXPECT_EQ(missing.out.rfind("scripts/none.dsc: error: the script cannot be read", 0), 0u) << missing.out;
}

// The starting casino checks clean, holds what it promises, and is not
// written over an existing room.
TEST(ZelRoomTool, NewWritesAOneRoomCasinoThatChecksClean) {
  TempDir dir;
  const RunResult made = RunTool("new start");
  ASSERT_EQ(made.status, 0) << made.err;
  const RunResult check = RunTool("check --all --root start");
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "");
  const RunResult dump = RunTool("dump --root start");
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_TRUE(Has(dump.out, R"("id":2001)")) << dump.out;
  // In the raw string the two backslashes are the JSON escape of a single one. The target is the
  // starting room's own script, so its navigator leads back to itself.
  EXPECT_TRUE(Has(dump.out, R"("target":"scripts\\room.dsc","hover":0,"sprite":{"w":32,"h":32,"frames":3})"))
      << dump.out;
  // The space after the number keeps a longer id such as 20010 from matching.
  EXPECT_TRUE(Has(ReadFile("start/data/casino.txt"), "table 2001 ")) << ReadFile("start/data/casino.txt");
  // The usage is right but a room is already there, hence 1 and not 2.
  EXPECT_EQ(RunTool("new start").status, 1);
  for (const char* args : {"new", "new a b", "new --all a"}) EXPECT_EQ(RunTool(args).status, 2) << args;
}

#ifdef ZEL_SOURCE_DIR
// The reference tables of docs/scene-language.md are the ones the tool prints
// from the description the loader and the checker use.
TEST(ZelRoomTool, TheCommittedReferenceMatchesTheSchema) {
  TempDir dir;
  const RunResult printed = RunTool("reference");
  ASSERT_EQ(printed.status, 0) << printed.err;
  const std::string doc = ReadFile(std::string(ZEL_SOURCE_DIR) + "/docs/scene-language.md");
  // The begin marker includes its line break and the end marker does not, so the slice between
  // them is whole lines, just as the tool prints them.
  const std::string begin = "<!-- generated by zel-room reference: begin -->\n";
  const std::size_t from = doc.find(begin);
  const std::size_t to = doc.find("<!-- generated by zel-room reference: end -->");
  // Both positions are checked before the substr below, since npos would spoil its arithmetic.
  ASSERT_NE(from, std::string::npos);
  ASSERT_NE(to, std::string::npos);
  EXPECT_EQ(doc.substr(from + begin.size(), to - from - begin.size()), printed.out)
      << "run: zel-room reference, and put its output between the markers of docs/scene-language.md";
  // Two empty texts would compare equal above; this asks for one known row.
  EXPECT_NE(printed.out.find("| `const RoomName` |"), std::string::npos);
  EXPECT_EQ(RunTool("reference extra").status, 2);
}
#endif

// In turn: an unknown format, an option without its value, an unknown option, and two scripts
// where one is allowed.
TEST(ZelRoomTool, CheckRefusesBadUsage) {
  TempDir dir;
  for (const char* args : {"check --format xml", "check --format", "check --every", "check a.dsc b.dsc"}) {
    SCOPED_TRACE(args);
    EXPECT_EQ(RunTool(args).status, 2);
  }
}

#ifdef ZEL_DEMO_DIR
TEST(ZelRoomTool, TheDemoCasinoChecksClean) {
  TempDir dir;  // the tool's stderr is kept there, not where the test was started
  // The path comes from the build and may hold spaces, so it is quoted for the command line.
  const RunResult r = RunTool(std::string("check --all --root '") + ZEL_DEMO_DIR + "'");
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // Warnings leave the status at 0, so only the empty output shows that there are none.
  EXPECT_EQ(r.out, "");
}
#endif

}  // namespace
}  // namespace zel::test

#endif  // ZEL_ROOM_TOOL
