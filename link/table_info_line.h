// The component's answer to GetTableInfo for one table: leading tabs, line
// feeds and carriage returns, then "id <ws> first <ws> second <ws> subtype
// <ws> word". Read the way the component's scan format reads it, but without
// any fixed buffer: a field that does not match ends the scan, and fields not
// read keep their defaults (0).
#pragma once

#include <cstdint>
#include <string_view>

namespace zel {

struct TableInfoLine {
  std::int32_t id = 0;
  std::int32_t first = 0;   // first amount, hundredths of the currency unit
  std::int32_t second = 0;  // second amount, hundredths of the currency unit
  std::int32_t subtype = 0;
  // Fields matched in order: 0..4 for the numbers, 5 when the trailing word is
  // there too (the word itself is not kept; nobody reads it).
  int fieldsRead = 0;
};

// Numbers outside the 32-bit range saturate at its ends; a NUL byte ends the
// text as it would in C.
[[nodiscard]] TableInfoLine ScanTableInfoLine(std::string_view text);

}  // namespace zel
