/*
 * Checks the feed's JSON values, its bucket keys and the lobby's cache in memory, with no server
 * involved. Texts go through DecodeTable and DecodeJackpot, which give a value or refuse with a
 * reason, and encoded values are decoded again to compare. The cache tests then apply puts,
 * deletes and absences with hand-picked revisions and read the outcome from the text the cache
 * gives out. The order of those calls matters, since each step relies on the revision the one
 * before it left. kGood is the shared starting point, and most refused inputs differ from it in
 * one place.
 */
#include "platform/casino_nats/feed_value.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/casino_nats/casino_cache.h"

namespace zel::casino {
namespace {

// Seat 3 stands before seat 1 on purpose, so that sorting by seat can be seen, and "Zoë" brings in
// a character of two bytes. Other tests find fragments of this text by exact spelling, so a change
// here has to be carried over to them.
const std::string kGood =
    R"({"version":1,"casino":"zel_demo","table":2001,"stakes":500,"second":50000,"subtype":3,"status":"open",)"
    R"("seats":5,"users":[{"seat":3,"character":2,"name":"Zoë"},{"seat":1,"character":7,"name":"Ace"}]})";

TEST(FeedValue, TableRoundTripKeepsEveryFieldAndOrdersUsersBySeat) {
  std::string error;
  auto value = DecodeTable(kGood, "zel_demo", 2001, &error);
  ASSERT_TRUE(value) << error;
  EXPECT_EQ(value->stakes, 500);
  EXPECT_EQ(value->second, 50000);
  EXPECT_EQ(value->subtype, 3);
  EXPECT_EQ(value->seats, 5);
  ASSERT_EQ(value->users.size(), 2u);
  EXPECT_EQ(value->users[0], (SeatedUser{1, 7, "Ace"}));
  EXPECT_EQ(value->users[1], (SeatedUser{3, 2, "Zoë"}));
  // Encoding the decoded value and decoding it again must give an equal value, so a number or user
  // that the encoder dropped would show.
  auto again = DecodeTable(EncodeTable(*value, "zel_demo"), "zel_demo", 2001, &error);
  ASSERT_TRUE(again) << error;
  EXPECT_EQ(*again, *value);

  auto jackpot = DecodeJackpot(EncodeJackpot({2, 87654}, "zel_demo"), "zel_demo", 2, &error);
  ASSERT_TRUE(jackpot) << error;
  EXPECT_EQ(*jackpot, (JackpotValue{2, 87654}));
}

// The document leaves out subtype and status and adds a nested field nobody knows. It also shows
// that a table with 0 seats and no users is accepted, and that a caller may pass nullptr for the
// error.
TEST(FeedValue, UnknownFieldsAreIgnoredAndOptionalOnesDefault) {
  auto value = DecodeTable(
      R"({"version":1,"casino":"c","table":7,"stakes":1,"second":2,"seats":0,"users":[],"extra":{"a":[1,2]}})", "c", 7,
      nullptr);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->subtype, 0);
  EXPECT_EQ(value->status, "open");
}

// Every one of these is refused whole, with a reason.
TEST(FeedValue, BadValuesAreRefused) {
  // Changes the first occurrence in a copy of kGood, so each case carries a single edit. A
  // fragment that is no longer in kGood is reported by name, and replace then throws instead of
  // testing an unchanged text.
  const auto with = [](const std::string& from, const std::string& to) {
    std::string text = kGood;
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each edit sits close to a limit or leaves the rest well formed. The padded text would pass as
  // an unknown field if it were not over 65536 bytes; 2147483648 is one more than a signed 32-bit
  // number holds; seat 6 is one beyond the 5 seats. 500.0 and 5e2 both equal 500 but are refused
  // for their spelling. The escapes in names, such as \\t, become control characters only after
  // JSON decoding, so the check has to look at the decoded name.
  const Case cases[] = {
      {"empty", ""},
      {"not JSON", "{\"version\":1,"},
      {"an array", "[1,2,3]"},
      {"over 64 KB", with("\"open\"", "\"open\",\"pad\":\"" + std::string(70000, 'x') + "\"")},
      {"no version", with("\"version\":1,", "")},
      {"unknown version", with("\"version\":1", "\"version\":2")},
      {"version as text", with("\"version\":1", "\"version\":\"1\"")},
      {"another casino", with("zel_demo", "other")},
      {"table under another key", with("\"table\":2001", "\"table\":2002")},
      {"stakes as text", with("\"stakes\":500", "\"stakes\":\"500\"")},
      {"stakes beyond 32 bits", with("\"stakes\":500", "\"stakes\":2147483648")},
      {"fractional stakes", with("\"stakes\":500", "\"stakes\":5.5")},
      {"users not an array", with(R"("users":[)", R"("users":{"a":[)") + "}"},
      {"seat beyond the table", with("\"seat\":3", "\"seat\":6")},
      {"seat 0", with("\"seat\":3", "\"seat\":0")},
      {"two users on one seat", with("\"seat\":3", "\"seat\":1")},
      {"character 0", with("\"character\":2", "\"character\":0")},
      {"more seats than a data file's table may have", with("\"seats\":5", "\"seats\":17")},
      {"stakes with a fraction", with("\"stakes\":500", "\"stakes\":500.0")},
      {"stakes with an exponent", with("\"stakes\":500", "\"stakes\":5e2")},
      {"a field given twice", with("\"stakes\":500", "\"stakes\":500,\"stakes\":600")},
      {"a user's field given twice", with("\"seat\":3", "\"seat\":3,\"seat\":4")},
      {"name with a space", with("Zoë", "Zo e")},
      {"name with a tab", with("Zoë", "Zo\\te")},
      {"name with a line feed", with("Zoë", "Zo\\ne")},
      {"name with NUL", with("Zoë", "Zo\\u0000e")},
      {"name with a C1 control", with("Zoë", "Zo\\u0085e")},
      {"empty name", with("Zoë", "")},
      {"name over 299 bytes", with("Zoë", std::string(300, 'a'))},
      {"name not text", with("\"Zoë\"", "17")},
      {"invalid UTF-8", with("Zoë", "Zo\xC3")},
      {"status with a space", with("\"open\"", "\"so open\"")},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so a reason left by an earlier case cannot satisfy the check
    // below.
    std::string error;
    EXPECT_FALSE(DecodeTable(c.bytes, "zel_demo", 2001, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
  // Together with the 300-byte case above this pins the limit from both sides.
  EXPECT_TRUE(DecodeTable(with("Zoë", std::string(299, 'a')), "zel_demo", 2001, nullptr)) << "299 bytes fit";
  EXPECT_FALSE(DecodeJackpot(R"({"version":1,"casino":"zel_demo","jackpot":1,"amount":"5"})", "zel_demo", 1, nullptr));
  // The value says jackpot 2 while the caller asks for 1: an id that disagrees with its key is
  // refused for jackpots as it is for tables.
  EXPECT_FALSE(DecodeJackpot(R"({"version":1,"casino":"zel_demo","jackpot":2,"amount":5})", "zel_demo", 1, nullptr));
}

// Ids are signed, so 0 and -3 are fine, while 99999999999 does not fit 32 bits. Allowing one
// spelling for each id means two different keys in the bucket cannot stand for the same table.
TEST(FeedValue, KeysNameATableOrAJackpotByA32BitId) {
  EXPECT_EQ(ParseKey("table.2001"), (FeedKey{KeyKind::Table, 2001}));
  EXPECT_EQ(ParseKey("jackpot.-3"), (FeedKey{KeyKind::Jackpot, -3}));
  EXPECT_EQ(ParseKey("table.0"), (FeedKey{KeyKind::Table, 0}));
  // Only the spelling TableKey and JackpotKey write: table.02002 is not table 2002.
  for (const char* bad : {"table.", "table.x", "table.+1", "table.1.2", "seat.1", "table.99999999999", "jackpot",
                          "table.02002", "jackpot.007", "table.-0", "table.-", "table. 1"})
    EXPECT_FALSE(ParseKey(bad)) << bad;
  EXPECT_EQ(ParseKey(TableKey(42)), (FeedKey{KeyKind::Table, 42}));
}

// The document's edges that readers of JSON answer differently.
TEST(FeedValue, TheDocumentsEdgesAreDecidedOneWay) {
  std::string error;
  EXPECT_TRUE(DecodeTable("\xEF\xBB\xBF" + kGood, "zel_demo", 2001, &error))
      << "a byte order mark is accepted: " << error;
  // Both numbers are raised together, since seat 16 is valid only at a table with 16 seats. This
  // is the accepted side of the limit whose refused side, 17, is among the bad values. back()
  // finds that user because users are ordered by seat.
  std::string sixteen = kGood;
  sixteen.replace(sixteen.find("\"seats\":5"), std::strlen("\"seats\":5"), "\"seats\":16");
  sixteen.replace(sixteen.find("\"seat\":3"), std::strlen("\"seat\":3"), "\"seat\":16");
  auto value = DecodeTable(sixteen, "zel_demo", 2001, &error);
  ASSERT_TRUE(value) << error;
  EXPECT_EQ(value->users.back().seat, 16);
  EXPECT_EQ(kMaxSeats, zel::comm::kMaxTableSeats) << "one limit for the feed and the data file";
  // 2.5e3 is the whole number 2500, yet it is refused: the spelling decides, not the value.
  EXPECT_FALSE(DecodeJackpot(R"({"version":1,"casino":"zel_demo","jackpot":1,"amount":2.5e3})", "zel_demo", 1, &error));
  EXPECT_NE(error.find("not an integer"), std::string::npos) << error;
  EXPECT_FALSE(
      DecodeJackpot(R"({"version":1,"casino":"zel_demo","jackpot":1,"amount":5,"amount":6})", "zel_demo", 1, &error));
  EXPECT_NE(error.find("\"amount\" given twice"), std::string::npos) << error;
  // The same name in two different objects is no duplicate.
  EXPECT_TRUE(DecodeTable(kGood, "zel_demo", 2001, &error)) << error;
}

// One key is walked through revisions 5 to 9. Revision 4 comes too late, 6 brings the same
// content, 7 is broken, 8 is good again and 9 deletes, and the result of each call tells whether
// lobbies have something new to show.
TEST(CasinoCache, OnlyNewerRevisionsChangeTheCacheAndABadOneEmptiesTheKeyAsANewLobbySeesIt) {
  CasinoCache cache("zel_demo");
  const FeedKey key{KeyKind::Table, 2001};
  std::string error;
  EXPECT_EQ(cache.ApplyPut(key, kGood, 5, &error), Applied::Changed);
  EXPECT_EQ(cache.UsersText("2001"), "2001\t1\tP\tAce\t7\n2001\t3\tP\tZoë\t2\n");
  EXPECT_EQ(cache.TableInfoLine("2001"), "2001\t500\t50000\t3\topen");

  // An older value (a read that crossed a live change) is dropped.
  TableValue older = *DecodeTable(kGood, "zel_demo", 2001, nullptr);
  older.users.clear();
  EXPECT_EQ(cache.ApplyPut(key, EncodeTable(older, "zel_demo"), 4, &error), Applied::Unchanged);
  EXPECT_EQ(cache.ApplyPut(key, kGood, 6, &error), Applied::Unchanged) << "same content, newer revision";
  // The revision moves to 6 though nothing visible changed, so a value that arrives late is
  // measured against the newest one seen.
  EXPECT_EQ(cache.Revision(key), 6u);

  EXPECT_EQ(cache.ApplyPut(key, "{broken", 7, &error), Applied::Refused);
  EXPECT_EQ(cache.UsersText("2001"), "") << "the bucket holds no good value now, for any lobby";
  // The refusal recorded revision 7, so the same bytes at 7 are no longer newer and raise no
  // second report.
  EXPECT_EQ(cache.ApplyPut(key, "{broken", 7, &error), Applied::Unchanged) << "read again: not reported again";
  EXPECT_EQ(cache.ApplyPut(key, kGood, 8, &error), Applied::Changed);

  EXPECT_EQ(cache.ApplyDelete(key, 9), Applied::Changed);
  EXPECT_EQ(cache.UsersText("2001"), "");
  EXPECT_EQ(cache.TableInfoLine("2001"), "");
  // The delete leaves its revision 9 behind. Without it a late put could bring the removed table
  // back.
  EXPECT_EQ(cache.ApplyPut(key, kGood, 9, &error), Applied::Unchanged) << "not newer than the delete";

  // A deleted or refused jackpot is told as 0, what a lobby shows for one it never had.
  const FeedKey jackpot{KeyKind::Jackpot, 1};
  EXPECT_EQ(cache.ApplyPut(jackpot, EncodeJackpot({1, 500}, "zel_demo"), 10, &error), Applied::Changed);
  EXPECT_EQ(cache.JackpotLines({1, 2}), "1\t500\n");
  EXPECT_EQ(cache.ApplyDelete(jackpot, 11), Applied::Changed);
  EXPECT_EQ(cache.JackpotLines({1}), "");
  // JackpotLines lists jackpots with a current value, so 1 is missing there after the delete.
  // ChangedJackpotLines also lists those known earlier, as 0, so that a lobby can reset its
  // display.
  EXPECT_EQ(cache.ChangedJackpotLines({1, 2}), "1\t0\n") << "2 was never known";
}

// Revisions 40 and 41 come from one stream. A recreated stream starts counting from the bottom, so
// its revision 2 would look old until the cache is told to forget.
TEST(CasinoCache, ANewStreamsRevisionsCountAgainAndKeysItLacksGo) {
  CasinoCache cache("zel_demo");
  std::string error;
  const FeedKey kept{KeyKind::Table, 2001};
  const FeedKey gone{KeyKind::Table, 2002};
  ASSERT_EQ(cache.ApplyPut(kept, kGood, 40, &error), Applied::Changed);
  TableValue other = *DecodeTable(kGood, "zel_demo", 2001, nullptr);
  other.table = 2002;
  ASSERT_EQ(cache.ApplyPut(gone, EncodeTable(other, "zel_demo"), 41, &error), Applied::Changed);
  EXPECT_EQ(cache.MaxRevision(), 41u);
  EXPECT_EQ(cache.ApplyPut(kept, kGood, 2, &error), Applied::Unchanged) << "older on the same stream";

  // This drops the revisions but not the values, so table 2002 keeps its users until ApplyAbsent
  // removes them.
  cache.ForgetRevisions();
  TableValue fresh = *DecodeTable(kGood, "zel_demo", 2001, nullptr);
  // Users are ordered by seat, so the one kept is Ace on seat 1. The content differs from what is
  // cached, and the put counts as a change.
  fresh.users.resize(1);
  EXPECT_EQ(cache.ApplyPut(kept, EncodeTable(fresh, "zel_demo"), 2, &error), Applied::Changed);
  EXPECT_EQ(cache.UsersText("2001"), "2001\t1\tP\tAce\t7\n");
  // Absent from the new stream as of its last sequence 2: the old value goes.
  EXPECT_EQ(cache.ApplyAbsent(gone, 2), Applied::Changed);
  EXPECT_EQ(cache.UsersText("2002"), "");
  // A value newer than what the absence was read at stays.
  EXPECT_EQ(cache.ApplyPut(gone, EncodeTable(other, "zel_demo"), 3, &error), Applied::Changed);
  // The absence was read at sequence 2 but the value came at 3, so the table was written after
  // that read and has to stay.
  EXPECT_EQ(cache.ApplyAbsent(gone, 2), Applied::Unchanged);
  EXPECT_NE(cache.UsersText("2002"), "");
}

// Ids are separated by tabs. Empty parts and parts that are not wholly a number are skipped
// without spoiling the rest: "12a" is dropped and not read as 12.
TEST(CasinoCache, TableListsAreReadAsTheLobbyWritesThem) {
  EXPECT_EQ(ParseTableList("2001\t2002\t\t3001"), (std::vector<std::int32_t>{2001, 2002, 3001}));
  EXPECT_EQ(ParseTableList("x\t12a\t7\t"), (std::vector<std::int32_t>{7}));
  EXPECT_TRUE(ParseTableList("").empty());
}

}  // namespace
}  // namespace zel::casino
