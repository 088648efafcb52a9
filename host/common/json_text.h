// JSON text as the inspection tools write it. Strings are escaped as every
// trace escapes them (platform/text/json_string.h): byte by byte, so any 8-bit
// text (NULs included) survives.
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
