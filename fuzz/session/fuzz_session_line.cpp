// Any bytes as one line of a session file: the parser's fields must be the
// blank-separated words of the line at the offsets it reports, escapes must
// never grow the text, and numbers must read back as they print.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/zel-session/session_line.h"

namespace {

bool HasBlank(std::string_view s) { return s.find_first_of(" \t") != std::string_view::npos; }

void CheckNumbers(std::string_view field) {
  using namespace zel::session;
  if (const auto v = ParseSigned(field, INT32_MIN, INT32_MAX)) {
    if (*v < INT32_MIN || *v > INT32_MAX) std::abort();
    const std::string printed = std::to_string(*v);
    if (ParseSigned(printed, INT32_MIN, INT32_MAX) != v) std::abort();
    // Only digits (and one leading '-') were accepted.
    for (std::size_t i = 0; i < field.size(); ++i) {
      if (!(field[i] >= '0' && field[i] <= '9') && !(i == 0 && field[i] == '-')) std::abort();
    }
  }
  if (const auto u = ParseUnsigned(field, 1'000'000'000'000ULL)) {
    if (*u > 1'000'000'000'000ULL) std::abort();
    if (ParseUnsigned(std::to_string(*u), 1'000'000'000'000ULL) != u) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zel::session;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  // The runner cuts lines at '\n'; the parser never sees one.
  input = input.substr(0, input.find('\n'));
  const SessionLine line = ParseSessionLine(input);

  std::string_view expected = input;
  if (!expected.empty() && expected.back() == '\r') expected.remove_suffix(1);
  if (line.text != expected) std::abort();
  if (line.fields.size() != line.offsets.size()) std::abort();
  if (!line.IsCommand() && !line.fields.empty()) std::abort();
  if (line.IsCommand()) {
    if (HasBlank(line.command) || line.command.front() == '#') std::abort();
    if (line.text.find(line.command) == std::string::npos) std::abort();
  }
  std::size_t previousEnd = 0;
  for (std::size_t i = 0; i < line.fields.size(); ++i) {
    const std::string& field = line.fields[i];
    if (field.empty() || HasBlank(field)) std::abort();
    if (line.offsets[i] < previousEnd || line.offsets[i] + field.size() > line.text.size()) std::abort();
    if (std::string_view(line.text).substr(line.offsets[i], field.size()) != field) std::abort();
    previousEnd = line.offsets[i] + field.size();
    const std::string_view rest = line.RestFrom(i);
    if (rest.substr(0, field.size()) != field) std::abort();
    if (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) std::abort();
    if (Unescape(rest).size() > rest.size()) std::abort();
    CheckNumbers(field);
  }
  if (!line.RestFrom(line.fields.size()).empty()) std::abort();
  if (Unescape(input).size() > input.size()) std::abort();
  return 0;
}
