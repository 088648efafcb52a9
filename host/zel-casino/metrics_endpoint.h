// A Prometheus text endpoint on a loopback port: every GET is answered with
// the page last given to Publish, from a thread of its own, so a slow scraper
// never holds up the feed.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace zel::casino_tool {

class MetricsEndpoint {
 public:
  // Listens on 127.0.0.1:port; null and *error when the port cannot be had.
  static std::unique_ptr<MetricsEndpoint> Listen(int port, std::string* error);
  ~MetricsEndpoint();
  MetricsEndpoint(const MetricsEndpoint&) = delete;
  MetricsEndpoint& operator=(const MetricsEndpoint&) = delete;

  void Publish(std::string page);

 private:
  MetricsEndpoint() = default;
  void Run();
  void Answer(int client);

  int listener_ = -1;
  int wakeRead_ = -1, wakeWrite_ = -1;  // a byte here stops the thread
  std::mutex mutex_;
  std::string page_;
  std::thread thread_;
};

}  // namespace zel::casino_tool
