/*
 * Reads fields one after another from a text view, with pos_ as the state the reads share. ReadInt
 * and ReadWord work on a local index and move pos_ once they have matched, so a failed read leaves
 * the scanner and the caller's variable as they were. LeadingInt puts a fresh scanner around its
 * text for one number, while FirstLine just narrows a view before it is scanned.
 */
#include "link/line_scan.h"

#include <algorithm>
#include <limits>

#include "platform/text/text_encoding.h"

namespace zel::link {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void LineScanner::SkipSpace() {
  while (Has(pos_) && IsScanSpace(text_[pos_])) ++pos_;
}

bool LineScanner::ReadInt(std::int32_t& value) {
  std::size_t p = pos_;
  while (Has(p) && IsScanSpace(text_[p])) ++p;
  bool negative = false;
  if (Has(p) && (text_[p] == '+' || text_[p] == '-')) {
    negative = text_[p] == '-';
    ++p;
  }
  if (!Has(p) || !IsDigit(text_[p])) return false;
  // Accumulate the magnitude in 64 bits and stop growing once it is past the
  // 32-bit range, so any run of digits saturates instead of overflowing.
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  while (Has(p) && IsDigit(text_[p])) {
    // Ten nines give 9999999999, already past kLimit, so later digits are stepped over without
    // being added and the sum stays far inside 64 bits.
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (text_[p] - '0');
    ++p;
  }
  if (negative) {
    // kLimit is 2147483648, the magnitude of the lowest value: "-2147483648" comes out exact,
    // while the same digits without a sign become 2147483647.
    value = magnitude >= kLimit ? std::numeric_limits<std::int32_t>::min() : static_cast<std::int32_t>(-magnitude);
  } else {
    value = magnitude >= kLimit ? std::numeric_limits<std::int32_t>::max() : static_cast<std::int32_t>(magnitude);
  }
  pos_ = p;
  return true;
}

std::string_view LineScanner::Rest() const {
  const std::string_view rest = pos_ < text_.size() ? text_.substr(pos_) : std::string_view();
  // Without a NUL, find gives npos and substr keeps the whole rest.
  return rest.substr(0, rest.find('\0'));
}

bool LineScanner::ReadChar(char& c) {
  if (!Has(pos_)) return false;
  c = text_[pos_++];
  return true;
}

bool LineScanner::ReadWord(std::string& word, std::size_t maxLength) {
  std::size_t p = pos_;
  while (Has(p) && IsScanSpace(text_[p])) ++p;
  const std::size_t start = p;
  while (Has(p) && !IsScanSpace(text_[p])) ++p;
  if (p == start) return false;
  // A cut word ends on a character boundary: never inside a UTF-8 sequence.
  const std::string_view whole = text_.substr(start, p - start);
  word.assign(whole.substr(0, zel::text::CutAtCharacter(whole, maxLength)));
  pos_ = p;
  return true;
}

std::int32_t LeadingInt(std::string_view text) {
  LineScanner scanner(text);
  std::int32_t value = 0;
  return scanner.ReadInt(value) ? value : 0;
}

std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find('\n')); }

}  // namespace zel::link
