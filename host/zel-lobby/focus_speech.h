// zel-lobby --speak: each focus change of the lobby spoken through
// speech-dispatcher, the newest cutting off the one before.
#pragma once

#include <memory>
#include <string_view>

namespace zel::host {

class FocusSpeech {
 public:
  // Connects to speech-dispatcher; null when it is not installed, not
  // running and cannot be started, or the build has no speech library.
  static std::unique_ptr<FocusSpeech> Open();
  ~FocusSpeech();
  FocusSpeech(const FocusSpeech&) = delete;
  FocusSpeech& operator=(const FocusSpeech&) = delete;

  // Says "name. description" (the description only when there is one).
  void Say(std::string_view name, std::string_view description);

 private:
  struct Connection;
  explicit FocusSpeech(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> connection_;
};

}  // namespace zel::host
