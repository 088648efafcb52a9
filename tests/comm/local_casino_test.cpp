/*
 * Runs a LocalCasino on a clock the tests move themselves and compares the texts it fires and
 * answers with the data it was given. The order of the set-up matters: data first, then the event
 * receiver, then the tables, because registering already fires the jackpots. Advance then takes a
 * rising absolute time in milliseconds, so an hour of play needs no waiting.
 */
#include "platform/comm/local_casino.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using zel::comm::LocalCasino;

// Copies each text into a string of its own, so the lists outlive the callback and the casino.
struct Recorder : zel::comm::CommEvents {
  std::vector<std::string> tables, jackpots;
  void TablesUpdated(const char* list) override { tables.emplace_back(list); }
  void JackpotsUpdated(const char* lines) override { jackpots.emplace_back(lines); }
};

// The optional last number of a table line, 7 here, comes back as the fourth field of TableInfo,
// which reads 0 without it.
constexpr const char* kData =
    "table 2001 5 500 50000\n"
    "table 3001 4 100 100000 7\n"
    "jackpot 1 1000 5000\n"
    "player Ann\nplayer Bob\nplayer Cy\n";

// Plays `ms` of casino time in 50 ms steps and returns everything it fired.
Recorder Play(std::uint32_t seed, std::uint32_t ms, double rate = 1.0) {
  LocalCasino casino({seed, rate});
  casino.LoadDataText(kData);
  Recorder events;
  casino.SetEvents(&events);
  casino.RegisterTables("2001\t3001");
  for (std::uint32_t t = 0; t <= ms; t += 50) casino.Advance(t);
  return events;
}

TEST(LocalCasino, SameSeedGivesSameEvents) {
  const Recorder a = Play(42, 20000), b = Play(42, 20000), c = Play(43, 20000);
  EXPECT_EQ(a.tables, b.tables);
  EXPECT_EQ(a.jackpots, b.jackpots);
  // Without this, two runs that fired nothing would pass as equal.
  EXPECT_FALSE(a.tables.empty());
  EXPECT_NE(a.tables, c.tables);
}

TEST(LocalCasino, RateScalesTheNumberOfEvents) {
  const Recorder normal = Play(5, 30000), fast = Play(5, 30000, 10.0);
  // The bounds stay below the tenfold rate to leave room for chance: 10 normal jackpot updates
  // call for at least 81 fast ones.
  EXPECT_GT(fast.jackpots.size(), normal.jackpots.size() * 8);
  EXPECT_GT(fast.tables.size(), normal.tables.size() * 5);
}

TEST(LocalCasino, AnswersInTheLobbysFormats) {
  LocalCasino casino({1, 1.0});
  casino.LoadDataText(kData);
  Recorder events;
  casino.SetEvents(&events);
  casino.RegisterTables("2001\t3001");
  // Stops at the first seated player, who gives Users a line to check; a minute without one fails
  // the assertion below.
  for (std::uint32_t t = 0; t <= 60000 && casino.SeatedCount(2001) == 0; t += 50) casino.Advance(t);
  ASSERT_GT(casino.SeatedCount(2001), 0);

  // One line per seated player: id, seat, status, name, character number.
  const std::string users = casino.Users("2001");
  ASSERT_FALSE(users.empty());
  EXPECT_EQ(users.rfind("2001\t", 0), 0u);
  EXPECT_EQ(users.back(), '\n');
  int fields = 1;
  for (char ch : users.substr(0, users.find('\n'))) fields += ch == '\t';
  EXPECT_EQ(fields, 5);

  EXPECT_EQ(casino.TableInfo("3001").rfind("3001\t100\t", 0), 0u);
  EXPECT_NE(casino.TableInfo("3001").find("\t7\topen"), std::string::npos);
  EXPECT_EQ(casino.TableInfo("not a number"), "");
  EXPECT_EQ(casino.Users("9999"), "");
  ASSERT_FALSE(events.jackpots.empty());
  EXPECT_EQ(events.jackpots.front().rfind("1\t", 0), 0u);
}

TEST(LocalCasino, RegisteringARoomAnswersWithTheJackpotsAtOnce) {
  LocalCasino casino({1, 1.0});
  casino.LoadDataText(kData);
  Recorder events;
  casino.SetEvents(&events);
  casino.RegisterTables("2001");
  // The current amount is sent, not the base of 1000, and no Advance is needed.
  EXPECT_EQ(events.jackpots, std::vector<std::string>{"1\t5000\n"});
}

TEST(LocalCasino, MalformedDataLinesAreSkipped) {
  LocalCasino casino({1, 1.0});
  EXPECT_TRUE(casino.LoadDataText("table x 5 1 2\njackpot 1 2\nwhatever\njackpot 3 10 20\n"));
  EXPECT_EQ(casino.JackpotAmount(3), 20);
  // An unknown jackpot reads 0, so the line that lacks its third number left nothing behind.
  EXPECT_EQ(casino.JackpotAmount(1), 0);
  EXPECT_FALSE(casino.LoadData("no/such/file.txt"));
}

TEST(LocalCasino, AmountsSaturateAtTheIntegerBounds) {
  std::string data =
      "table 2001 16 99999999999 2147483000\n"
      "table 3001 4 -99999999999 -2147483648\n"
      "jackpot 1 0 2147483640\n"
      "jackpot 2 1 99999999999\n"
      "jackpot 3 1 -99999999999\n";
  for (int p = 0; p < 20; ++p) data += "player P" + std::to_string(p) + "\n";
  LocalCasino casino({1, 10.0});
  ASSERT_TRUE(casino.LoadDataText(data));
  EXPECT_EQ(casino.JackpotAmount(2), INT32_MAX);
  EXPECT_EQ(casino.JackpotAmount(3), INT32_MIN);
  EXPECT_EQ(casino.TableInfo("3001").rfind("3001\t-2147483648\t", 0), 0u);
  Recorder events;
  casino.SetEvents(&events);
  casino.RegisterTables("2001");
  // Jackpot 1 starts 7 below the bound and grows on most steps. The pot of
  // table 2001 grows past the bound once eleven of its sixteen seats are taken.
  std::uint32_t t = 0;
  for (; t <= 3'600'000 && casino.SeatedCount(2001) < 11; t += 50) {
    casino.Advance(t);
    // (A win drops a jackpot to its base; it never wraps below it.)
    ASSERT_GE(casino.JackpotAmount(1), 0) << "at " << t;
    // Jackpot 2 starts at the upper bound, so one wrapped step would make it negative; 1 is its
    // base.
    ASSERT_GE(casino.JackpotAmount(2), 1) << "at " << t;
  }
  ASSERT_GE(casino.SeatedCount(2001), 11);
  // The first amount was cut to the bound on loading, the second stopped there while the pot grew.
  EXPECT_EQ(casino.TableInfo("2001"), "2001\t2147483647\t2147483647\t0\topen");
}

TEST(LocalCasino, ForgetsTablesWhenTheRoomIsCleared) {
  LocalCasino casino({1, 1.0});
  casino.LoadDataText(kData);
  Recorder events;
  casino.SetEvents(&events);
  casino.RegisterTables("2001");
  casino.NotifyRoomCleared();
  // Jackpots are left out of the check, as registering has already fired them.
  for (std::uint32_t t = 0; t <= 20000; t += 50) casino.Advance(t);
  EXPECT_TRUE(events.tables.empty());
}

}  // namespace
