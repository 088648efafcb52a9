// A nats-server of the test's own: free loopback ports, a temporary store,
// started and stopped (and started again on the same ports and store) at will.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/common/files_fixture.h"

namespace zel::testing {

// A TCP port on 127.0.0.1 that nobody listens on right now.
int FreePort();

// Whether something takes connections on 127.0.0.1:`port` now.
bool Accepts(int port);

// A fresh temporary directory, the working directory while it lives.
using zel::test::TempDir;

class NatsServer {
 public:
  // `extraArgs`: cluster options, or {"-c", CONFIG} (then the config names
  // its own port, given as `port`).
  explicit NatsServer(std::string storeDir, std::vector<std::string> extraArgs = {}, int port = 0);
  ~NatsServer();
  NatsServer(const NatsServer&) = delete;
  NatsServer& operator=(const NatsServer&) = delete;

  // Starts and waits until the port takes connections; false after 10 s.
  bool Start();
  void Stop();
  bool Running() const { return pid_ > 0; }
  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  std::string Url() const { return "nats://127.0.0.1:" + std::to_string(port_); }
  const std::string& LogPath() const { return logPath_; }

 private:
  std::string storeDir_;
  std::vector<std::string> extraArgs_;
  int port_;
  bool ownConfig_;
  std::string logPath_;
  pid_t pid_ = -1;
};

// Runs a command line through the shell; returns its exit status and appends its stdout.
inline int RunCommand(const std::string& command, std::string* output) {
  zel::test::CommandResult result = zel::test::RunCommand(command);
  if (output) output->append(result.out);
  return result.status;
}

}  // namespace zel::testing
