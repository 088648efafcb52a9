// One line of a session file, cut into its command word and fields. Pure text
// work with no lobby in sight, so it can be fuzzed on its own.
//
// A line is a command word followed by fields separated by runs of spaces or
// tabs. A line that is empty, white space only, or whose first non-blank
// character is '#' is no command. A trailing carriage return is dropped.
// Fields that carry text use escapes: \t tab, \n line feed, \s space, \\ a
// backslash; any other backslash sequence stands for itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::session {

struct SessionLine {
  std::string text;                  // the line as read (without the line break)
  std::string command;               // empty for a comment or blank line
  std::vector<std::string> fields;   // the fields after the command word
  std::vector<std::size_t> offsets;  // where each field starts in `text`

  bool IsCommand() const { return !command.empty(); }
  // The rest of the line from field `index` on, as written (trailing blanks
  // removed); empty when there is no such field.
  std::string_view RestFrom(std::size_t index) const;
};

SessionLine ParseSessionLine(std::string_view line);

// Decodes the escapes above.
std::string Unescape(std::string_view text);

// Whole-field numbers: optional '-' (signed only), decimal digits, nothing
// else, inside the type's range.
std::optional<std::int64_t> ParseSigned(std::string_view text, std::int64_t min, std::int64_t max);
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t max);

}  // namespace zel::session
