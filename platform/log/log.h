// Messages of the libraries for the host: the libraries never write to the
// terminal themselves, they hand each message to the sink the host has set.
// One shared library, so that the host and every library it loads (libzel.so
// among them) see the same sink.
//
//   zel::log::SetSink(&zel::log::StderrSink, nullptr);   // a tool: print them
//   zel::log::Write(zel::log::Level::Warning, "gy: no font for ...");
//
// With no sink set (the start), messages are dropped. SetSink and Write may be
// called from any thread; messages reach the sink one at a time, and once
// SetSink returns the previous sink is not called again.
#pragma once

#include <string_view>

#include "platform/export.h"

namespace zel::log {

enum class Level { Info, Warning, Error };

// Receives one message: a single line without its newline. `user` is the
// pointer given to SetSink. A sink must not throw; a Write it makes itself is
// dropped, and it may call SetSink (the change applies to the next message).
using Sink = void (*)(Level level, std::string_view text, void* user);

// Sends every later message to `sink` with `user`; null drops them.
ZEL_EXPORT void SetSink(Sink sink, void* user) noexcept;

// The sink set now (null for none) and its `user`, so a caller can put them
// back after listening for a while.
ZEL_EXPORT Sink CurrentSink(void** user) noexcept;

// Hands `text` to the sink, if one is set.
ZEL_EXPORT void Write(Level level, std::string_view text) noexcept;

// A sink for command-line tools: `text` and a newline on stderr.
ZEL_EXPORT void StderrSink(Level level, std::string_view text, void* user) noexcept;

}  // namespace zel::log
