/*
 * Builds, slices, joins and case-folds counted byte strings. Two views of the same bytes run side
 * by side: slicing and appending work on the full count, while Lowered, a negative SetLength and
 * CompareNoCase stop at the first NUL. Whatever could exceed a signed 32-bit count goes through
 * Clamp, so GetLength's narrowing cast cannot overflow. The slicing methods pull negative or
 * oversized arguments into range before they reach substr.
 */
#include "script/counted_string.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace zel {

namespace {

constexpr std::int32_t kMaxCount = std::numeric_limits<std::int32_t>::max();

unsigned char FoldAscii(unsigned char c) {
  // Bytes outside A-Z, including those above 127, pass through unchanged, whatever the locale.
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

}  // namespace

std::string_view UpToNul(std::string_view bytes) {
  const void* nul = std::memchr(bytes.data(), '\0', bytes.size());
  if (nul == nullptr) return bytes;
  return bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
}

int CompareNoCase(std::string_view a, std::string_view b) {
  // One pass: a NUL ends a text just as its end does.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
    const unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
  // Reached only when the first n bytes match and hold no NUL. The longer side may still end right
  // here: "ab" against the four bytes "ab\0c" gives n = 2 and b[2] is NUL, so both end and compare
  // equal.
  const bool aEnds = a.size() == n || a[n] == '\0';
  const bool bEnds = b.size() == n || b[n] == '\0';
  if (aEnds == bEnds) return 0;
  return aEnds ? -1 : 1;
}

std::size_t CountedString::Clamp(std::size_t n) { return std::min(n, static_cast<std::size_t>(kMaxCount)); }

CountedString::CountedString(const char* text) {
  if (text != nullptr) text_.assign(text, Clamp(std::strlen(text)));
}

CountedString::CountedString(std::int32_t length) : text_(static_cast<std::size_t>(std::max(length, 0)), '\0') {}

CountedString::CountedString(const char* bytes, std::int32_t length) {
  if (bytes != nullptr && length > 0) text_.assign(bytes, static_cast<std::size_t>(length));
}

CountedString::CountedString(std::string_view bytes) : text_(bytes.substr(0, Clamp(bytes.size()))) {}

// The standard leaves a moved-from std::string unspecified, so the clear is what makes it empty.
CountedString::CountedString(CountedString&& other) noexcept : text_(std::move(other.text_)) { other.text_.clear(); }

CountedString& CountedString::operator=(CountedString&& other) noexcept {
  if (this != &other) {
    text_ = std::move(other.text_);
    other.text_.clear();
  }
  return *this;
}

std::string_view CountedString::text() const { return UpToNul(text_); }

CountedString CountedString::Left(std::int32_t count) const {
  if (count <= 0) return CountedString();
  return CountedString(std::string_view(text_).substr(0, static_cast<std::size_t>(count)));
}

CountedString CountedString::Mid(std::int32_t first) const {
  // Same as Mid(first, length - first), with first clamped the same way.
  return Mid(first, GetLength() - std::max(first, 0));
}

CountedString CountedString::Mid(std::int32_t first, std::int32_t count) const {
  first = std::max(first, 0);
  count = std::max(count, 0);
  // substr throws when its start lies past the end, so this check must come first.
  if (first >= GetLength()) return CountedString();
  return CountedString(
      std::string_view(text_).substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CountedString CountedString::Right(std::int32_t count) const {
  if (count <= 0) return CountedString();
  if (count >= GetLength()) return *this;
  return CountedString(std::string_view(text_).substr(text_.size() - static_cast<std::size_t>(count)));
}

void CountedString::SetLength(std::int32_t length) {
  // Drops the unused tail after a caller writes a shorter text through GetBuffer: "abc" and a NUL
  // in a 10-byte buffer gives length 3.
  if (length < 0) length = static_cast<std::int32_t>(text().size());
  text_.resize(static_cast<std::size_t>(length), '\0');
}

char* CountedString::GetBuffer(std::int32_t minLength) {
  // Growing may reallocate, which invalidates pointers obtained earlier.
  if (minLength > GetLength()) SetLength(minLength);
  return text_.data();
}

CountedString CountedString::Lowered() const {
  CountedString out(text());
  for (char& c : out.text_) c = static_cast<char>(FoldAscii(static_cast<unsigned char>(c)));
  return out;
}

CountedString& CountedString::operator+=(const CountedString& other) {
  // Appends only what still fits: 3 bytes below the limit, adding 10 takes 3. The subtraction
  // cannot wrap, as text_ never exceeds the limit.
  text_.append(other.text_, 0, Clamp(text_.size() + other.text_.size()) - text_.size());
  return *this;
}

// The temporary copies the text first, so it may point into this string's own buffer; null appends
// nothing.
CountedString& CountedString::operator+=(const char* text) { return *this += CountedString(text); }

CountedString operator+(const CountedString& a, const CountedString& b) {
  CountedString out(a);
  out += b;
  return out;
}

CountedString operator+(const CountedString& a, const char* b) { return a + CountedString(b); }

}  // namespace zel
