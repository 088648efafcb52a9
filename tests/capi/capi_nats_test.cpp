// The C API on a live casino: a nats-server of the test's own, a feed writing
// a table's players, and the lobby showing them and reporting its connection.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "platform/casino_nats/casino_feed.h"
#include "tests/capi/capi_fixture.h"
#include "tests/casino_nats/nats_server.h"

namespace zel::capi_test {
namespace {

// Bytes from one row to the next with no gap between rows: 4 for a pixel, so 3200 for 800 pixels.
constexpr int kStride = 4 * ZEL_FRAME_WIDTH;

// Processes on the real clock (the network's) until `done`, at most `ms`.
bool ProcessUntil(zel_lobby* lobby, std::int64_t& now, const std::function<bool()>& done, int ms) {
  // The lobby's clock and the sleeps advance together, 20 ms a round, so 15000 allows 750 rounds.
  // `now` belongs to the caller and carries on into the next wait, which keeps the lobby's time
  // from going back.
  for (int waited = 0; waited < ms; waited += 20) {
    zel_lobby_process(lobby, now);
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    now += 20;
  }
  return false;
}

// Runs a lobby of its own and releases it on return, since only one may exist at a time. The clock
// is stepped by 100 ms without sleeping: 3000 takes 31 calls.
Frame StillFrame(int casino, const char* servers, std::int64_t until, RecordingHost& host) {
  zel_options options = DemoOptions(host, casino);
  options.reduced_motion = 1;
  options.nats_servers = servers;
  LobbyHandle lobby;
  Frame frame = NewFrame();
  if (lobby.Create(options) != ZEL_OK) return frame;
  for (std::int64_t t = 0; t <= until; t += 100) zel_lobby_process(lobby.get(), t);
  zel_lobby_render(lobby.get(), frame.data(), kStride, nullptr, 0, nullptr);
  return frame;
}

TEST(CapiNats, TheLiveCasinosPlayersShowAndALostServerIsReported) {
  zel::testing::TempDir dir;
  zel::testing::NatsServer server(dir.Path());
  ASSERT_TRUE(server.Start()) << "nats-server did not start; see " << server.LogPath();
  zel::casino::CasinoSettings settings;
  settings.servers = {server.Url()};
  std::string error;
  std::unique_ptr<zel::casino::FeedWriter> feed = zel::casino::FeedWriter::Open(settings, 1, &error);
  ASSERT_TRUE(feed) << error;
  zel::casino::TableValue table;
  table.table = 2001;
  table.stakes = 500;
  table.second = 5000;
  table.seats = 6;
  table.users = {{1, 1, "Ace"}, {3, 2, "Rosie"}};
  ASSERT_TRUE(feed->PutTable(table));

  // The floor without players, still over time (reduced motion), for comparison.
  RecordingHost quiet;
  const Frame empty = StillFrame(ZEL_CASINO_NONE, nullptr, 3000, quiet);
  // Two still frames taken at different times must match, or a later difference could not be put
  // down to the players.
  ASSERT_TRUE(empty == StillFrame(ZEL_CASINO_NONE, nullptr, 6000, quiet));

  RecordingHost host;
  zel_options options = DemoOptions(host, ZEL_CASINO_NATS);
  options.reduced_motion = 1;
  const std::string url = server.Url();
  options.nats_servers = url.c_str();
  LobbyHandle lobby;
  ASSERT_EQ(lobby.Create(options), ZEL_OK);
  zel_lobby* l = lobby.get();
  std::int64_t now = 0;
  Frame frame = NewFrame();
  const bool seated = ProcessUntil(
      l, now,
      [&] {
        zel_lobby_render(l, frame.data(), kStride, nullptr, 0, nullptr);
        // The frame for comparison was drawn at 3000, so an earlier difference does not count as
        // players showing.
        return now >= 3000 && !(frame == empty);
      },
      15000);
  EXPECT_TRUE(seated) << "the table's players never showed";
  EXPECT_GT(host.wakes.load(), 0) << "the component's deliveries wake the host";

  // The first connection event must be the loss, with value 0. The second wait asks for a count
  // above 1, so that this event cannot satisfy it, and then expects value 1.
  server.Stop();
  ASSERT_TRUE(ProcessUntil(
      l, now, [&] { return host.Count(ZEL_EVENT_CONNECTION_CHANGED) > 0; }, 15000));
  EXPECT_EQ(host.Last(ZEL_EVENT_CONNECTION_CHANGED)->value, 0);
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(ProcessUntil(
      l, now, [&] { return host.Count(ZEL_EVENT_CONNECTION_CHANGED) > 1; }, 15000));
  EXPECT_EQ(host.Last(ZEL_EVENT_CONNECTION_CHANGED)->value, 1);
}

}  // namespace
}  // namespace zel::capi_test
