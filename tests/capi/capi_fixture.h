// What the C API tests share: a host that records every event, options on
// the demo casino, and a lobby released at the end of the test.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include <zel/zel.h>

namespace zel::capi_test {

// One event as the callback saw it, with its strings copied.
struct SeenEvent {
  int type = 0;
  int game = 0;
  int value = 0;
  std::string text;
  std::string detail;
  zel_rect rect{};
};

struct RecordingHost {
  std::vector<SeenEvent> events;
  std::atomic<int> wakes{0};
  // Called inside the callback after recording (may call back into the lobby).
  void (*react)(RecordingHost& host, const zel_event& event) = nullptr;
  zel_lobby* lobby = nullptr;

  static void OnEvent(void* user, const zel_event* event);
  static void Wake(void* user);
  int Count(int type) const;
  const SeenEvent* Last(int type) const;
};

// Options on the demo casino with `casino`, reporting to `host`.
zel_options DemoOptions(RecordingHost& host, int casino = ZEL_CASINO_NONE);

// A lobby destroyed with the object.
class LobbyHandle {
 public:
  LobbyHandle() = default;
  ~LobbyHandle() { zel_lobby_destroy(lobby_); }
  LobbyHandle(const LobbyHandle&) = delete;
  LobbyHandle& operator=(const LobbyHandle&) = delete;
  int Create(const zel_options& options);
  zel_lobby* get() const { return lobby_; }
  void Destroy() {
    zel_lobby_destroy(lobby_);
    lobby_ = nullptr;
  }

 private:
  zel_lobby* lobby_ = nullptr;
};

// A whole frame, 800 x 465 XRGB.
using Frame = std::vector<std::uint32_t>;
Frame NewFrame();

// A fresh directory under the system's temporary one, removed afterwards.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace zel::capi_test
