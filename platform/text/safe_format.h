// printf-style formatting of message texts that never trusts the text: the
// arguments come as a typed list, and a conversion that does not fit them is
// copied out as it stands instead of being performed.
//
// Performed: %d %i %u %x %X %c %s and %%, with the flags - + space 0 #, a
// decimal width and precision, and the length modifiers hh h l ll (applied to
// the integer as printf would). Each performed conversion takes the next
// argument in order. Left as written:
//  - a conversion whose argument is of the other kind (an integer for %s, a
//    text for %d); it still uses up that argument, so the ones after it keep
//    their places;
//  - a conversion with no argument left;
//  - anything else after a '%' (other letters such as %f %n %p, '*' widths,
//    flags the conversion does not allow, widths or precisions above 4096, a
//    '%' at the end); these take no argument.
// A %c of 0 produces nothing, so the result stays a C text.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/export.h"

namespace zel::text {

class ZEL_EXPORT FormatArg {
 public:
  template <std::integral T>
  FormatArg(T value) : isText_(false), integer_(static_cast<std::int64_t>(value)) {}  // NOLINT: implicit by design
  FormatArg(const char* text) : isText_(true), text_(text != nullptr ? text : "") {}  // NOLINT
  FormatArg(std::string_view text) : isText_(true), text_(text) {}                    // NOLINT
  FormatArg(const std::string& text) : isText_(true), text_(text) {}                  // NOLINT

  bool IsText() const { return isText_; }
  std::int64_t Integer() const { return integer_; }
  const std::string& Text() const { return text_; }

 private:
  bool isText_;
  std::int64_t integer_ = 0;
  std::string text_;
};

ZEL_EXPORT std::string SafeFormatArgs(std::string_view format, std::span<const FormatArg> args);

template <class... Args>
requires(std::constructible_from<FormatArg, const Args&>&&...) std::string
    SafeFormat(std::string_view format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return SafeFormatArgs(format, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return SafeFormatArgs(format, list);
  }
}

}  // namespace zel::text
