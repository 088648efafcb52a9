// What the focus announces, through the catalogue of each language: the
// English texts, the German ones, the fallback to English text by text, the
// language the environment asks for, and the name a room goes by.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "link/focus_text.h"
#include "link/jackpot_memory.h"
#include "platform/text/messages.h"
#include "room/lobby_texts.h"
#include "room/room_name.h"
#include "tests/common/files_fixture.h"

namespace zel::test {
namespace {

// The message library in `code`, made the process's source for the object's life.
class Texts {
 public:
  // The results of loading and selecting are kept in fields because gtest's ASSERT macros cannot
  // be used in a constructor; each test checks them itself. SetMessageSource gets the address of a
  // member, so the source is only good while this object lives.
  explicit Texts(const char* code) {
    loaded = library.Load();
    found = library.SelectLanguage(code);
    zel::text::SetMessageSource(&library);
  }
  // Clears the source instead of putting an earlier one back, so two of these must not overlap:
  // the first to go would leave the other without its source.
  ~Texts() { zel::text::SetMessageSource(nullptr); }
  zel::text::MessageLibrary library;
  bool loaded = false;
  bool found = false;
};

// The kind goes into games[2] and the one table is 2001, the id that the TableInfoLine values
// below repeat. The two kinds used give "table" and "machine" in the expected English names.
Room OneTableRoom(GameKind kind) {
  Room room;
  room.games[2].kind = kind;
  RoomTable table;
  table.id = 2001;
  room.tables.push_back(table);
  return room;
}

TEST(FocusText, NamesAndDescriptionsInEachLanguage) {
  struct Case {
    const char* language;
    const char* table;
    const char* tableDescription;
    const char* bets;
    const char* machine;
    const char* freeSeat;
    const char* takenSeat;
    const char* arrow;
    const char* button;
    const char* largeBets;
    const char* jackpotWon;
  };
  // The English bets stay ungrouped ($10000) while the English jackpot is grouped ($87,615);
  // German groups both with a point and writes cents after a comma.
  const Case cases[] = {
      {"en", "Blackjack table 1", "3 of 5 seats taken, minimum bet $5, maximum bet $500",
       "Minimum bet $0.50, maximum bet $500", "Blackjack machine 1", "Seat 3, free", "Seat 2, LadyLuck",
       "Arrow to High limit salon", "Casino floor", "Minimum bet $10000, maximum bet $12345678",
       "Jackpot won: $87,615"},
      {"de", "Blackjack, Tisch 1", "3 von 5 Plätzen besetzt, Mindesteinsatz 5 $, Höchsteinsatz 500 $",
       "Mindesteinsatz 0,50 $, Höchsteinsatz 500 $", "Blackjack, Automat 1", "Platz 3, frei", "Platz 2, LadyLuck",
       "Pfeil zu High limit salon", "Casino-Saal", "Mindesteinsatz 10.000 $, Höchsteinsatz 12.345.678 $",
       "Jackpot gewonnen: 87.615 $"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    // Made anew on each pass, so one language's source is cleared before the next is set.
    Texts texts(c.language);
    ASSERT_TRUE(texts.loaded);
    ASSERT_TRUE(texts.found);
    EXPECT_EQ(texts.library.Language(), c.language);
    const Room room = OneTableRoom(GameKindMultiplayer);
    // Bets are in hundredths: 500 reads as $5 and 50000 as $500. The 3 and 5 of "3 of 5 seats
    // taken" are the last two arguments of the call below.
    const TableInfoLine info{2001, 500, 50000, 0, 5};
    const zel::link::FocusText table = zel::link::TableFocusText(room, room.tables[0], info, 3, 5);
    EXPECT_EQ(table.name, c.table);
    EXPECT_EQ(table.description, c.tableDescription);
    // 50 hundredths show as $0.50, where whole amounts have no decimals. With 0 and 0 for the
    // seats, the description drops the seats part and starts at the bets.
    const TableInfoLine cheap{2001, 50, 50000, 0, 5};
    EXPECT_EQ(zel::link::TableFocusText(room, room.tables[0], cheap, 0, 0).description, c.bets);
    const Room machines = OneTableRoom(GameKindMachine);
    EXPECT_EQ(zel::link::TableFocusText(machines, machines.tables[0], TableInfoLine{}, 0, 0).name, c.machine);
    // A null player means the seat is free; otherwise the name is shown. The table's name, passed
    // last, comes back as the seat's description.
    EXPECT_EQ(zel::link::SeatFocusText(3, nullptr, table.name).name, c.freeSeat);
    const std::string player = "LadyLuck";
    EXPECT_EQ(zel::link::SeatFocusText(2, &player, table.name).name, c.takenSeat);
    EXPECT_EQ(zel::link::SeatFocusText(2, &player, table.name).description, c.table);
    EXPECT_EQ(zel::link::NavigatorFocusText("High limit salon").name, c.arrow);
    EXPECT_EQ(zel::link::ButtonFocusText(2).name, c.button);
    // A button number without a text gives an empty name.
    EXPECT_TRUE(zel::link::ButtonFocusText(3).name.empty());
    // Thousands are grouped where the catalogue gives a separator.
    const TableInfoLine large{2001, 1000000, 1234567800, 0, 5};
    EXPECT_EQ(zel::link::TableFocusText(room, room.tables[0], large, 0, 0).description, c.largeBets);
    // The jackpot amount is in whole dollars, unlike the bets: 87615 is $87,615, not $876.15.
    EXPECT_EQ(zel::link::JackpotWonText(87615), c.jackpotWon);
  }
}

TEST(FocusText, EveryEnglishTextHasItsGermanOneAndAMissingLanguageFallsBackToEnglish) {
  Texts english("en");
  ASSERT_TRUE(english.loaded);
  zel::text::MessageLibrary german;
  ASSERT_TRUE(german.Load());
  ASSERT_TRUE(german.SelectLanguage("DE"));
  // Counts the ids really compared, so that an empty catalogue cannot pass by skipping every id.
  int compared = 0;
  for (int id = 0; id < 1000; ++id) {
    const std::string en = english.library.Text(id);
    if (en.empty()) continue;
    ++compared;
    const std::string de = german.Text(id);
    EXPECT_FALSE(de.empty()) << id;
    // The same conversions in the same order: the arguments fit both.
    auto conversions = [](const std::string& text) {
      // Collects the character that follows each % and its digits: "%02d of %s" gives "ds".
      // Jumping i to j keeps the second sign of "%%" from starting another conversion. Writing the
      // bound as i + 1 < size avoids the unsigned wrap that size - 1 would have on an empty text.
      std::string out;
      for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '%') continue;
        std::size_t j = i + 1;
        while (j < text.size() && std::string_view("0123456789").find(text[j]) != std::string_view::npos) ++j;
        if (j < text.size()) out += text[j];
        i = j;
      }
      return out;
    };
    EXPECT_EQ(conversions(de), conversions(en)) << id;
  }
  EXPECT_GT(compared, 40);

  zel::text::MessageLibrary klingon;
  ASSERT_TRUE(klingon.Load());
  // An unknown language is refused, but the library stays usable in English.
  EXPECT_FALSE(klingon.SelectLanguage("tlh"));
  EXPECT_EQ(klingon.Language(), "en");
  EXPECT_EQ(klingon.Text(709), "Play alone");
  // A code that could name a path is no language.
  EXPECT_TRUE(klingon.SelectLanguage("../x"));
  EXPECT_EQ(klingon.Language(), "en");
}

TEST(Language, FromTheEnvironmentInItsOrder) {
  struct Case {
    const char* all;
    const char* messages;
    const char* lang;
    const char* expected;
  };
  // LC_ALL goes before LC_MESSAGES, and that before LANG. An empty value counts as unset, but "C"
  // is an answer: it gives English although LC_MESSAGES says fr_FR. The code ends at "_", so
  // pt_BR@euro gives pt, and 1234 is not taken as a language.
  const Case cases[] = {
      {nullptr, nullptr, "de_DE.UTF-8", "de"}, {nullptr, "fr_FR", "de_DE.UTF-8", "fr"},
      {"C", "fr_FR", "de_DE.UTF-8", "en"},     {"", "", "pt_BR@euro", "pt"},
      {nullptr, nullptr, nullptr, "en"},       {nullptr, nullptr, "POSIX", "en"},
      {nullptr, nullptr, "1234_XX", "en"},     {"de", nullptr, nullptr, "de"},
  };
  // Null removes the variable instead of setting it to "", since the cases tell the two apart.
  const auto set = [](const char* name, const char* value) {
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  };
  for (const Case& c : cases) {
    // A null pointer must not reach std::string, so unset variables are traced as "-".
    SCOPED_TRACE(std::string(c.all ? c.all : "-") + " " + (c.messages ? c.messages : "-") + " " +
                 (c.lang ? c.lang : "-"));
    set("LC_ALL", c.all);
    set("LC_MESSAGES", c.messages);
    set("LANG", c.lang);
    EXPECT_EQ(zel::text::LanguageFromEnvironment(), c.expected);
    // With no preference set, the preferred language is the environment's.
    EXPECT_EQ(zel::text::PreferredLanguage(), c.expected);
  }
  zel::text::SetPreferredLanguage("de");
  EXPECT_EQ(zel::text::PreferredLanguage(), "de");
  // The preference and the variables belong to the process and outlive this test, so they are
  // cleared for the tests that follow.
  zel::text::SetPreferredLanguage("");
  set("LC_ALL", nullptr);
  set("LC_MESSAGES", nullptr);
  set("LANG", nullptr);
}

TEST(RoomName, TheScriptsRoomNameElseItsFileName) {
  TempDir dir;
  WriteFile("scripts/salon.dsc",
            "// const RoomName : \"not this\";\ninclude \"x.dsc\";\n"
            "const RoomName : \"High limit salon\"; const Alpha : 1;\n");
  WriteFile("scripts/bar.dsc", "const Alpha : 1;\n");
  // The name inside the // comment is passed over, and SALON.dsc finds salon.dsc whatever the
  // case.
  EXPECT_EQ(zel::room::RoomNameOfScript("scripts\\SALON.dsc"), "High limit salon");
  // Without a RoomName, or without a file at all, the name is the path's last part less its
  // extension.
  EXPECT_EQ(zel::room::RoomNameOfScript("scripts\\bar.dsc"), "bar");
  EXPECT_EQ(zel::room::RoomNameOfScript("scripts\\missing.dsc"), "missing");
  EXPECT_EQ(zel::room::RoomNameOfScript("plain"), "plain");
}

}  // namespace
}  // namespace zel::test

namespace zel::test {
namespace {

TEST(GroupDigits, ThreeDigitGroupsWithAnySeparator) {
  struct Case {
    std::int64_t value;
    const char* separator;
    const char* text;
  };
  // Groups count from the right and the sign is no digit, so -1234567 gives -1,234,567. An empty
  // separator turns grouping off, and one may be several bytes long. INT64_MIN has no positive
  // counterpart in 64 signed bits, so simply negating the value would overflow. Its text is split
  // into pieces because a digit straight after \xA0 would be read as part of the escape.
  const Case cases[] = {
      {0, ",", "0"},
      {999, ",", "999"},
      {1000, ",", "1,000"},
      {87615, ".", "87.615"},
      {1234567, "", "1234567"},
      {-1234567, ",", "-1,234,567"},
      {INT64_MIN, "\xC2\xA0",
       "-9\xC2\xA0"
       "223\xC2\xA0"
       "372\xC2\xA0"
       "036\xC2\xA0"
       "854\xC2\xA0"
       "775\xC2\xA0"
       "808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(zel::room::GroupDigits(c.value, c.separator), c.text);
  }
}

}  // namespace
}  // namespace zel::test
