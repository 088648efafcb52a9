// Conversions and small readers shared by the room loader's steps.
#include <cfloat>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/libcxx_gaps.h"
#include "platform/log/log.h"
#include "room/room_reading.h"

namespace zel::room {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text up to its first NUL, as script tokens are read.
std::string_view UpToFirstNul(std::string_view text) {
  const std::size_t nul = text.find('\0');
  return nul == std::string_view::npos ? text : text.substr(0, nul);
}

}  // namespace

std::int32_t ParseDecimal(std::string_view text, std::size_t* used) {
  text = UpToFirstNul(text);
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulate the magnitude in 64 bits and stop growing once it passes the
  // 32-bit range, so long digit runs cannot overflow.
  std::int64_t magnitude = 0;
  constexpr std::int64_t kLimit = std::int64_t{1} << 32;
  const std::size_t digits = i;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    if (magnitude < kLimit) magnitude = magnitude * 10 + (text[i] - '0');
  }
  if (used != nullptr) *used = i > digits ? i : 0;
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

double ParseDecimalDouble(std::string_view text, std::size_t* used) {
  text = UpToFirstNul(text);
  if (used != nullptr) *used = 0;
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const std::size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  // An exponent counts only when at least one digit follows it.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && IsDigit(text[j])) {
      while (j < text.size() && IsDigit(text[j])) ++j;
      i = j;
    }
  }
  if (used != nullptr) *used = i;
  // from_chars takes no leading '+' and is locale-independent.
  std::size_t first = start;
  bool negative = false;
  if (text[first] == '+' || text[first] == '-') {
    negative = text[first] == '-';
    ++first;
  }
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(text.data() + first, text.data() + i, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // strtod tells huge (infinity) from tiny (0 or denormal); the result stays finite.
    const std::string copy(text.substr(first, i - first));
    value = std::strtod(copy.c_str(), nullptr);
    if (value > DBL_MAX) value = DBL_MAX;
  } else if (ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

std::vector<std::string> ConstItems(const CScript& script, std::string_view name) {
  const std::string key(name);
  CountedStringArray list;
  script.Find("const", key.c_str()).GetList(list);
  std::vector<std::string> items;
  items.reserve(list.size());
  for (const CountedString& item : list) items.emplace_back(item.text());
  return items;
}

Vect2 Vect2Of(const CScript& script, const std::string& name) { return script.Find("vect2", name.c_str()).GetVect2(); }

namespace {

// One integer conversion at pattern[at] ('%'): flags from "-+ 0", a width of
// at most two digits, then 'd' or 'i'. Its length, or 0 when it is none.
struct Conversion {
  std::size_t length = 0;
  bool left = false, plus = false, space = false, zero = false;
  std::size_t width = 0;
};

Conversion ReadConversion(std::string_view pattern, std::size_t at) {
  Conversion c;
  std::size_t i = at + 1;
  for (; i < pattern.size(); ++i) {
    const char f = pattern[i];
    if (f == '-') {
      c.left = true;
    } else if (f == '+') {
      c.plus = true;
    } else if (f == ' ') {
      c.space = true;
    } else if (f == '0') {
      c.zero = true;
    } else {
      break;
    }
  }
  std::size_t digits = 0;
  for (; i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9' && digits < 3; ++i, ++digits) {
    c.width = c.width * 10 + static_cast<std::size_t>(pattern[i] - '0');
  }
  // Three width digits or anything but d/i after them: not a conversion, so
  // a pattern cannot ask for a huge field or for another argument.
  if (digits > 2 || i >= pattern.size() || (pattern[i] != 'd' && pattern[i] != 'i')) return Conversion{};
  c.length = i + 1 - at;
  return c;
}

}  // namespace

std::string FormatCharacterPattern(std::string_view pattern, std::int32_t number) {
  // The digits of |number| (computed in 64 bits so the most negative value works).
  const std::int64_t wide = number;
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, wide < 0 ? -wide : wide);
  const std::string_view magnitude(digits, ec == std::errc() ? static_cast<std::size_t>(end - digits) : 0);
  std::string out;
  out.reserve(pattern.size() + magnitude.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    const Conversion c = ReadConversion(pattern, i);
    if (c.length == 0) {
      out += '%';
      continue;
    }
    const std::string sign = wide < 0 ? "-" : c.plus ? "+" : c.space ? " " : "";
    const std::size_t length = sign.size() + magnitude.size();
    const std::size_t pad = c.width > length ? c.width - length : 0;
    if (c.left) {
      out += sign;
      out += magnitude;
      out.append(pad, ' ');
    } else if (c.zero) {
      out += sign;
      out.append(pad, '0');
      out += magnitude;
    } else {
      out.append(pad, ' ');
      out += sign;
      out += magnitude;
    }
    i += c.length - 1;
  }
  return out;
}

bool HasNumberConversion(std::string_view pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      ++i;
      continue;
    }
    if (ReadConversion(pattern, i).length != 0) return true;
  }
  return false;
}

void WarnCapacity(const char* what, int capacity) {
  zel::log::Write(zel::log::Level::Warning, std::string("room: more ") + what + " than the " +
                                                std::to_string(capacity) + " that fit; the rest are ignored");
}

}  // namespace zel::room
