// Seat alerts through the C API on a live casino (a nats-server of the test's
// own and a feed writing a full table): an alert runs out after the host's
// zel_options::seat_alert_seconds on the host's clock, and one asked again
// fires when the feed frees a seat.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/casino_nats/casino_feed.h"
#include "tests/capi/capi_fixture.h"
#include "tests/casino_nats/nats_server.h"

namespace zel::capi_test {
namespace {

// The last keyboard item of the full table's dialog: while the alert runs,
// its button back to the casino floor (the offer, asked already, cannot be
// pressed); once it has ended, the offer again.
constexpr const char* kWatching = "Casino floor";
constexpr const char* kOffered = "Tell me when a seat is free";

zel::casino::TableValue Table2001(int seated) {
  zel::casino::TableValue table;
  table.table = 2001;
  table.stakes = 500;
  table.second = 5000;
  table.seats = 5;
  const char* names[] = {"Ann", "Bob", "Cy", "Di", "Ed"};
  for (int seat = 1; seat <= seated; ++seat) table.users.push_back({seat, seat, names[seat - 1]});
  return table;
}

class SeatAlertNatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.Start()) << "nats-server did not start; see " << server.LogPath();
    zel::casino::CasinoSettings settings;
    settings.servers = {server.Url()};
    std::string error;
    feed = zel::casino::FeedWriter::Open(settings, 1, &error);
    ASSERT_TRUE(feed) << error;
    ASSERT_TRUE(feed->PutTable(Table2001(5)));
  }

  // Processes on the real clock (the network's) until `done`, at most `ms`.
  bool ProcessUntil(const std::function<bool()>& done, int ms) {
    for (int waited = 0; waited < ms; waited += 20) {
      zel_lobby_process(lobby.get(), now);
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      now += 20;
    }
    return false;
  }

  // The host's clock alone moves on by `ms`, `step` at a time: the feed
  // stays as it is.
  void RunFor(std::int64_t ms, std::int64_t step = 50) {
    for (const std::int64_t until = now + ms; now < until;) {
      now = std::min(until, now + step);
      zel_lobby_process(lobby.get(), now);
    }
  }

  // The host's clock moved on to `ms` after the alert was asked.
  void RunUntilAfterWatch(std::int64_t ms, std::int64_t step = 50) { RunFor(watchedAt + ms - now, step); }

  // What the open dialog's offer says now: the keyboard goes to seat 1, then
  // back to the last item, the offer.
  std::string Offer() {
    zel_lobby_key(lobby.get(), ZEL_KEY_1, 0);
    zel_lobby_key(lobby.get(), ZEL_KEY_TAB, ZEL_MOD_SHIFT);
    const SeenEvent* said = host.Last(ZEL_EVENT_FOCUS_CHANGED);
    return said != nullptr ? said->text : "nothing said";
  }

  // A lobby on the casino whose alerts wait `seconds`, the full table's dialog
  // open and an alert asked there.
  void StartWatching(int seconds) {
    zel_options options = DemoOptions(host, ZEL_CASINO_NATS);
    options.language = "en";
    url = server.Url();
    options.nats_servers = url.c_str();
    options.seat_alert_seconds = seconds;
    options.reduced_motion = 1;  // held animations: ten minutes of ticks stay cheap
    ASSERT_EQ(lobby.Create(options), ZEL_OK);
    ASSERT_TRUE(ProcessUntil([&] { return zel_lobby_watch_seat(lobby.get(), 2001) == ZEL_OK; }, 15000))
        << "the full table never showed";
    watchedAt = now;
    // The table (58, 183, 224 x 150) clicked: its dialog.
    zel_lobby_pointer(lobby.get(), ZEL_POINTER_UP, 170, 258);
    RunFor(500);
    ASSERT_EQ(Offer(), kWatching);
  }

  zel::testing::TempDir dir;
  zel::testing::NatsServer server{dir.Path()};
  std::unique_ptr<zel::casino::FeedWriter> feed;
  std::string url;
  RecordingHost host;
  LobbyHandle lobby;
  std::int64_t now = 0;
  std::int64_t watchedAt = 0;
};

TEST_F(SeatAlertNatsTest, AnAlertRunsOutAfterTheHostsTimeAndOneAskedAgainFires) {
  StartWatching(30);
  RunUntilAfterWatch(29900);
  EXPECT_EQ(Offer(), kWatching);
  RunUntilAfterWatch(30100);
  EXPECT_EQ(Offer(), kOffered);

  // Asked again, then the feed frees seat 4.
  ASSERT_EQ(zel_lobby_watch_seat(lobby.get(), 2001), ZEL_OK);
  ASSERT_TRUE(feed->PutTable([] {
    zel::casino::TableValue table = Table2001(5);
    table.users.erase(table.users.begin() + 3);
    return table;
  }()));
  ASSERT_TRUE(ProcessUntil([&] { return host.Count(ZEL_EVENT_SEAT_FREE) > 0; }, 15000)) << "no seat-free event";
  const SeenEvent* free = host.Last(ZEL_EVENT_SEAT_FREE);
  EXPECT_EQ(free->value, 2001);
  EXPECT_EQ(free->game, 4);
  EXPECT_EQ(free->text, "A seat is free at Blackjack table 1: seat 4");
}

TEST_F(SeatAlertNatsTest, WithoutATimeAnAlertWaitsTenMinutes) {
  StartWatching(0);
  RunUntilAfterWatch(599000, 1000);
  EXPECT_EQ(Offer(), kWatching);
  RunUntilAfterWatch(601000);
  EXPECT_EQ(Offer(), kOffered);
  EXPECT_EQ(host.Count(ZEL_EVENT_SEAT_FREE), 0);
}

}  // namespace
}  // namespace zel::capi_test
