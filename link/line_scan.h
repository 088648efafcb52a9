// A bounded reader of the component's tab-separated text lines with the rules
// of a formatted scan: a tab in a format matches any run of white space (also
// none), a number skips white space and reads an optional sign and digits, a
// character is the very next byte, a word is a run up to white space. Reading
// never goes past the view, and a NUL byte ends the text as it would in C.
// Every read looks only at the bytes it consumes and the one that stops it, so
// scanning a field of a long text costs the field, not the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zel::link {

// The C locale's white space: space, \t, \n, \v, \f, \r. Bytes from 0x80 are not.
constexpr bool IsScanSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

class LineScanner {
 public:
  explicit LineScanner(std::string_view text) : text_(text) {}

  std::size_t Position() const { return pos_; }
  // What is left up to the end or a NUL byte (this one looks ahead to find it).
  std::string_view Rest() const;

  // A tab of the format: skips any run of white space.
  void SkipSpace();
  // %d: white space, optional sign, at least one digit. Values beyond the
  // 32-bit range saturate. False (nothing stored) without digits.
  bool ReadInt(std::int32_t& value);
  // %c: the next byte, white space included. False at the end.
  bool ReadChar(char& c);
  // %s: white space, then the run up to the next white space. The whole run
  // is consumed; at most `maxLength` bytes of it are stored. False when the
  // run is empty.
  bool ReadWord(std::string& word, std::size_t maxLength);

 private:
  // True when `p` is inside the text and before any NUL byte at or below it
  // that a read has met: a NUL is the end, found where the scan reaches it.
  bool Has(std::size_t p) const { return p < text_.size() && text_[p] != '\0'; }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// The leading decimal number of `text` as the C library's atoi reads it:
// white space, optional sign, digits; 0 without digits; saturating.
std::int32_t LeadingInt(std::string_view text);

// The line that starts at `text`: up to (not including) the first line feed.
std::string_view FirstLine(std::string_view text);

}  // namespace zel::link
