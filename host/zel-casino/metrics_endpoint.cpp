/*
 * Serves one text page over HTTP from a background thread until the object is destroyed. Listen
 * opens the socket and the pipe, then starts Run, which waits on both and passes an accepted
 * connection to Answer. Publish and Answer share the page under mutex_; the descriptors need no
 * lock, being set before the thread starts and closed after it is joined.
 */
#include "host/zel-casino/metrics_endpoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zel::casino_tool {

std::unique_ptr<MetricsEndpoint> MetricsEndpoint::Listen(int port, std::string* error) {
  std::unique_ptr<MetricsEndpoint> endpoint(new MetricsEndpoint);
  int pipeEnds[2];
  endpoint->listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // When pipe2 fails, listener_ already belongs to the endpoint, so the destructor closes it; the
  // pipe members are still -1 and are skipped.
  if (endpoint->listener_ < 0 || ::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    *error = std::string("cannot make the metrics socket: ") + std::strerror(errno);
    return nullptr;
  }
  endpoint->wakeRead_ = pipeEnds[0];
  endpoint->wakeWrite_ = pipeEnds[1];
  const int on = 1;
  ::setsockopt(endpoint->listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(endpoint->listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(endpoint->listener_, 16) != 0) {
    *error = "cannot serve metrics on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno);
    return nullptr;
  }
  // Started last, so an earlier failure leaves thread_ unjoinable and the destructor sends no stop
  // byte. The raw pointer stays valid because moving the unique_ptr does not move the object.
  endpoint->thread_ = std::thread([raw = endpoint.get()] { raw->Run(); });
  return endpoint;
}

MetricsEndpoint::~MetricsEndpoint() {
  if (thread_.joinable()) {
    // Run polls without a timeout, so without this byte an idle thread would never return and join
    // would hang.
    const char stop = 0;
    (void)!::write(wakeWrite_, &stop, 1);
    thread_.join();
  }
  for (int fd : {listener_, wakeRead_, wakeWrite_})
    if (fd >= 0) ::close(fd);
}

void MetricsEndpoint::Publish(std::string page) {
  std::lock_guard lock(mutex_);
  page_ = std::move(page);
}

void MetricsEndpoint::Run() {
  for (;;) {
    pollfd fds[2] = {{listener_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Checked before the listener, so a stop wins over connections still waiting.
    if (fds[1].revents != 0) return;
    if ((fds[0].revents & POLLIN) == 0) continue;
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Answer(client);
    ::close(client);
  }
}

// One request per connection: its head is read (at most 8 KiB, for at most a
// second), then the page goes out whatever path was asked for.
void MetricsEndpoint::Answer(int client) {
  std::string head;
  char buffer[1024];
  while (head.find("\r\n\r\n") == std::string::npos && head.find("\n\n") == std::string::npos && head.size() < 8192) {
    pollfd fd = {client, POLLIN, 0};
    if (::poll(&fd, 1, 1000) <= 0) return;
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) return;
    head.append(buffer, static_cast<std::size_t>(n));
  }
  std::string page;
  {
    // Copied so that the lock is not held while sending, where a slow client would block Publish.
    std::lock_guard lock(mutex_);
    page = page_;
  }
  const bool get = head.rfind("GET ", 0) == 0;
  const std::string body = get ? page : "only GET\n";
  const std::string reply =
      std::string(get ? "HTTP/1.0 200 OK" : "HTTP/1.0 405 Method Not Allowed") +
      "\r\nContent-Type: text/plain; version=0.0.4\r\nContent-Length: " + std::to_string(body.size()) +
      "\r\nConnection: close\r\n\r\n" + body;
  // send may take only part of the reply. MSG_NOSIGNAL turns a vanished client into an error here
  // instead of a SIGPIPE, which by default ends the process.
  for (std::size_t sent = 0; sent < reply.size();) {
    const ssize_t n = ::send(client, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace zel::casino_tool
