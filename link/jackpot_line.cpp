/*
 * Reads the two numbers in order and gives up at the first that fails, so a half-read line never
 * reaches the caller.
 */
#include "link/jackpot_line.h"

#include "link/line_scan.h"

namespace zel::link {

std::optional<JackpotLine> ScanJackpotLine(std::string_view text) {
  LineScanner scan(FirstLine(text));
  JackpotLine line;
  if (!scan.ReadInt(line.id)) return std::nullopt;
  scan.SkipSpace();
  if (!scan.ReadInt(line.amount)) return std::nullopt;
  return line;
}

}  // namespace zel::link
