/*
 * Runs a nats-server as a child process of the test and finds out when it is ready by trying its
 * port. Start forks and waits for a connection to succeed; Stop ends the child and reaps it. Both
 * go by pid_, above 0 while there is a child to stop and -1 otherwise, so repeated calls do
 * nothing and a stopped server can start again on the same port and store.
 */
#include "tests/casino_nats/nats_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace zel::testing {

bool Accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel choose a free port; getsockname then tells which.
  addr.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

NatsServer::NatsServer(std::string storeDir, std::vector<std::string> extraArgs, int port)
    : storeDir_(std::move(storeDir)),
      extraArgs_(std::move(extraArgs)),
      port_(port != 0 ? port : FreePort()),
      ownConfig_(port != 0),
      logPath_(storeDir_ + "/server.log") {}

NatsServer::~NatsServer() { Stop(); }

bool NatsServer::Start() {
  if (pid_ > 0) return true;
  std::vector<std::string> args = {ZEL_NATS_SERVER};
  if (!ownConfig_) args.insert(args.end(), {"-a", "127.0.0.1", "-p", std::to_string(port_), "-js", "-sd", storeDir_});
  args.insert(args.end(), {"-l", logPath_});
  args.insert(args.end(), extraArgs_.begin(), extraArgs_.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of args, which must not change from here until execv.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    execv(argv[0], argv.data());
    // Reached if execv fails. _exit ends the child without running the test process's exit
    // handlers a second time.
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (Accepts(port_)) return true;
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // The child ended early and has been reaped, so its id must not be signalled later.
      pid_ = -1;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // pid_ stays set, so Stop still ends a server that was too slow.
  return false;
}

void NatsServer::Stop() {
  if (pid_ <= 0) return;
  // A clean stop, so that the store holds every acknowledged write.
  kill(pid_, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (waitpid(pid_, &status, WNOHANG) != pid_) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
}

}  // namespace zel::testing
