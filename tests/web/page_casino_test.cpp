// The browser's live casino component on its own: what the page's NATS
// client hands it (changes, resynchronising reads, the connection) and what
// the lobby is told, by the desktop component's rules.
#include "web/page_casino.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/casino_nats/feed_value.h"

namespace zel::web {
namespace {

using zel::casino::EncodeJackpot;
using zel::casino::EncodeTable;
using zel::casino::SeatedUser;
using zel::casino::TableValue;

// The component is set up with this name and the encoders take it too; a value encoded for another
// casino is refused.
constexpr const char* kCasino = "zel_demo";

// Keeps the callbacks as text in the order they arrive, so one comparison checks both content and
// order. Take empties the list, so each expectation covers only what came since the last one.
struct Recorder : zel::comm::CommEvents {
  std::vector<std::string> calls;
  void TablesUpdated(const char* tables) override { calls.push_back(std::string("tables ") + tables); }
  void JackpotsUpdated(const char* lines) override { calls.push_back(std::string("jackpots ") + lines); }
  void ConnectionChanged(bool up) override { calls.push_back(up ? "connected" : "disconnected"); }
  void FeedStale(bool stale) override { calls.push_back(stale ? "stale" : "fresh"); }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

// Encodes a table value as the feed carries it. An empty player name gives a table with nobody
// seated.
std::string Table(std::int32_t id, const std::string& player) {
  TableValue value;
  value.table = id;
  value.stakes = 500;
  value.second = 50000;
  value.seats = 5;
  if (!player.empty()) value.users.push_back(SeatedUser{3, 2, player});
  return EncodeTable(value, kCasino);
}

class PageCasinoTest : public ::testing::Test {
 protected:
  // The callback counts how often the component announces a change in its registered tables.
  PageCasinoTest() : casino({kCasino, "wss://casino.example:8443", 2}, [this] { ++registrations; }) {
    casino.SetEvents(&events);
  }

  // GetUsers hands over a buffer that the caller must give back through FreeText, so the text is
  // copied out first.
  std::string Users(const char* tables = "1001") {
    char* text = casino.GetUsers(tables);
    std::string out = text;
    zel::comm::FreeText(text);
    return out;
  }

  // A whole read: every key the component asks for, answered from `values` (key, bytes, revision).
  ReadEnd Read(const std::string& created, std::uint64_t lastSeq,
               const std::vector<std::tuple<std::string, std::string, std::uint64_t>>& values,
               const std::vector<std::string>& jackpotKeys = {}) {
    // The order matters: BeginRead opens the read, StreamRead returns the keys wanted, ReadValue
    // answers by position in that list, EndRead judges the result and Deliver passes on the
    // callbacks. A key missing from the given values gets no answer at all, which is how a purged
    // key looks.
    casino.BeginRead();
    const std::vector<std::string> keys = casino.StreamRead(created, lastSeq, jackpotKeys);
    EXPECT_EQ(keys.back(), "feed.heartbeat");
    for (std::size_t i = 0; i < keys.size(); ++i) {
      for (const auto& [key, bytes, revision] : values)
        if (key == keys[i]) casino.ReadValue(i, bytes, revision, false);
    }
    const ReadEnd end = casino.EndRead();
    casino.Deliver();
    return end;
  }

  // The recorder and the counter stand before the component, so they exist when it is built and
  // are still there when it is destroyed.
  Recorder events;
  int registrations = 0;
  PageCasino casino;
};

// No SetConnection(true) is needed: the finished read itself turns the state to connected. Until
// then the status shows no server name, and the connection is told before the table change.
TEST_F(PageCasinoTest, TellsTheLobbyItIsConnectedOnlyOnceTheStreamIsRead) {
  EXPECT_TRUE(casino.RegisterTables("1001\t1002"));
  EXPECT_EQ(registrations, 1);
  casino.SetConnection(false);  // the page's client could not reach the server
  casino.Deliver();
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"disconnected"}));
  zel::comm::CommStatus status;
  ASSERT_TRUE(casino.GetStatus(&status));
  EXPECT_FALSE(status.connected);
  EXPECT_EQ(status.server, "");

  EXPECT_EQ(Read("t1", 7, {{"table.1001", Table(1001, "Rosie"), 7}}), ReadEnd::Done);
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"connected", "tables 1001"}));
  EXPECT_NE(Users().find("Rosie"), std::string::npos) << Users();
  ASSERT_TRUE(casino.GetStatus(&status));
  EXPECT_TRUE(status.connected);
  EXPECT_EQ(status.server, "wss://casino.example:8443");
  EXPECT_GE(status.lastUpdateAgeMs, 0);
}

// Three entries give one callback: revision 5 is taken, revision 4 is older than what is held, and
// table 2001 was never registered. The deletion carries revision 8, above 5, so it counts as a
// change and empties the table.
TEST_F(PageCasinoTest, RevisionsOnlyMoveForwardAndUnwatchedTablesAreIgnored) {
  casino.RegisterTables("1001");
  casino.ApplyEntry("table.1001", Table(1001, "Rosie"), 5, false);
  casino.ApplyEntry("table.1001", Table(1001, "MrBlue"), 4, false);  // late, older
  casino.ApplyEntry("table.2001", Table(2001, "Goldie"), 6, false);  // not watched
  casino.Deliver();
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"tables 1001"}));
  EXPECT_NE(Users().find("Rosie"), std::string::npos);
  EXPECT_EQ(Users("2001"), "");
  casino.ApplyEntry("table.1001", "", 8, true);  // deleted: the table empties
  casino.Deliver();
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"tables 1001"}));
  EXPECT_EQ(Users().find("Rosie"), std::string::npos);
}

// A key held before but unanswered in the read is dropped, so table 1001 is reported as changed.
// Table 1002 comes back with the revision 4 already held and stays silent, while the jackpot moves
// from revision 5 to 8 and is told with its new amount.
TEST_F(PageCasinoTest, AResyncDropsWhatWentAndKeepsWhatIsNewer) {
  casino.RegisterTables("1001\t1002");
  casino.ApplyEntry("table.1001", Table(1001, "Rosie"), 3, false);
  casino.ApplyEntry("table.1002", Table(1002, "Goldie"), 4, false);
  casino.ApplyEntry("jackpot.1", EncodeJackpot({1, 500}, kCasino), 5, false);
  casino.Deliver();
  events.Take();
  // While away, table.1001 was deleted and its history purged: the read finds nothing for it.
  EXPECT_EQ(
      Read("t1", 9, {{"table.1002", Table(1002, "Goldie"), 4}, {"jackpot.1", EncodeJackpot({1, 700}, kCasino), 8}},
           {"jackpot.1"}),
      ReadEnd::Done);
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"tables 1001", "jackpots 1\t700\n"}));
  EXPECT_EQ(Users().find("Rosie"), std::string::npos);
  EXPECT_NE(Users("1002").find("Goldie"), std::string::npos);
}

// Revisions can be compared only within one stream. After revision 50 a read that offers 2 for the
// same key ends as NewStream and tells the lobby nothing; the caller has to read again, and only
// that second read replaces Rosie with MrBlue.
TEST_F(PageCasinoTest, ANewStreamIsReadFromScratch) {
  casino.RegisterTables("1001");
  EXPECT_EQ(Read("t1", 50, {{"table.1001", Table(1001, "Rosie"), 50}}), ReadEnd::Done);
  events.Take();
  // Same creation time, but a key's latest revision went backwards: the stream is not the one read before.
  EXPECT_EQ(Read("t1", 60, {{"table.1001", Table(1001, "MrBlue"), 2}}), ReadEnd::NewStream);
  EXPECT_TRUE(events.Take().empty());
  // Read again: its revisions count now, however low.
  EXPECT_EQ(Read("t2", 3, {{"table.1001", Table(1001, "MrBlue"), 2}}), ReadEnd::Done);
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"tables 1001"}));
  EXPECT_NE(Users().find("MrBlue"), std::string::npos);
  // Another creation time alone tells of a new stream too.
  EXPECT_EQ(Read("t3", 1, {{"table.1001", Table(1001, "Rosie"), 1}}), ReadEnd::Done);
  EXPECT_NE(Users().find("Rosie"), std::string::npos);
}

// The time is passed in, so the test can look three seconds ahead without sleeping. A check made
// right after the read stays quiet, the later one reports stale once, and the next beat, with a
// higher revision, clears it.
TEST_F(PageCasinoTest, AQuietHeartbeatMarksTheFloorUntilItBeatsAgain) {
  casino.RegisterTables("1001");
  EXPECT_EQ(Read("t1", 2, {{"feed.heartbeat", "1", 2}}), ReadEnd::Done);
  events.Take();
  casino.CheckHeartbeat(PageCasino::Clock::now());
  casino.Deliver();
  EXPECT_TRUE(events.Take().empty());
  casino.CheckHeartbeat(PageCasino::Clock::now() + std::chrono::seconds(3));
  casino.Deliver();
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"stale"}));
  casino.ApplyEntry("feed.heartbeat", "2", 3, false);
  casino.Deliver();
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"fresh"}));
  // Away from the server the reconnect marker says enough: the heartbeat is not judged.
  casino.SetConnection(false);
  casino.CheckHeartbeat(PageCasino::Clock::now() + std::chrono::seconds(10));
  casino.Deliver();
  EXPECT_EQ(events.Take(), (std::vector<std::string>{"disconnected"}));
}

// Two table values are bad, one not JSON and one from another casino, and the count is two. The
// malformed jackpot key is not in that count but does show up in lastError. The last entry would
// seat Rosie again if revision 0 were accepted.
TEST_F(PageCasinoTest, BadValuesAndKeysAreRefusedAndCounted) {
  casino.RegisterTables("1001");
  casino.ApplyEntry("table.1001", Table(1001, "Rosie"), 2, false);
  casino.ApplyEntry("table.1001", "{not json", 3, false);
  TableValue elsewhere;
  elsewhere.table = 1001;
  casino.ApplyEntry("table.1001", EncodeTable(elsewhere, "another_casino"), 4, false);
  casino.ApplyEntry("jackpot.007", "{}", 5, false);
  casino.ApplyEntry("table.1001", Table(1001, "Rosie"), 0, false);  // no revision: nothing
  casino.Deliver();
  zel::comm::CommStatus status;
  ASSERT_TRUE(casino.GetStatus(&status));
  EXPECT_EQ(status.valuesRefused, 2u);
  EXPECT_NE(status.lastError.find("jackpot.007"), std::string::npos) << status.lastError;
  // A refused value leaves the table as absent, never half read.
  EXPECT_EQ(Users().find("Rosie"), std::string::npos);
  // An error noted from outside takes the place of the last refusal in the status.
  casino.NoteError("cannot connect to wss://casino.example:8443: refused");
  ASSERT_TRUE(casino.GetStatus(&status));
  EXPECT_EQ(status.lastError, "cannot connect to wss://casino.example:8443: refused");
}

// The change is still waiting when the room is cleared, so Deliver must not announce a table
// nobody watches any more. Clearing also runs the registration callback a second time, after the
// one from RegisterTables.
TEST_F(PageCasinoTest, ClearingTheRoomForgetsItsTables) {
  casino.RegisterTables("1001");
  casino.ApplyEntry("table.1001", Table(1001, "Rosie"), 2, false);
  casino.NotifyRoomCleared();
  EXPECT_EQ(registrations, 2);
  EXPECT_TRUE(casino.Registered().empty());
  casino.Deliver();
  EXPECT_TRUE(events.Take().empty());
  EXPECT_EQ(Users(), "");
}

}  // namespace
}  // namespace zel::web
