// A casino as `zel-casino server-config` sets it up (TLS, a feed user that may
// write the bucket, a lobby user that may only read it), written into the
// test's directory under conf/ and served by a nats-server of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/casino_nats/casino_feed.h"
#include "platform/casino_nats/casino_settings.h"
#include "tests/casino_nats/nats_server.h"

namespace zel::testing {

// The settings file at `path`; empty settings, and a failure, when it cannot be read.
inline zel::casino::CasinoSettings Settings(const std::string& path) {
  std::string error;
  auto settings = zel::casino::ReadSettingsFile(path, &error);
  EXPECT_TRUE(settings) << error;
  return settings.value_or(zel::casino::CasinoSettings{});
}

class ServerConfigCasino : public ::testing::Test {
 protected:
  void SetUp() override {
    port = FreePort();
    std::string out;
    ASSERT_EQ(RunCommand(std::string(ZEL_CASINO_BIN) + " server-config --casino zel_demo --host 127.0.0.1 --port " +
                             std::to_string(port) + " --out " + dir.Path() + "/conf",
                         &out),
              0)
        << out;
    server = std::make_unique<NatsServer>(dir.Path(),
                                          std::vector<std::string>{"-c", dir.Path() + "/conf/nats-server.conf"}, port);
    ASSERT_TRUE(server->Start()) << "see " << server->LogPath();
  }

  // Table 1 as the feed first writes it: four seats, Ace on seat 2 (character 3).
  static zel::casino::TableValue FirstTable() {
    zel::casino::TableValue table;
    table.table = 1;
    table.seats = 4;
    table.users = {{2, 3, "Ace"}};
    return table;
  }

  // Opens `feed` as the feed user (making the bucket) and writes FirstTable().
  void OpenFeed(std::int64_t maxConsumers = zel::casino::kDefaultMaxConsumers) {
    std::string error;
    feed = zel::casino::FeedWriter::Open(Settings(dir.Path() + "/conf/feed.settings"), 1, maxConsumers, &error);
    ASSERT_TRUE(feed) << error;
    ASSERT_TRUE(feed->PutTable(FirstTable(), &error)) << error;
  }

  TempDir dir;
  int port = 0;
  std::unique_ptr<NatsServer> server;
  std::unique_ptr<zel::casino::FeedWriter> feed;
};

}  // namespace zel::testing
