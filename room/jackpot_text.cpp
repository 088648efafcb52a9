#include "room/jackpot_text.h"

namespace zel::room {

namespace {

bool IsSignificant(char c) { return c >= '1' && c <= '9'; }

// Three characters as a decimal integer: blanks, sign, digits up to the first
// other character; 0 when there are none.
std::int32_t EscapeValue(std::string_view digits) {
  std::size_t p = 0;
  while (p < digits.size() && digits[p] == ' ') ++p;
  bool negative = false;
  if (p < digits.size() && (digits[p] == '-' || digits[p] == '+')) negative = digits[p++] == '-';
  std::int32_t value = 0;
  for (; p < digits.size() && digits[p] >= '0' && digits[p] <= '9'; ++p) value = value * 10 + (digits[p] - '0');
  return negative ? -value : value;
}

}  // namespace

JackpotTemplate ParseJackpotTemplate(std::string_view text) {
  JackpotTemplate out;
  std::size_t j = 0;
  while (j < text.size()) {
    if (text[j] == '\\') {
      if (text.size() - j < 4) break;  // cut short at the end: dropped
      const std::int32_t pixels = EscapeValue(text.substr(j + 1, 3));
      if (out.chars.empty()) {
        out.lead += pixels;
      } else {
        out.after.back() += pixels;
      }
      j += 4;
      continue;
    }
    out.chars.push_back(text[j]);
    out.after.push_back(0);
    ++j;
  }
  return out;
}

std::string LayJackpotAmount(std::string_view chars, std::int32_t amount) {
  std::string text(chars);
  std::int32_t v = amount < 0 ? 0 : amount;
  for (std::size_t i = text.size(); i-- > 0;) {
    const char c = text[i];
    if (c == '0') {
      text[i] = static_cast<char>('0' + v % 10);
      v /= 10;
    } else if (IsSignificant(c)) {
      if (v == 0) {
        text[i] = ' ';
      } else {
        text[i] = static_cast<char>('0' + v % 10);
        v /= 10;
      }
    }
  }
  // Blank groups of zeros that lead up to a comma, unless the run starts at
  // the very first character.
  long run = -1;
  bool significantSeen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '0') {
      if (run == -1) run = static_cast<long>(i);
    } else if (c == ',') {
      if (run > 0 && !significantSeen) {
        for (std::size_t k = static_cast<std::size_t>(run); k <= i; ++k) text[k] = ' ';
      }
      run = -1;
    } else if (IsSignificant(c)) {
      run = -2;
      significantSeen = true;
    }
  }
  return text;
}

}  // namespace zel::room
