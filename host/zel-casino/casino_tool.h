// The subcommands of zel-casino and the options they share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/casino_nats/casino_feed.h"
#include "platform/casino_nats/casino_settings.h"

namespace zel::casino_tool {

inline constexpr int kUsageError = 2;
// The origin of the lobby's page as ./run.sh --web --port 8080 serves it.
inline constexpr const char* kDefaultWebOrigin = "http://127.0.0.1:8080";

struct Options {
  zel::casino::CasinoSettings settings;
  std::string data;  // serve: the casino data file
  std::uint32_t seed = 1;
  double rate = 1.0;
  int replicas = 1;
  std::int64_t maxConsumers = zel::casino::kDefaultMaxConsumers;  // a bucket the feed creates
  long long heartbeatS = 5;                                       // serve: seconds between heartbeats
  int metricsPort = 0;                                            // serve: 0 serves no metrics
  long long forMs = -1;                     // serve, watch: stop after this long (-1: run until stopped)
  long long count = -1;                     // watch: stop after this many lines
  std::string out;                          // server-config
  int port = 4222;                          // server-config
  int websocketPort = 0;                    // server-config: 0 writes no WebSocket listener
  std::vector<std::string> allowedOrigins;  // server-config: empty means kDefaultWebOrigin
  bool websocketNoTls = false;              // server-config, on a loopback host only
  std::string host = "0.0.0.0";
  bool unregister = false;           // register
  std::vector<std::string> casinos;  // --casino's names (cluster-config, rotate: several)
  std::vector<std::string> servers;  // cluster-config: HOST:PORT[:CLUSTER_PORT[:MONITOR_PORT]]
  std::string rotateRole;            // rotate: "feed", "lobby" or "" (both)
  bool rotateCertificate = false;    // rotate: new server certificates too
  double speed = 1.0;                // replay: how many times faster than recorded
  std::vector<std::string> operands;
};

// Reports a usage error ("zel-casino: error: WHAT" and the hint); returns 2.
int UsageError(const std::string& what);
// A line on stderr while a command runs: "<ISO time> zel-casino: TEXT".
void Say(const std::string& text);
// The time now as "2027-01-02T20:30:00.123Z".
std::string IsoTimeNow();

int Serve(const Options& options);
int Load(const Options& options);
int Watch(const Options& options);
int ServerConfig(const Options& options);
int Register(const Options& options);
int ClusterConfig(const Options& options);
int Rotate(const Options& options);
int Record(const Options& options);
int Replay(const Options& options);

}  // namespace zel::casino_tool
