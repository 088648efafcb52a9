// Text form of one reported call, for test output and traces.
#include "platform/gy/gy.h"

namespace zel {

std::string GyCall::ToString() const {
  std::string line = kind + "[" + label + "]." + op + "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i != 0) line += ",";
    line += std::to_string(args[i]);
  }
  if (!text.empty()) {
    if (!args.empty()) line += ",";
    line += "\"" + text + "\"";
  }
  line += ")";
  if (frame >= 0) line += " frame " + std::to_string(frame);
  return line;
}

}  // namespace zel
