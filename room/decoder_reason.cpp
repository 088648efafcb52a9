/*
 * Hooks into the log at construction and puts the former sink back at destruction, so overlapping
 * instances must end in reverse order of creation.
 */
#include "room/decoder_reason.h"

#include <utility>

namespace zel::room {

DecoderReason::DecoderReason(std::string path) : path_(std::move(path)) {
  previous_ = zel::log::CurrentSink(&previousUser_);
  zel::log::SetSink(&DecoderReason::Listen, this);
}

DecoderReason::~DecoderReason() { zel::log::SetSink(previous_, previousUser_); }

void DecoderReason::Listen(zel::log::Level level, std::string_view text, void* user) noexcept {
  auto* self = static_cast<DecoderReason*>(user);
  const std::string marker = self->path_ + ": ";
  // With an empty path the marker would be just ": " and match unrelated messages, so everything
  // is passed on.
  const std::size_t at = self->path_.empty() ? std::string_view::npos : text.find(marker);
  if (at == std::string_view::npos) {
    if (self->previous_ != nullptr) self->previous_(level, text, self->previousUser_);
    return;
  }
  self->reason_ = std::string(text.substr(at + marker.size()));
}

}  // namespace zel::room
