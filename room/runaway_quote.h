// A quote left open: the reader takes everything up to the next '"' as one
// value, across line ends and ';', so the statements in between are not read
// and every later quote of the file pairs up wrongly. Found on the script's
// text, where the mistake is, rather than among its symptoms.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::room {

struct RunawayQuote {
  std::uint32_t line = 0;           // of the opening quote
  std::uint32_t statementLine = 0;  // where the statement holding it begins
  std::string opened;               // what follows the quote on its line, as written
  // "type Name" of each statement swallowed, in order, as written.
  std::vector<std::string> swallowed;
  // Every word of the text from the quote to the file's end, ASCII-lowercased:
  // what the reader may have read wrongly from here on.
  std::vector<std::string> wordsAfter;
};

// The first quote of `text` that runs past its own line into a ';' (the reader's
// rules: "//" outside quotes starts a comment to the line's end).
std::optional<RunawayQuote> FindRunawayQuote(std::string_view text);

}  // namespace zel::room
