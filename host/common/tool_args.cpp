#include "host/common/tool_args.h"

#include <cstring>

namespace zel::tools {

std::optional<ToolArgs> ParseToolArgs(int argc, char** argv, int first) {
  ToolArgs args;
  for (int i = first; i < argc; ++i) {
    if (std::strcmp(argv[i], "--root") == 0) {
      if (i + 1 >= argc) return std::nullopt;
      args.root = argv[++i];
    } else {
      args.operands.push_back(argv[i]);
    }
  }
  return args;
}

}  // namespace zel::tools
