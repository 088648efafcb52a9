#include "platform/text/safe_format.h"

#include <cstdio>
#include <cstring>

namespace zel::text {
namespace {

constexpr int kMaxWidth = 4096;

struct Spec {
  std::string flags;
  int width = -1;
  int precision = -1;
  int length = 0;  // -2 hh, -1 h, 0 none, 1 l, 2 ll
  char conversion = 0;
  std::size_t end = 0;  // index just past the conversion letter
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal number of at most kMaxWidth; false when it is larger.
bool ReadNumber(std::string_view s, std::size_t& i, int& out) {
  long value = 0;
  while (i < s.size() && IsDigit(s[i])) {
    value = value * 10 + (s[i] - '0');
    if (value > kMaxWidth) return false;
    ++i;
  }
  out = static_cast<int>(value);
  return true;
}

// Parses the conversion that starts at the '%' at `start`. False when it is
// not one this formatter performs.
bool ParseSpec(std::string_view s, std::size_t start, Spec& spec) {
  std::size_t i = start + 1;
  while (i < s.size() && std::strchr("-+ 0#", s[i]) != nullptr) {
    if (spec.flags.find(s[i]) == std::string::npos) spec.flags += s[i];
    ++i;
  }
  if (i < s.size() && IsDigit(s[i]) && !ReadNumber(s, i, spec.width)) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    spec.precision = 0;
    if (!ReadNumber(s, i, spec.precision)) return false;
  }
  if (i < s.size() && s[i] == 'h') {
    spec.length = -1;
    if (++i < s.size() && s[i] == 'h') spec.length = -2, ++i;
  } else if (i < s.size() && s[i] == 'l') {
    spec.length = 1;
    if (++i < s.size() && s[i] == 'l') spec.length = 2, ++i;
  }
  if (i >= s.size()) return false;
  spec.conversion = s[i];
  spec.end = i + 1;
  const bool integer = std::strchr("diuxX", spec.conversion) != nullptr;
  const bool character = spec.conversion == 'c';
  const bool text = spec.conversion == 's';
  if (!integer && !character && !text) return false;
  // Combinations printf leaves undefined are not performed.
  if (!integer && spec.length != 0) return false;
  if (character && spec.precision >= 0) return false;
  if (!integer && spec.flags.find_first_of("0+ #") != std::string::npos) return false;
  if (spec.flags.find('#') != std::string::npos && spec.conversion != 'x' && spec.conversion != 'X') return false;
  return true;
}

// Builds a printf format for one conversion from parts already validated.
std::string BuildFormat(const Spec& spec, const char* lengthModifier) {
  std::string f = "%" + spec.flags;
  if (spec.width >= 0) f += std::to_string(spec.width);
  if (spec.precision >= 0) f += "." + std::to_string(spec.precision);
  f += lengthModifier;
  f += spec.conversion;
  return f;
}

template <class T>
void AppendPrintf(std::string& out, const std::string& format, T value) {
  char buffer[kMaxWidth + 64];
  // The format is built from validated parts only and matches T.
  int n = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  if (n > 0)
    out.append(buffer, static_cast<std::size_t>(n) < sizeof buffer ? static_cast<std::size_t>(n) : sizeof buffer - 1);
}

void AppendInteger(std::string& out, const Spec& spec, std::int64_t v) {
  const std::string f = BuildFormat(spec, "ll");
  const bool isSigned = spec.conversion == 'd' || spec.conversion == 'i';
  // Narrow as the length modifier says, as printf would for an argument of that size.
  if (isSigned) {
    long long value;
    switch (spec.length) {
      case -2: value = static_cast<signed char>(v); break;  // NOLINT(bugprone-signed-char-misuse): %hhd sign-extends
      case -1: value = static_cast<short>(v); break;
      case 0: value = static_cast<int>(v); break;
      default: value = static_cast<long long>(v); break;
    }
    AppendPrintf(out, f, value);
  } else {
    unsigned long long value;
    switch (spec.length) {
      case -2: value = static_cast<unsigned char>(v); break;
      case -1: value = static_cast<unsigned short>(v); break;
      case 0: value = static_cast<unsigned int>(v); break;
      default: value = static_cast<unsigned long long>(v); break;
    }
    AppendPrintf(out, f, value);
  }
}

void AppendText(std::string& out, const Spec& spec, std::string_view text) {
  if (spec.precision >= 0 && text.size() > static_cast<std::size_t>(spec.precision))
    text = text.substr(0, spec.precision);
  const std::size_t width = spec.width > 0 ? static_cast<std::size_t>(spec.width) : 0;
  const std::size_t pad = width > text.size() ? width - text.size() : 0;
  const bool leftAlign = spec.flags.find('-') != std::string::npos;
  if (!leftAlign) out.append(pad, ' ');
  out.append(text);
  if (leftAlign) out.append(pad, ' ');
}

}  // namespace

std::string SafeFormatArgs(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(format.size() + 16);
  std::size_t next = 0;  // the argument the next conversion takes
  std::size_t i = 0;
  while (i < format.size()) {
    const char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    Spec spec;
    if (!ParseSpec(format, i, spec)) {
      out += '%';  // not a conversion performed here: copied as text
      ++i;
      continue;
    }
    const std::string_view written = format.substr(i, spec.end - i);
    i = spec.end;
    if (next >= args.size()) {
      out.append(written);
      continue;
    }
    const FormatArg& arg = args[next++];
    const bool wantsText = spec.conversion == 's';
    if (arg.IsText() != wantsText) {
      out.append(written);
      continue;
    }
    if (wantsText) {
      AppendText(out, spec, arg.Text());
    } else if (spec.conversion == 'c') {
      const char ch = static_cast<char>(static_cast<unsigned char>(arg.Integer()));
      if (ch != '\0') AppendText(out, spec, std::string_view(&ch, 1));
    } else {
      AppendInteger(out, spec, arg.Integer());
    }
  }
  return out;
}

}  // namespace zel::text
