// The command line every zel tool shares: one table of options, each with its
// value's name, its help line and what to do with the value. The table gives
// the help text, the checks (not a number, out of range, unknown option) and
// the answers to --help, -h and --version, so a tool adds an option with one
// entry and all tools behave alike:
//
//   zel::tools::CommandLine line("zel-room", "dump [OPTION]... [SCRIPT]", "Prints a room's model.");
//   line.AddText("--root", "DIR", "read the room in DIR", root);
//   line.AddInt("--seed", "N", "random seed", 0, 4294967295, seed);
//   const zel::tools::Parsed parsed = line.Parse(argc, argv);
//   if (!parsed.run) return parsed.status;
//
// Help and version go to stdout with status 0; a usage error prints
// "TOOL: error: WHAT" and a hint to stderr with status 2.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::tools {

constexpr int kUsageError = 2;

// One entry of the table. `apply` takes the value (null for a switch) and
// returns what is wrong with it, or "" when it is taken. An entry without
// help is not listed (a tool refuses by name what belongs elsewhere).
struct Option {
  std::string name;       // "--root"
  std::string valueName;  // "DIR"; empty for a switch
  std::string help;
  std::function<std::string(const char* value)> apply;
};

struct Parsed {
  bool run = false;  // false: exit at once with `status`
  int status = 0;
  std::vector<const char*> operands;  // what is not an option, in order
};

class CommandLine {
 public:
  // `synopsis` follows the tool's name in the usage line ("[OPTION]... SESSION");
  // `about` is the help's first paragraph.
  CommandLine(std::string tool, std::string synopsis, std::string about);

  void Add(Option option);
  void AddSwitch(std::string name, std::string help, bool& target);
  void AddText(std::string name, std::string valueName, std::string help, std::string& target);
  // Whole decimal numbers from `min` to `max`.
  void AddInt(std::string name, std::string valueName, std::string help, std::int64_t min, std::int64_t max,
              std::int64_t& target);
  // Decimal numbers from `min` to `max`.
  void AddNumber(std::string name, std::string valueName, std::string help, double min, double max, double& target);
  // A paragraph after the options (keys, operands, environment).
  void AddNotes(std::string text);

  // Reads argv[first..argc). "--name=value" and "--name value" both work;
  // "--" ends the options; a lone "-" is an operand.
  Parsed Parse(int argc, const char* const* argv, int first = 1) const;

  std::string Help() const;
  const std::string& Tool() const { return tool_; }
  // Prints "TOOL: error: WHAT" and the hint to stderr; returns kUsageError.
  int UsageError(std::string_view what) const;

 private:
  std::string tool_;
  std::string synopsis_;
  std::string about_;
  std::vector<std::string> notes_;
  std::vector<Option> options_;
};

// The build's version ("5.0.0.1").
const char* Version();

// Value checks the table's typed entries use, for tools' own entries:
// "" when `text` is a whole number in [min, max], else what is wrong.
std::string ReadInt(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t& out);
std::string ReadNumber(std::string_view text, double min, double max, double& out);

}  // namespace zel::tools
