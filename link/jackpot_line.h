// One line of the component's jackpot lines: "jackpot id, amount", scanned as "%d\t%d".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zel::link {

struct JackpotLine {
  std::int32_t id = 0;
  std::int32_t amount = 0;
};

// Scans the first line of `text` (up to a line feed, a NUL or the end).
// Nothing unless both numbers are read: such a line changes no meter.
[[nodiscard]] std::optional<JackpotLine> ScanJackpotLine(std::string_view text);

}  // namespace zel::link
