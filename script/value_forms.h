// Points read from definitions and the number conversions every value form
// uses. Conversions never fail: text that is not a number reads as 0.
#pragma once

#include <cstdint>
#include <string_view>

#include "script/counted_string.h"

namespace zel {

// A two-dimensional integer point (lobby pixels).
struct Vect2 {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const Vect2&, const Vect2&) = default;
};

// A three-dimensional point.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

// "0x"/"0X" then hexadecimal digits (above 0xFFFFFFFF saturates there; the 32
// bits are the result, so 0xFFFFFFFF is -1); otherwise leading white space, an
// optional sign and decimal digits, saturating at the 32-bit bounds. Reading
// stops at the first byte that does not fit; no digits give 0. The text ends
// at its first NUL.
std::int32_t ParseInt(std::string_view text);
inline std::int32_t ParseInt(const char* text) { return ParseInt(std::string_view(text ? text : "")); }
inline std::int32_t ParseInt(const CountedString& text) { return ParseInt(text.bytes()); }

// True when the first byte is a digit, '-' or '.'.
bool IsNumber(std::string_view text);
inline bool IsNumber(const char* text) { return IsNumber(std::string_view(text ? text : "")); }
inline bool IsNumber(const CountedString& text) { return IsNumber(text.bytes()); }

// Decimal floating-point text: leading white space, optional sign, digits with
// an optional point, an optional exponent; stops at the first byte that does
// not fit; no digits give 0. Values beyond the float range saturate at the
// largest finite float, tiny ones become 0, so the result is always finite.
float ParseFloat(std::string_view text);
inline float ParseFloat(const char* text) { return ParseFloat(std::string_view(text ? text : "")); }
inline float ParseFloat(const CountedString& text) { return ParseFloat(text.bytes()); }

}  // namespace zel
