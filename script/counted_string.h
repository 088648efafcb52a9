// The script code's text type: an owned byte string whose length is kept with
// it, so it can hold NUL bytes (a file's contents do). Always a real value:
// an empty string is length 0, never null; copies are deep.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

class CountedString {
 public:
  CountedString() = default;
  // Copies up to the first NUL; a null pointer gives the empty string.
  CountedString(const char* text);  // NOLINT(google-explicit-constructor): texts convert freely
  // `length` bytes of unspecified content (zeros here), NUL after them;
  // a negative length counts as 0.
  explicit CountedString(std::int32_t length);
  // Exactly these bytes, NULs included.
  CountedString(const char* bytes, std::int32_t length);
  explicit CountedString(std::string_view bytes);

  CountedString(const CountedString&) = default;
  CountedString& operator=(const CountedString&) = default;
  // A moved-from string is the empty string, never an unspecified state.
  CountedString(CountedString&& other) noexcept;
  CountedString& operator=(CountedString&& other) noexcept;
  ~CountedString() = default;

  std::int32_t GetLength() const { return static_cast<std::int32_t>(text_.size()); }
  bool IsEmpty() const { return text_.empty(); }
  // The characters, NUL-terminated after the counted bytes; never null.
  const char* c_str() const { return text_.c_str(); }
  // All counted bytes, NULs included.
  std::string_view bytes() const { return text_; }
  // The text up to its first NUL, as the NUL-terminated operations see it.
  std::string_view text() const;
  char operator[](std::int32_t i) const { return text_[static_cast<std::size_t>(i)]; }

  CountedString Left(std::int32_t count) const;
  CountedString Mid(std::int32_t first) const;
  CountedString Mid(std::int32_t first, std::int32_t count) const;
  CountedString Right(std::int32_t count) const;
  // length < 0: the length of the NUL-terminated text. Keeps min(old, length) bytes.
  void SetLength(std::int32_t length);
  // Grows to minLength bytes when that exceeds the length; the writable characters.
  char* GetBuffer(std::int32_t minLength);

  // ASCII letters A-Z folded to a-z, up to the first NUL (the rest is cut).
  CountedString Lowered() const;

  CountedString& operator+=(const CountedString& other);
  CountedString& operator+=(const char* text);
  friend CountedString operator+(const CountedString& a, const CountedString& b);
  friend CountedString operator+(const CountedString& a, const char* b);

  // Byte-for-byte over the counted bytes.
  friend bool operator==(const CountedString& a, const CountedString& b) { return a.text_ == b.text_; }
  friend bool operator==(const CountedString& a, const char* b) { return a.text_ == std::string_view(b ? b : ""); }

 private:
  // Counts are signed 32-bit; longer inputs are cut to the largest count.
  static std::size_t Clamp(std::size_t n);

  std::string text_;
};

using CountedStringArray = std::vector<CountedString>;

// Case-insensitive comparison of the NUL-terminated texts, ASCII letters
// folded to lower case, then unsigned bytes, a prefix first.
int CompareNoCase(std::string_view a, std::string_view b);
// The text up to its first NUL.
std::string_view UpToNul(std::string_view bytes);

}  // namespace zel
