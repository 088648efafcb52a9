/*
 * Appends JSON strings and numbers to a caller's string, formatting numbers with to_chars so that
 * the locale cannot change them.
 */
#include "host/common/json_text.h"

#include <charconv>
#include <cmath>

#include "platform/libcxx_gaps.h"
#include "platform/text/json_string.h"

namespace zel::json {

void AppendString(std::string& out, std::string_view bytes) { zel::text::AppendJsonString(out, bytes); }

std::string String(std::string_view bytes) {
  std::string out;
  AppendString(out, bytes);
  return out;
}

void AppendInt(std::string& out, long long value) {
  // The longest long long takes 20 characters, so the conversion cannot run out of room.
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void AppendFloat(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out.append("null");
    return;
  }
  char buffer[48];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminating NUL; result.ptr marks the end.
  out.append(buffer, result.ptr);
}

}  // namespace zel::json
