/*
 * Cuts a session line into a command word and fields, and decodes the escapes and numbers those
 * fields may carry. ParseSessionLine keeps the line's text and each field's offset in it, which
 * RestFrom uses to return the original spacing. Unescape and the number parsers are separate steps
 * for the caller; ParseSigned strips the sign and leaves the digits to ParseUnsigned.
 */
#include "host/zel-session/session_line.h"

#include <limits>

namespace zel::session {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// For "say  a  b " field 0 starts at offset 5 and the result is "a  b", inner blanks kept. The
// view points into `text`, so it must not outlive this object.
std::string_view SessionLine::RestFrom(std::size_t index) const {
  if (index >= offsets.size()) return {};
  std::string_view rest = std::string_view(text).substr(offsets[index]);
  while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
  return rest;
}

SessionLine ParseSessionLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  SessionLine parsed;
  // Stored with its leading blanks, so offsets counted in `line` also fit `text`.
  parsed.text = std::string(line);

  std::size_t i = 0;
  while (i < line.size() && IsBlank(line[i])) ++i;
  // Only a leading '#' makes a comment; later ones belong to a field.
  if (i == line.size() || line[i] == '#') return parsed;

  bool first = true;
  while (i < line.size()) {
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    std::string word(line.substr(start, i - start));
    if (first) {
      parsed.command = std::move(word);
      first = false;
    } else {
      parsed.fields.push_back(std::move(word));
      parsed.offsets.push_back(start);
    }
    while (i < line.size() && IsBlank(line[i])) ++i;
  }
  return parsed;
}

std::string Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out.push_back(text[i]);
      continue;
    }
    const char next = text[i + 1];
    switch (next) {
      case 't': out.push_back('\t'); break;
      case 'n': out.push_back('\n'); break;
      case 's': out.push_back(' '); break;
      case '\\': out.push_back('\\'); break;
      default:
        out.push_back('\\');
        out.push_back(next);
        break;
    }
    // Skips the character just decoded, so two backslashes followed by n give one backslash and an
    // n, not a line feed.
    ++i;
  }
  return out;
}

std::optional<std::int64_t> ParseSigned(std::string_view text, std::int64_t min, std::int64_t max) {
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  // Magnitudes up to 2^63 so that the most negative value parses too.
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
  const std::optional<std::uint64_t> magnitude = ParseUnsigned(text, limit);
  if (!magnitude) return std::nullopt;
  std::int64_t value = 0;
  if (negative) {
    // 2^63 does not fit the signed type before negation, so that magnitude is mapped directly to
    // the minimum.
    value = *magnitude == limit ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(*magnitude);
  } else {
    if (*magnitude == limit) return std::nullopt;
    value = static_cast<std::int64_t>(*magnitude);
  }
  if (value < min || value > max) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t max) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, so the step cannot wrap first. With max 255 and value 25, digit 5
    // passes (250 / 10 = 25) and digit 6 fails (249 / 10 = 24).
    if (value > (max - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace zel::session
