// The text side of a jackpot meter: the template without its spacing
// escapes, and the amount laid into it. Shared by the meter's drawing and its
// DisplayText; pure functions, so they are tested without pictures.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel::room {

// A template split into its glyph characters and the spacing around them.
struct JackpotTemplate {
  std::string chars;                // the template's characters, escapes removed
  std::vector<std::int32_t> after;  // pixels of the escapes right after chars[i]
  std::int32_t lead = 0;            // pixels of the escapes before the first character
};

// An escape is a backslash and exactly three characters read as a signed
// decimal number ("\010" adds 10 pixels, "\-05" takes 5 away). A backslash
// with fewer than three characters after it, at the very end, is dropped.
JackpotTemplate ParseJackpotTemplate(std::string_view templateText);

// Lays `amount` into the characters of a template from the right ('0' always a
// digit, '1'..'9' blank once the amount has no more digits), then blanks
// leading groups of zeros up to a comma. A blank is ' '. Negative amounts show
// as 0.
std::string LayJackpotAmount(std::string_view chars, std::int32_t amount);

}  // namespace zel::room
