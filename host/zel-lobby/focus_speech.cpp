/*
 * Speaks text through a speech-dispatcher connection that Open makes and the destructor closes; in
 * a build without the library Open returns null, so callers have no object to call Say on.
 */
#include "host/zel-lobby/focus_speech.h"

#include <string>
#include <utility>

#if ZEL_HAVE_SPEECHD
#include <libspeechd.h>
#endif

namespace zel::host {

#if ZEL_HAVE_SPEECHD
struct FocusSpeech::Connection {
  SPDConnection* spd = nullptr;
};

std::unique_ptr<FocusSpeech> FocusSpeech::Open() {
  SPDConnection* spd = spd_open("zel-lobby", "focus", nullptr, SPD_MODE_SINGLE);
  if (spd == nullptr) return nullptr;
  return std::unique_ptr<FocusSpeech>(new FocusSpeech(std::make_unique<Connection>(Connection{spd})));
}

// connection_ is not checked: the constructor is private, and Open calls it only with a live
// connection.
FocusSpeech::~FocusSpeech() { spd_close(connection_->spd); }

void FocusSpeech::Say(std::string_view name, std::string_view description) {
  std::string text(name);
  if (!description.empty()) text += ". " + std::string(description);
  // The newest focus is what the player needs to hear.
  spd_cancel(connection_->spd);
  // The string built above supplies the terminating zero that a string_view lacks.
  spd_say(connection_->spd, SPD_TEXT, text.c_str());
}
#else
struct FocusSpeech::Connection {};

std::unique_ptr<FocusSpeech> FocusSpeech::Open() { return nullptr; }
FocusSpeech::~FocusSpeech() = default;
void FocusSpeech::Say(std::string_view, std::string_view) {}
#endif

FocusSpeech::FocusSpeech(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {}

}  // namespace zel::host
