/*
 * Sorts bytes into UTF-8 or Windows-1252 and reads them accordingly. One sequence reader does the
 * strict checking; validation walks a text with it, and decoding walks it again once the whole
 * text has passed. A single bad sequence therefore switches the entire text to the one-byte table.
 */
#include "platform/text/text_encoding.h"

#include <array>
#include <cstdint>

namespace zel::text {
namespace {

// Length of the well-formed UTF-8 sequence at text[i] and its code point;
// 0 when there is none.
std::size_t SequenceAt(std::string_view text, std::size_t i, char32_t& out) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  std::size_t length = 0;
  char32_t cp = 0;
  char32_t lowest = 0;
  // C0 and C1 could start only overlong forms, and F5 and above only values past 10FFFF, so they
  // fall through to 0.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, cp = b0 & 0x1Fu, lowest = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, cp = b0 & 0x0Fu, lowest = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, cp = b0 & 0x07u, lowest = 0x10000;
  } else {
    return 0;
  }
  // Needs i below text.size(), or the unsigned subtraction would wrap.
  if (text.size() - i < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    const unsigned char b = byte(i + k);
    if ((b & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // Example: E0 80 80 gives code point 0, below 0x800, and is refused as overlong.
  if (cp < lowest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  out = cp;
  return length;
}

char32_t FromWindows1252(unsigned char c) {
  static constexpr std::array<std::uint16_t, 32> kHigh = {
      0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0x8D,   0x017D, 0x8F,   0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};
  // Bytes the code page leaves unassigned, such as 0x81, map to themselves.
  return c >= 0x80 && c < 0xA0 ? kHigh[c - 0x80] : c;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  char32_t cp = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = SequenceAt(text, i, cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::vector<char32_t> DecodeText(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  if (IsValidUtf8(text)) {
    char32_t cp = 0;
    for (std::size_t i = 0; i < text.size();) {
      i += SequenceAt(text, i, cp);
      out.push_back(cp);
    }
  } else {
    for (const char c : text) out.push_back(FromWindows1252(static_cast<unsigned char>(c)));
  }
  return out;
}

std::size_t CutAtCharacter(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return text.size();
  if (!IsValidUtf8(text)) return maxBytes;
  // text[cut] is in range because maxBytes is below the size here. Example: 61 C3 A9 with maxBytes
  // 2 starts on A9, steps back to C3 and returns 1.
  std::size_t cut = maxBytes;
  // Back over continuation bytes to the start of the sequence the cut falls in.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0u) == 0x80u) --cut;
  return cut;
}

}  // namespace zel::text
