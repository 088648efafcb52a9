// Bytes as a quoted JSON string, the one escaping every trace and tool uses.
// Written byte by byte, so any 8-bit text (NULs included) survives: '"' and
// '\' are escaped, bytes below 0x20 become \u00XX and bytes 0x80 to 0xFF become
// \u0080 to \u00FF (each byte read as one Latin-1 character), in upper-case hex.
#pragma once

#include <string>
#include <string_view>

#include "platform/export.h"

namespace zel::text {

// Appends `bytes` as a quoted JSON string.
ZEL_EXPORT void AppendJsonString(std::string& out, std::string_view bytes);

}  // namespace zel::text
