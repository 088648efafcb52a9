/*
 * Brings up the benchmark's nats-server, then points the shared settings at its URL and opens the
 * feed with them, an order the feed depends on. The CPU reading is a running total, so callers
 * take it before and after a stretch of work and subtract.
 */
#include "bench/casino/bench_casino.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zel::bench {

bool BenchCasino::Start(const char* program) {
  if (!server.Start()) {
    std::fprintf(stderr, "%s: nats-server did not start (%s)\n", program, server.LogPath().c_str());
    return false;
  }
  settings.servers = {server.Url()};
  std::string error;
  feed = zel::casino::FeedWriter::Open(settings, 1, &error);
  if (!feed) {
    std::fprintf(stderr, "%s: %s\n", program, error.c_str());
    return false;
  }
  return true;
}

double CpuSecondsOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name may hold spaces: the fields start after its closing parenthesis.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  for (std::size_t i = close + 2; i < text.size();) {
    const std::size_t space = text.find(' ', i);
    fields.push_back(text.substr(i, space - i));
    if (space == std::string::npos) break;
    i = space + 1;
  }
  // The list begins at field 3, the state, so utime (14) and stime (15) sit at indexes 11 and 12
  // and 13 entries are needed.
  if (fields.size() < 13) return 0;
  return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace zel::bench
