/*
 * Lets a test look back at what a lobby reported. The options carry the host as the user pointer,
 * and the two static callbacks cast it back to store the event or count the wake.
 * LobbyHandle::Create then gives the new lobby to that host, so a reaction can call into it. The
 * host must outlive the lobby.
 */
#include "tests/capi/capi_fixture.h"

#include <stdlib.h>

#include <filesystem>

namespace zel::capi_test {

void RecordingHost::OnEvent(void* user, const zel_event* event) {
  auto* host = static_cast<RecordingHost*>(user);
  host->events.push_back(SeenEvent{event->type, event->game, event->value, event->text, event->detail, event->rect});
  if (host->react != nullptr) host->react(*host, *event);
}

void RecordingHost::Wake(void* user) { ++static_cast<RecordingHost*>(user)->wakes; }

int RecordingHost::Count(int type) const {
  int n = 0;
  for (const SeenEvent& event : events) n += event.type == type ? 1 : 0;
  return n;
}

const SeenEvent* RecordingHost::Last(int type) const {
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (it->type == type) return &*it;
  }
  return nullptr;
}

zel_options DemoOptions(RecordingHost& host, int casino) {
  zel_options options;
  zel_options_init(&options);
  options.casino_root = ZEL_DEMO_DIR;
  options.casino = casino;
  options.on_event = &RecordingHost::OnEvent;
  options.wake = &RecordingHost::Wake;
  options.user = &host;
  return options;
}

int LobbyHandle::Create(const zel_options& options) {
  const int result = zel_lobby_create(&options, &lobby_);
  // Set only after creation returns: a reaction to an event delivered during creation still sees
  // the earlier pointer.
  if (options.user != nullptr && options.on_event == &RecordingHost::OnEvent) {
    static_cast<RecordingHost*>(options.user)->lobby = lobby_;
  }
  return result;
}

Frame NewFrame() { return Frame(static_cast<std::size_t>(ZEL_FRAME_WIDTH) * ZEL_FRAME_HEIGHT, 0xDEADBEEFu); }

ScratchDir::ScratchDir() {
  // mkdtemp writes the chosen name over the six X, hence a writable string; on failure path_ stays
  // empty and nothing is removed.
  std::string pattern = (std::filesystem::temp_directory_path() / "zel-capi-XXXXXX").string();
  if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code error;
  if (!path_.empty()) std::filesystem::remove_all(path_, error);
}

}  // namespace zel::capi_test
