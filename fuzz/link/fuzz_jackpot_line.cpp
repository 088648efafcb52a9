// Any bytes as a jackpot line: the scan stays in bounds and reads only from
// the first line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "link/jackpot_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto line = zel::link::ScanJackpotLine(text);
  // Whatever follows the first line feed cannot change the result.
  const std::size_t lineFeed = text.find('\n');
  if (lineFeed != std::string_view::npos) {
    const auto first = zel::link::ScanJackpotLine(text.substr(0, lineFeed));
    if (first.has_value() != line.has_value()) std::abort();
    if (line && (line->id != first->id || line->amount != first->amount)) std::abort();
  }
  return 0;
}
