// The encoding of the lobby's texts: a text that is valid UTF-8 is read as
// UTF-8, any other as Windows-1252, byte by byte. ASCII reads the same either
// way, so every text that drew before draws the same.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/export.h"

namespace zel::text {

// True when `text` is well-formed UTF-8: shortest forms only, no surrogates,
// nothing above U+10FFFF.
ZEL_EXPORT bool IsValidUtf8(std::string_view text);

// The characters of `text` as Unicode code points, in the encoding above.
ZEL_EXPORT std::vector<char32_t> DecodeText(std::string_view text);

// The longest prefix of `text` of at most `maxBytes` bytes that ends on a
// character boundary: inside a valid UTF-8 text never in the middle of a
// sequence; a Windows-1252 text has one byte per character.
ZEL_EXPORT std::size_t CutAtCharacter(std::string_view text, std::size_t maxBytes);

}  // namespace zel::text
