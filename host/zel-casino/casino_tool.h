// The subcommands of zel-casino and the options they share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/casino_nats/casino_settings.h"

namespace zel::casino_tool {

inline constexpr int kUsageError = 2;

struct Options {
  zel::casino::CasinoSettings settings;
  std::string data;  // serve: the casino data file
  std::uint32_t seed = 1;
  double rate = 1.0;
  int replicas = 1;
  long long forMs = -1;  // serve, watch: stop after this long (-1: run until stopped)
  long long count = -1;  // watch: stop after this many lines
  std::string out;       // server-config
  int port = 4222;       // server-config
  std::string host = "0.0.0.0";
  bool unregister = false;  // register
  std::vector<std::string> operands;
};

// Reports a usage error ("zel-casino: error: WHAT" and the hint); returns 2.
int UsageError(const std::string& what);

int Serve(const Options& options);
int Load(const Options& options);
int Watch(const Options& options);
int ServerConfig(const Options& options);
int Register(const Options& options);

}  // namespace zel::casino_tool
