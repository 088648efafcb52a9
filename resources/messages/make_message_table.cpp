// Turns the message catalogue (one "number<TAB>text" line each) into the C++
// source of the message library: a table sorted by number and the exported
// lookup. Blank lines and lines starting with '#' are comments. In a text,
// \n, \t and \\ stand for line feed, tab and backslash. A malformed line is
// skipped with a warning; only an unreadable catalogue fails the build.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

std::string Unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'n' || next == 't' || next == '\\') {
        out += next == 'n' ? '\n' : next == 't' ? '\t' : '\\';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// A C++ string literal holding exactly `text`.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    }
  }
  return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: make_message_table CATALOGUE OUTPUT.cpp\n";
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::cerr << argv[1] << ": error: cannot read the message catalogue\n";
    return 1;
  }
  std::map<std::uint32_t, std::string> messages;
  std::string line;
  int lineNo = 0;
  auto warn = [&](const std::string& what) {
    std::cerr << argv[1] << ":" << lineNo << ": warning: " << what << ", line skipped\n";
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      warn("no tab between number and text");
      continue;
    }
    const std::string number = line.substr(0, tab);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 10) {
      warn("\"" + number + "\" is not a message number");
      continue;
    }
    const unsigned long long id = std::stoull(number);
    if (id > UINT32_MAX) {
      warn("message number " + number + " is too large");
      continue;
    }
    if (!messages.emplace(static_cast<std::uint32_t>(id), Unescape(line.substr(tab + 1))).second) {
      warn("message " + number + " is already defined");
    }
  }

  std::ostringstream src;
  src << "// Generated from the message catalogue by make_message_table; do not edit.\n"
         "#include <cstddef>\n\n"
         "namespace {\n"
         "struct Entry {\n  unsigned id;\n  const char* text;\n};\n"
         "// Sorted by number; the last entry only keeps the array non-empty.\n"
         "constexpr Entry kMessages[] = {\n";
  for (const auto& [id, text] : messages) src << "    {" << id << "u, " << Literal(text) << "},\n";
  src << "    {0u, nullptr},\n};\n"
         "constexpr std::size_t kCount = "
      << messages.size()
      << ";\n}  // namespace\n\n"
         "extern \"C\" __attribute__((visibility(\"default\"))) const char* zel_message_text(unsigned id) {\n"
         "  std::size_t lo = 0, hi = kCount;\n"
         "  while (lo < hi) {\n"
         "    const std::size_t mid = lo + (hi - lo) / 2;\n"
         "    if (kMessages[mid].id < id) {\n      lo = mid + 1;\n    } else {\n      hi = mid;\n    }\n"
         "  }\n"
         "  return lo < kCount && kMessages[lo].id == id ? kMessages[lo].text : nullptr;\n"
         "}\n";

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << src.str();
  if (!out) {
    std::cerr << argv[2] << ": error: cannot write the message table\n";
    return 1;
  }
  return 0;
}
