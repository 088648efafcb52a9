/*
 * Turns a table of options into argument parsing, value checks and help text. The Add methods wrap
 * each target variable in a function that stores the value or returns a complaint; Parse looks an
 * argument up by name, calls that function and turns a complaint into a usage error. Help walks
 * the same table, so the options must be added before Parse runs. The number readers write their
 * result only on success.
 */
#include "host/common/tool_args.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#ifndef ZEL_VERSION
#define ZEL_VERSION "0"
#endif

namespace zel::tools {

namespace {

constexpr std::size_t kNameColumn = 26;

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

std::string FormatNumber(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

}  // namespace

const char* Version() { return ZEL_VERSION; }

std::string ReadInt(std::string_view text, std::int64_t min, std::int64_t max, std::int64_t& out) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, error] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12x" leaves ptr short of the end,
  // and it takes no leading blank or '+'. A number too long for 64 bits is still consumed whole,
  // which lets it fall through to the range message below.
  if (text.empty() || ptr != end || error == std::errc::invalid_argument) {
    return Quoted(text) + " is not a whole number";
  }
  if (error == std::errc::result_out_of_range || value < min || value > max) {
    return Quoted(text) + " is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")";
  }
  out = value;
  return "";
}

std::string ReadNumber(std::string_view text, double min, double max, double& out) {
  // strtod wants a terminated string and accepts "inf", "nan" and hex: take plain decimals only.
  const std::string copy(text);
  // The filter only limits the characters: "1-2" passes it, but strtod stops at the '-' and the
  // end check refuses it.
  bool plain = !copy.empty();
  for (char c : copy)
    plain = plain && ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E');
  char* end = nullptr;
  // strtod never clears errno, so an old ERANGE would reject a good number.
  errno = 0;
  const double value = plain ? std::strtod(copy.c_str(), &end) : 0.0;
  if (!plain || end != copy.c_str() + copy.size()) return Quoted(text) + " is not a number";
  if (errno == ERANGE || !std::isfinite(value) || value < min || value > max) {
    return Quoted(text) + " is out of range (" + FormatNumber(min) + " to " + FormatNumber(max) + ")";
  }
  out = value;
  return "";
}

CommandLine::CommandLine(std::string tool, std::string synopsis, std::string about)
    : tool_(std::move(tool)), synopsis_(std::move(synopsis)), about_(std::move(about)) {}

void CommandLine::Add(Option option) { options_.push_back(std::move(option)); }

void CommandLine::AddSwitch(std::string name, std::string help, bool& target) {
  // The target is held by reference and must outlive every Parse call.
  Add({std::move(name), "", std::move(help), [&target](const char*) {
         target = true;
         return std::string();
       }});
}

void CommandLine::AddText(std::string name, std::string valueName, std::string help, std::string& target) {
  // `valueName` must not be empty here or in the number entries: Parse takes such an option for a
  // switch and passes null.
  Add({std::move(name), std::move(valueName), std::move(help), [&target](const char* value) {
         target = value;
         return std::string();
       }});
}

void CommandLine::AddInt(std::string name, std::string valueName, std::string help, std::int64_t min, std::int64_t max,
                         std::int64_t& target) {
  Add({std::move(name), std::move(valueName), std::move(help),
       [&target, min, max](const char* value) { return ReadInt(value, min, max, target); }});
}

void CommandLine::AddNumber(std::string name, std::string valueName, std::string help, double min, double max,
                            double& target) {
  Add({std::move(name), std::move(valueName), std::move(help),
       [&target, min, max](const char* value) { return ReadNumber(value, min, max, target); }});
}

void CommandLine::AddNotes(std::string text) { notes_.push_back(std::move(text)); }

Parsed CommandLine::Parse(int argc, const char* const* argv, int first) const {
  Parsed parsed;
  bool optionsEnded = false;
  for (int i = first; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // The size test makes "" and "-" operands. A negative number such as "-5" is looked up as an
    // option unless "--" came before it.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      parsed.operands.push_back(argv[i]);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      const std::string help = Help();
      std::fwrite(help.data(), 1, help.size(), stdout);
      // Flushing here brings out a failed write, such as to a full disk, as status 1.
      parsed.status = std::fflush(stdout) == 0 ? 0 : 1;
      return parsed;
    }
    if (arg == "--version") {
      std::printf("%s %s\n", tool_.c_str(), Version());
      parsed.status = std::fflush(stdout) == 0 ? 0 : 1;
      return parsed;
    }
    // Only the first '=' splits, so "--root=a=b" gives the value "a=b". Without one, `equals` is
    // npos and the name is the whole argument.
    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    const Option* option = nullptr;
    for (const Option& candidate : options_) {
      // The search runs to the end, so of two entries with the same name the later one wins.
      if (candidate.name == name) option = &candidate;
    }
    if (option == nullptr) {
      parsed.status = UsageError("unknown option " + Quoted(name));
      return parsed;
    }
    // Declared outside the branches because `valuePointer` may point into it until apply has
    // returned.
    std::string value;
    const char* valuePointer = nullptr;
    if (option->valueName.empty()) {
      if (equals != std::string_view::npos) {
        parsed.status = UsageError(std::string(name) + " takes no value");
        return parsed;
      }
    } else if (equals != std::string_view::npos) {
      value = arg.substr(equals + 1);
      valuePointer = value.c_str();
    } else if (i + 1 < argc) {
      // The next argument is taken whatever it looks like, so "--seed -5" works and "--root
      // --help" sets the root to "--help".
      valuePointer = argv[++i];
    } else {
      parsed.status = UsageError(std::string(name) + " needs a value (" + option->valueName + ")");
      return parsed;
    }
    // Values are stored as they are met: options before a faulty one have already changed their
    // targets.
    const std::string problem = option->apply(valuePointer);
    if (!problem.empty()) {
      parsed.status = UsageError(std::string(name) + ": " + problem);
      return parsed;
    }
  }
  // Reached only when every argument was accepted; the early returns leave `run` false.
  parsed.run = true;
  return parsed;
}

std::string CommandLine::Help() const {
  std::string out = "usage: " + tool_ + " " + synopsis_ + "\n";
  if (!about_.empty()) out += about_ + "\n";
  out += "\nOptions:\n";
  auto line = [&out](const std::string& left, const std::string& help) {
    std::string head = "  " + left;
    // A head of 24 characters still gets two blanks before the help; from 25 on it has a line to
    // itself and the help starts below, in the same column.
    if (head.size() + 1 >= kNameColumn) {
      out += head + "\n";
      head.clear();
    }
    head.resize(kNameColumn, ' ');
    // Continuation lines of a help text line up under its first line.
    std::string text;
    for (char c : help) {
      text.push_back(c);
      if (c == '\n') text.append(kNameColumn, ' ');
    }
    out += head + text + "\n";
  };
  for (const Option& option : options_) {
    // Unlisted entries still take part in Parse.
    if (option.help.empty()) continue;
    line(option.valueName.empty() ? option.name : option.name + " " + option.valueName, option.help);
  }
  line("-h, --help", "print this help and exit");
  line("--version", "print the version and exit");
  for (const std::string& note : notes_) out += "\n" + note + "\n";
  return out;
}

int CommandLine::UsageError(std::string_view what) const {
  // A string_view need not be terminated, so its length is passed as the precision.
  std::fprintf(stderr, "%s: error: %.*s\nTry '%s --help' for more information.\n", tool_.c_str(),
               static_cast<int>(what.size()), what.data(), tool_.c_str());
  return kUsageError;
}

}  // namespace zel::tools
