// The command line shared by the inspection tools: an optional --root DIR
// anywhere after the subcommand, and the remaining operands in order.
#pragma once

#include <optional>
#include <vector>

namespace zel::tools {

struct ToolArgs {
  const char* root = nullptr;  // null: stay in the current directory
  std::vector<const char*> operands;
};

// Reads argv[first..argc); nullopt when --root has no value.
std::optional<ToolArgs> ParseToolArgs(int argc, char** argv, int first);

}  // namespace zel::tools
