// Number conversions and the fixed ways the system reads a definition's values.
#include "script/value_forms.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/libcxx_gaps.h"
#include "script/script.h"

namespace zel {

namespace {

// Compares byte ranges directly, so the locale has no say in what counts as a digit or a space.
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsSpace(unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

int HexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// First index from `i` on whose token is exactly "(", or v.size().
std::size_t FindGroup(const ScriptValues& v, std::size_t i) {
  while (i < v.size() && v[i] != "(") ++i;
  // A start already past the end comes back unchanged, so callers test that the last index they
  // need is below the size, not that the result equals it.
  return i;
}

}  // namespace

// Hexadecimal is recognised only at the very start: " 0x10" and "-0x10" take the decimal path,
// stop at the x and give 0.
std::int32_t ParseInt(std::string_view text) {
  const std::size_t n = text.size();
  if (n >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::uint32_t value = 0;
    for (std::size_t i = 2; i < n; ++i) {
      const int d = HexDigit(static_cast<unsigned char>(text[i]));
      if (d < 0) break;
      // Tested before multiplying, because unsigned arithmetic would wrap silently. With value
      // 0x0FFFFFFF and d = 15 the bound is 0x0FFFFFFF, so the digit still fits and gives
      // 0xFFFFFFFF; one more digit saturates.
      if (value > (0xFFFFFFFFu - static_cast<std::uint32_t>(d)) / 16u) {
        value = 0xFFFFFFFFu;  // saturates; the remaining digits change nothing
      } else {
        value = value * 16u + static_cast<std::uint32_t>(d);
      }
    }
    return static_cast<std::int32_t>(value);  // the 32 bits: 0xFFFFFFFF is -1
  }

  std::size_t i = 0;
  while (i < n && IsSpace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Accumulated as a magnitude that stops growing past the 32-bit range.
  constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
  std::int64_t magnitude = 0;
  for (; i < n && IsDigit(static_cast<unsigned char>(text[i])); ++i) {
    // Later digits are still consumed but no longer added, so the magnitude stays below about
    // 2.2e10, well inside 64 bits.
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (text[i] - '0');
  }
  // The limit, 2147483648, is exactly the magnitude of the smallest value and one above the
  // largest: "-2147483648" is exact, while "2147483648" gives 2147483647.
  if (negative)
    return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::min() : static_cast<std::int32_t>(-magnitude);
  return magnitude >= kLimit ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(magnitude);
}

// Does not promise a full number: "-x" passes and converts to 0, while "+5" fails although
// ParseInt reads it as 5.
bool IsNumber(std::string_view text) {
  if (text.empty()) return false;
  const unsigned char c = static_cast<unsigned char>(text[0]);
  return IsDigit(c) || c == '-' || c == '.';
}

float ParseFloat(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsSpace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // The sign is taken here because from_chars accepts a minus but no plus; it is applied to the
  // finished value at the end.
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Only digits or a point followed by a digit start a number: no "inf", no
  // "nan", no hexadecimal, no second sign.
  const bool digitFirst = i < n && IsDigit(static_cast<unsigned char>(text[i]));
  const bool pointFirst = i + 1 < n && text[i] == '.' && IsDigit(static_cast<unsigned char>(text[i + 1]));
  if (!digitFirst && !pointFirst) return 0.0f;

  const char* begin = text.data() + i;
  const char* end = text.data() + n;
  float value = 0.0f;
  // On a range error from_chars leaves value untouched and does not say which way it went, so the
  // branch below has to find out.
  const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Overflow saturates at the largest finite float, underflow gives 0.
    double wide = 0.0;
    const auto [wptr, wec] = std::from_chars(begin, end, wide, std::chars_format::general);
    bool huge = false;
    if (wec == std::errc()) {
      // A double tells the direction for most cases: "1e39" reads as 1e39 and saturates, "1e-50"
      // is below 1 and becomes 0.
      huge = std::fabs(wide) > 1.0;
    } else {
      // Beyond even a double: the exponent's sign tells which way.
      std::string_view parsed(begin, static_cast<std::size_t>(wptr - begin));
      const std::size_t e = parsed.find_first_of("eE");
      // "1e400" has a 4 after the e and counts as huge; "1e-400" has a minus there and gives 0.
      huge = e == std::string_view::npos || e + 1 >= parsed.size() || parsed[e + 1] != '-';
    }
    value = huge ? std::numeric_limits<float>::max() : 0.0f;
  } else if (ec != std::errc()) {
    value = 0.0f;
  }
  return negative ? -value : value;
}

// --- value forms ------------------------------------------------------------------

CountedString CScriptEntry::GetString(const char* defaultText) const {
  const ScriptValues v = Values();
  if (v.size() < 2) return CountedString(defaultText);
  return CountedString(v[1]);
}

std::int32_t CScriptEntry::GetInt(std::int32_t defaultValue) const {
  const ScriptValues v = Values();
  if (v.size() < 2) return defaultValue;
  return ParseInt(v[1]);
}

void CScriptEntry::GetList(CountedStringArray& out) const {
  out.clear();
  const ScriptValues v = Values();
  // Odd positions step over the separators: the values = a , b , c give a, b and c from 1, 3 and
  // 5.
  for (std::size_t i = 1; i < v.size(); i += 2) out.emplace_back(v[i]);
}

Vect2 CScriptEntry::GetVect2() const {
  const ScriptValues v = Values();
  const std::size_t i = FindGroup(v, 2);
  // With the parenthesis at i, x is at i + 1, the comma at i + 2, y at i + 3 and the closing
  // parenthesis at i + 4. Only the count is checked, not what the last tokens are.
  if (i >= v.size() || i + 4 >= v.size()) return Vect2{};
  return Vect2{ParseInt(v[i + 1]), ParseInt(v[i + 3])};
}

void CScriptEntry::GetVect2List(std::vector<Vect2>& out) const {
  out.clear();
  const ScriptValues v = Values();
  const std::size_t count = v.size();
  if (count <= 2) return;
  std::size_t i = FindGroup(v, 2);
  while (i + 4 < count) {
    out.push_back(Vect2{ParseInt(v[i + 1]), ParseInt(v[i + 3])});
    // Resumes at the closing position, so the numbers just read are not scanned again.
    i = FindGroup(v, i + 4);
  }
}

void CScriptEntry::GetCamera(float& fov, float& second, CMatrix& matrix) const {
  const ScriptValues v = Values();
  const std::size_t count = v.size();
  std::size_t b = 6;
  // Two layouts are told apart here. With the parenthesis at 3 the second number was left out and
  // the matrix starts at 4; otherwise that number is at 3 and the matrix starts at 6.
  if (count > 3 && v[3] == "(") b = 4;
  // Too short for the pattern (a missing definition included): a usable
  // default view instead of reading past the tokens.
  if (count <= b + 28) {
    fov = 0.9f;
    second = 1.0f;
    matrix = CMatrix::Identity();
    return;
  }
  fov = ParseFloat(v[1]);
  second = b == 4 ? 1.0f : ParseFloat(v[3]);
  for (std::size_t row = 0; row < 4; ++row) {
    for (std::size_t column = 0; column < 3; ++column) {
      // A row spans eight tokens: three numbers, two commas, then a closing parenthesis, a comma
      // and the next opening one. Hence the steps of 8 and 2.
      matrix.m[row][column] = ParseFloat(v[b + row * 8 + column * 2]);
    }
    matrix.m[row][3] = row == 3 ? 1.0f : 0.0f;
  }
}

// A missing constant gives an empty text, since the default entry has no values.
CountedString CScript::GetConstString(const char* name) const { return Find("const", name).GetString(""); }

void CScript::GetRect3(const char* name, std::vector<Vec3>& out) const {
  const CScriptEntry& entry = Find("rect3", name);
  out.clear();
  const ScriptValues v = entry.Values();
  const std::size_t count = v.size();
  if (count < 3) return;
  std::size_t i = FindGroup(v, 2);
  // Twelve numbers and eleven commas fill i + 1 to i + 23, which puts the closing parenthesis at i
  // + 24. A shorter last group adds no points.
  while (i + 24 < count) {
    for (std::size_t corner = 0; corner < 4; ++corner) {
      // A corner takes six tokens, three numbers each followed by a separator; the fourth starts
      // at i + 19 and its z is at i + 23.
      const std::size_t at = i + 1 + corner * 6;
      out.push_back(Vec3{ParseFloat(v[at]), ParseFloat(v[at + 2]), ParseFloat(v[at + 4])});
    }
    i = FindGroup(v, i + 24);
  }
}

void CScriptEntry::GetSound(CountedString& file, bool& loop, std::int32_t& volume, std::int32_t& pan) const {
  const ScriptValues v = Values();
  const std::size_t count = v.size();
  loop = false;
  volume = 0;
  pan = 0;
  // Tokens hold no NUL, so each is its own NUL-terminated text.
  const std::size_t fileAt = (count > 1 && IsNumber(v[1])) ? 3 : 1;
  // An empty file name is how LoadSound learns that there is nothing to play.
  file = fileAt < count ? CountedString(v[fileAt]) : CountedString();

  // From the fourth value on, whichever token held the file.
  std::size_t i = 3;
  // The first number ends the scan, so "loop" counts only before the volume. For = a.wav , loop ,
  // 80 , -20 the scan sets loop at 3 and stops at 5; volume is 80 and pan, two tokens on, is -20.
  for (; i < count; ++i) {
    if (v[i] == "loop") loop = true;
    if (IsNumber(v[i])) break;
  }
  if (i < count) {
    volume = ParseInt(v[i]);
    if (i + 2 < count) pan = ParseInt(v[i + 2]);
  }
}

}  // namespace zel
