// The few C++20 library functions the browser toolchain's libc++ 13 lacks
// (std::bit_cast, floating-point std::from_chars and std::to_chars), supplied there with the same
// behaviour; every other standard library has them and sees nothing here.
#ifndef ZEL_PLATFORM_TEXT_LIBCXX_GAPS_H
#define ZEL_PLATFORM_TEXT_LIBCXX_GAPS_H

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000

namespace zel::libcxx_gaps {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline bool StartsWithNoCase(const char* first, const char* last, const char* word) {
  for (; *word != '\0'; ++first, ++word) {
    if (first == last || (*first | 0x20) != *word) return false;
  }
  return true;
}

// The end of the longest prefix of [first, last) that from_chars reads in the
// general format: [-](digits[.digits]|.digits)[(e|E)[+|-]digits], inf,
// infinity or nan; `first` when there is none.
inline const char* FloatEnd(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  for (const char* word : {"infinity", "inf", "nan"}) {
    if (StartsWithNoCase(p, last, word)) return p + std::char_traits<char>::length(word);
  }
  const char* digits = p;
  while (p != last && IsDigit(*p)) ++p;
  bool any = p != digits;
  if (p != last && *p == '.') {
    const char* fraction = ++p;
    while (p != last && IsDigit(*p)) ++p;
    any = any || p != fraction;
  }
  if (!any) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q)) ++q;
      p = q;
    }
  }
  return p;
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  const char* end = FloatEnd(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  // strtod reads the same text in the C locale the browser build always has.
  const std::string copy(first, end);
  errno = 0;
  char* stop = nullptr;
  const T parsed = std::is_same_v<T, float> ? std::strtof(copy.c_str(), &stop) : std::strtod(copy.c_str(), &stop);
  if (errno == ERANGE) return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, std::errc()};
}

// The shortest text that reads back as `value`, in the fixed or the
// scientific form, whichever is shorter (fixed on a tie), as to_chars writes it.
template <class T>
std::string ShortestText(T value) {
  if (value != value) return "nan";
  if (value - value != 0) return value < 0 ? "-inf" : "inf";
  char buffer[64];
  int precision = 0;
  for (; precision < 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(value));
    const T back = std::is_same_v<T, float> ? std::strtof(buffer, nullptr) : std::strtod(buffer, nullptr);
    if (back == value) break;
  }
  const bool negative = buffer[0] == '-';
  const char* mantissa = buffer + (negative ? 1 : 0);
  const char* e = std::strchr(mantissa, 'e');
  std::string digits;
  for (const char* p = mantissa; p != e; ++p) {
    if (*p != '.') digits += *p;
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int exponent = std::atoi(e + 1);
  std::string scientific = digits.substr(0, 1);
  if (digits.size() > 1) scientific += "." + digits.substr(1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  scientific += tail;
  std::string fixed;
  if (exponent >= 0) {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    fixed = digits.size() <= whole ? digits + std::string(whole - digits.size(), '0')
                                   : digits.substr(0, whole) + "." + digits.substr(whole);
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  const std::string& shorter = fixed.size() <= scientific.size() ? fixed : scientific;
  return (negative ? "-" : "") + shorter;
}

template <class T>
std::to_chars_result ToChars(char* first, char* last, T value) {
  const std::string text = ShortestText(value);
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

}  // namespace zel::libcxx_gaps

namespace std {

template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return zel::libcxx_gaps::FromChars(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return zel::libcxx_gaps::FromChars(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, float value) {
  return zel::libcxx_gaps::ToChars(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
  return zel::libcxx_gaps::ToChars(first, last, value);
}

}  // namespace std

#endif
#endif
