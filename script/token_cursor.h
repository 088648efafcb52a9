// Cutting a statement into its tokens, one at a time. The reader takes only
// the first two (type and name) when it reads a file; the values are cut
// from where those end whenever a definition is read, so reading a file
// builds nothing per value.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace zel::script {

// Outside quotes these bytes end the token before them and are offered as
// one-byte tokens themselves (white space among them is then trimmed away).
constexpr bool IsSeparator(unsigned char b) {
  return b <= 0x20 || b >= 0x80 || b == '(' || b == ')' || b == ',' || b == ':';
}

constexpr bool IsTrimmedSpace(unsigned char b) { return b == ' ' || (b >= 0x09 && b <= 0x0D); }

inline std::string_view TrimSpace(std::string_view token) {
  std::size_t begin = 0;
  std::size_t end = token.size();
  while (begin < end && IsTrimmedSpace(static_cast<unsigned char>(token[begin]))) ++begin;
  while (end > begin && IsTrimmedSpace(static_cast<unsigned char>(token[end - 1]))) --end;
  return token.substr(begin, end - begin);
}

// How the tokeniser sees each byte outside quotes.
enum class ByteClass : unsigned char { Ordinary, Separator, Quote };

inline constexpr std::array<ByteClass, 256> kParseClass = [] {
  std::array<ByteClass, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    table[static_cast<std::size_t>(b)] = IsSeparator(c) ? ByteClass::Separator
                                         : c == '"'     ? ByteClass::Quote
                                                        : ByteClass::Ordinary;
  }
  return table;
}();

// The tokens of a text (which holds no NUL), in order. Between two tokens the
// cursor keeps nothing but its position, so cutting on from position() of
// one cursor and from the start of text.substr(position()) of a fresh one
// gives the same tokens.
class TokenCursor {
 public:
  explicit TokenCursor(std::string_view text) : t_(text.data()), n_(text.size()) {}

  // The next token; false at the end of the text.
  bool Next(std::string_view& token) {
    std::size_t start = p_;
    while (p_ < n_) {
      const unsigned char b = static_cast<unsigned char>(t_[p_]);
      const ByteClass kind = kParseClass[b];
      if (kind == ByteClass::Ordinary) {
        ++p_;
        continue;
      }
      // A run of ordinary bytes ends here; the byte that ended it is looked
      // at again by the next call. White space is itself a separator, so
      // the run has none to trim.
      if (p_ > start) {
        token = std::string_view(t_ + start, p_ - start);
        return true;
      }
      ++p_;
      if (kind == ByteClass::Separator) {
        start = p_;
        if (IsTrimmedSpace(b)) continue;
        token = std::string_view(t_ + p_ - 1, 1);  // the separator itself
        return true;
      }
      // Inside quotes a backslash protects the next byte (both stay in the
      // token); at the very end it protects nothing and the scan just ends.
      const std::size_t open = p_;
      while (p_ < n_ && t_[p_] != '"') p_ += t_[p_] == '\\' ? 2 : 1;
      if (p_ >= n_) {
        // A quoted token never closed is an ordinary, trimmed token.
        p_ = n_;
        token = TrimSpace(std::string_view(t_ + open, n_ - open));
        return !token.empty();
      }
      token = std::string_view(t_ + open, p_ - open);  // quoted: kept even when empty
      ++p_;
      return true;
    }
    if (p_ > start) {
      token = std::string_view(t_ + start, p_ - start);
      return true;
    }
    return false;
  }

  // Where the next call starts.
  std::size_t position() const { return p_; }

 private:
  const char* t_;
  std::size_t n_;
  std::size_t p_ = 0;
};

}  // namespace zel::script
