// What the casino benchmarks share: a nats-server of the bench's own with the
// feed that fills it, and the CPU time a process (the server) has used.
#pragma once

#include <sys/types.h>

#include <memory>

#include "platform/casino_nats/casino_feed.h"
#include "platform/casino_nats/casino_settings.h"
#include "tests/casino_nats/nats_server.h"

namespace zel::bench {

struct BenchCasino {
  zel::testing::TempDir dir;
  zel::testing::NatsServer server{dir.Path()};
  zel::casino::CasinoSettings settings;  // the lobbies' and the feed's, on `server`
  std::unique_ptr<zel::casino::FeedWriter> feed;

  // Starts the server and opens the feed; false, with the reason on stderr
  // after `program`, when either fails.
  bool Start(const char* program);
};

// User and system CPU seconds the process `pid` has used, from /proc; 0 when unreadable.
double CpuSecondsOf(pid_t pid);

}  // namespace zel::bench
