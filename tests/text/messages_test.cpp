/*
 * Tests message texts from the shared library up to their use in formatting. A MessageLibrary
 * loads the library and answers by number, and SetMessageSource makes one instance serve
 * MessageText for everyone. The catalogue tests then format the lobby's messages with the
 * arguments they are meant to take, and run the catalogue compiler on a small file with good and
 * bad lines. Tests that look up real texts need the built library on the loader's search path.
 */
#include "platform/text/messages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/text/safe_format.h"

namespace {

using zel::text::FormatArg;
using zel::text::MessageLibrary;

TEST(MessageLibrary, TextsByNumberFromTheLibraryOnTheSearchPath) {
  MessageLibrary lib;
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_EQ(lib.Text(604), "");  // not loaded yet
  ASSERT_TRUE(lib.Load()) << zel::text::kMessageLibraryName << " not found on the library search path";
  EXPECT_TRUE(lib.IsLoaded());
  EXPECT_EQ(lib.Text(604), "Please wait...");
  EXPECT_EQ(lib.Text(0), "Blackjack");                     // number 0 is a message like any other
  EXPECT_NE(lib.Text(619).find('\n'), std::string::npos);  // escapes became line feeds
  EXPECT_EQ(lib.Text(9999), "");
  EXPECT_EQ(lib.Text(-1), "");

  // Moving hands the loaded library over. The source object is looked at again on purpose: it has
  // to report itself as not loaded, so that only one of the two frees the library.
  MessageLibrary moved = std::move(lib);
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_EQ(moved.Text(630), "Game in progress");
  moved.Free();
  EXPECT_FALSE(moved.IsLoaded());
  EXPECT_EQ(moved.Text(604), "");
  moved.Free();  // twice is harmless
}

TEST(MessageLibrary, LibraryThatCannotBeLoadedGivesEmptyTexts) {
  // The last name matters most: that library opens, so Load must also fail when the lookup
  // function is not found, and must not count as loaded.
  const char* names[] = {"libno-such-messages.so", "", "/nonexistent/libzel-messages.so.5",
                         "libm.so.6" /* loads, but has no lookup */};
  for (const char* name : names) {
    MessageLibrary lib;
    EXPECT_FALSE(lib.Load(name)) << name;
    EXPECT_FALSE(lib.IsLoaded()) << name;
    EXPECT_EQ(lib.Text(604), "") << name;
  }
  MessageLibrary lib;
  EXPECT_FALSE(lib.Load(nullptr));
  ASSERT_TRUE(lib.Load());
  EXPECT_FALSE(lib.Load("libno-such-messages.so"));  // a failed reload frees the old one
  EXPECT_EQ(lib.Text(604), "");
}

TEST(MessageLibrary, CurrentSourceServesMessageText) {
  // Relies on no earlier test in the same process leaving a source set.
  EXPECT_EQ(zel::text::GetMessageSource(), nullptr);
  EXPECT_EQ(zel::text::MessageText(604), "");
  MessageLibrary lib;
  ASSERT_TRUE(lib.Load());
  zel::text::SetMessageSource(&lib);
  EXPECT_EQ(zel::text::MessageText(616), "Table %d");
  // The source is a plain pointer to the local `lib`, so it has to be withdrawn before `lib` goes
  // out of scope.
  zel::text::SetMessageSource(nullptr);
  EXPECT_EQ(zel::text::MessageText(616), "");
}

// Every number the lobby uses is in the catalogue and takes exactly the
// arguments its user passes: formatted with them, nothing of the format is
// left and every argument shows.
TEST(MessageCatalogue, EveryLobbyMessageTakesItsArguments) {
  MessageLibrary lib;
  ASSERT_TRUE(lib.Load());
  // One message, the arguments its user passes, and the pieces that must appear in the result.
  // They may differ in form: 614 takes 7 and has to show "07".
  struct Use {
    int id;
    std::vector<FormatArg> args;
    std::vector<std::string> shown;
  };
  std::vector<Use> uses = {
      {604, {}, {}},
      {630, {}, {}},
      {614, {7}, {"07"}},
      {615, {12345}, {"12345"}},
      {616, {17}, {"17"}},
      {617, {"<AMOUNT2>"}, {"<AMOUNT2>"}},
      {618, {"<AMOUNT1>"}, {"<AMOUNT1>"}},
      {619, {"<NAME>", "<KIND>", 321, "<A1>", "<A2>"}, {"<NAME>", "<KIND>", "321", "<A1>", "<A2>"}},
      {624, {}, {}},
      {627, {}, {}},
  };
  // DefaultGameNameIds: game names take no arguments.
  for (int id : {11, 0, 3, 4, 12, 16, 10, 28, 15, 14, 27, 8, 24, 25, 53, 54, 55, 56, 59, 69, 71})
    uses.push_back({id, {}, {}});
  for (const Use& use : uses) {
    const std::string text = lib.Text(use.id);
    EXPECT_FALSE(text.empty()) << use.id;
    const std::string out = zel::text::SafeFormatArgs(text, use.args);
    // SafeFormatArgs leaves a conversion as it stands when its argument is missing or of the wrong
    // kind, so a remaining '%' reveals a mismatch. An argument the text does not use would vanish
    // silently; the check of `shown` below finds that case.
    EXPECT_EQ(out.find('%'), std::string::npos) << use.id << ": " << out;
    for (const std::string& s : use.shown) EXPECT_NE(out.find(s), std::string::npos) << use.id << ": " << out;
  }
  // The popup title is the game name alone.
  const std::string popup = zel::text::SafeFormat(lib.Text(619), "Keno", "Live", 1, "$1", "$2");
  EXPECT_EQ(popup.substr(0, popup.find('\n')), "Keno");
}

// The catalogue compiler keeps good lines, skips malformed ones with a
// warning naming the line, and sorts the table by number.
TEST(MessageCatalogue, CompilerSkipsMalformedLinesWithAWarning) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char dir[] = "/tmp/zel-msg-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  const std::string catalogue = std::string(dir) + "/m.txt";
  const std::string table = std::string(dir) + "/t.cpp";
  const std::string log = std::string(dir) + "/log.txt";
  std::ofstream(catalogue, std::ios::binary) << "# comment\n"
                                                "20\tTwenty \"quoted\"\\tend\\n\n"
                                                "no tab here\n"
                                                "x1\tletters\n"
                                                "\tno number\n"
                                                "99999999999\ttoo large\n"
                                                "20\tduplicate\n"
                                                "\n"
                                                "3\tThree\r\n";
  const std::string command = std::string(ZEL_MESSAGE_COMPILER) + " " + catalogue + " " + table + " 2>" + log;
  // Skipped lines are only warnings and leave the status at 0.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::stringstream out, warnings;
  out << std::ifstream(table).rdbuf();
  warnings << std::ifstream(log).rdbuf();
  const std::string src = out.str();
  EXPECT_NE(src.find("{3u, \"Three\"}"), std::string::npos) << src;
  // Quotes, tabs and line feeds are written as three-digit octal escapes. C++ reads at most three
  // octal digits, so a digit that follows in the text cannot be drawn into the escape.
  EXPECT_NE(src.find("{20u, \"Twenty \\042quoted\\042\\011end\\012\"}"), std::string::npos) << src;
  EXPECT_LT(src.find("{3u,"), src.find("{20u,"));
  EXPECT_EQ(src.find("duplicate"), std::string::npos);
  EXPECT_EQ(src.find("letters"), std::string::npos);
  EXPECT_NE(src.find("kCount = 2;"), std::string::npos);
  for (int line : {3, 4, 5, 6, 7}) {
    EXPECT_NE(warnings.str().find(":" + std::to_string(line) + ": warning"), std::string::npos) << warnings.str();
  }
  EXPECT_EQ(warnings.str().find(":2: warning"), std::string::npos);
  // The files go first, since rmdir removes only an empty directory.
  std::remove(catalogue.c_str());
  std::remove(table.c_str());
  std::remove(log.c_str());
  ::rmdir(dir);
}

}  // namespace
