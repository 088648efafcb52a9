// JSON text as the inspection tools write it. Strings are written byte by
// byte, so any 8-bit text (NULs included) survives: '"' and '\' are escaped,
// bytes below 0x20 become \u00XX and bytes 0x80 to 0xFF become \u0080 to
// \u00FF (each byte read as one Latin-1 character).
#pragma once

#include <string>
#include <string_view>

namespace zel::json {

// Appends `bytes` as a quoted JSON string.
void AppendString(std::string& out, std::string_view bytes);
std::string String(std::string_view bytes);

// Appends an integer.
void AppendInt(std::string& out, long long value);

// Appends a number in the shortest form that reads back as the same float
// (non-finite values, which JSON cannot hold, are written as null).
void AppendFloat(std::string& out, float value);

}  // namespace zel::json
