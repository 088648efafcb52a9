// The reason a decoder gives for a file it cannot read. Decoders tell it
// through the log only; while a DecoderReason lives, the log messages naming
// its file are kept for it instead of passed on (every other message goes on
// to the sink set before).
#pragma once

#include <string>

#include "platform/log/log.h"

namespace zel::room {

class DecoderReason {
 public:
  explicit DecoderReason(std::string path);
  ~DecoderReason();
  DecoderReason(const DecoderReason&) = delete;
  DecoderReason& operator=(const DecoderReason&) = delete;

  // What the last message about the file said after "PATH: "; empty when none came.
  const std::string& reason() const { return reason_; }

 private:
  static void Listen(zel::log::Level level, std::string_view text, void* user) noexcept;
  std::string path_;
  std::string reason_;
  zel::log::Sink previous_ = nullptr;
  void* previousUser_ = nullptr;
};

}  // namespace zel::room
