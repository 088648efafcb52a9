/*
 * Scans a script's text once for the first quoted value that crosses a line end and holds a ';'.
 * FindRunawayQuote walks the bytes, tracking the current line and the line its statement began on,
 * and jumps over comments and ordinary quotes whole. At a hit it stops, has SwallowedStatements
 * search the quoted stretch and WordsOf collect the words from the quote to the text's end. No
 * state is kept between calls.
 */
#include "room/runaway_quote.h"

#include <algorithm>

#include "script/counted_string.h"

namespace zel::room {
namespace {

bool IsWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

constexpr std::string_view kTypeWords[] = {"const", "vect2", "sprite", "sound", "camera", "jackpot", "rect3"};

// "type Name" for each `; type Name` in `quoted` (the statements it swallowed).
std::vector<std::string> SwallowedStatements(std::string_view quoted) {
  std::vector<std::string> found;
  for (std::size_t semicolon = quoted.find(';'); semicolon != std::string_view::npos;
       semicolon = quoted.find(';', semicolon + 1)) {
    std::size_t i = semicolon + 1;
    const auto skipSpace = [&] {
      while (i < quoted.size() && (quoted[i] == ' ' || quoted[i] == '\t' || quoted[i] == '\r' || quoted[i] == '\n'))
        ++i;
    };
    const auto word = [&] {
      const std::size_t from = i;
      while (i < quoted.size() && IsWordByte(quoted[i])) ++i;
      return quoted.substr(from, i - from);
    };
    skipSpace();
    const std::string_view type = word();
    skipSpace();
    const std::string_view name = word();
    // The type word must be a known one, in any letter case, so a ';' in ordinary prose adds
    // nothing: "; const Games" gives "const Games", "; see below" gives none.
    const bool typeWord = std::any_of(std::begin(kTypeWords), std::end(kTypeWords),
                                      [&](std::string_view t) { return CompareNoCase(t, type) == 0; });
    if (typeWord && !name.empty()) found.push_back(std::string(type) + " " + std::string(name));
  }
  return found;
}

std::vector<std::string> WordsOf(std::string_view text) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < text.size();) {
    if (!IsWordByte(text[i])) {
      ++i;
      continue;
    }
    const std::size_t from = i;
    while (i < text.size() && IsWordByte(text[i])) ++i;
    words.emplace_back(CountedString(text.substr(from, i - from)).Lowered().text());
  }
  // Sorting first brings equal words together, which unique needs to drop repeats; order of
  // appearance is lost.
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  return words;
}

}  // namespace

std::optional<RunawayQuote> FindRunawayQuote(std::string_view text) {
  std::uint32_t line = 1;
  std::uint32_t statementLine = 0;  // 0: no statement begun since the last ';'
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      const std::size_t end = text.find('\n', i);
      if (end == std::string_view::npos) break;
      i = end - 1;  // the line break is counted next
    } else if (c == ';') {
      statementLine = 0;
    } else if (c == '"') {
      if (statementLine == 0) statementLine = line;
      const std::size_t close = text.find('"', i + 1);
      const std::size_t lineEnd = text.find('\n', i + 1);
      const std::size_t end = close == std::string_view::npos ? text.size() : close;
      const std::string_view quoted = text.substr(i + 1, end - i - 1);
      // Both conditions are needed: a closed value may hold ';' on one line, or span lines without
      // one. With no line break left, lineEnd is npos and the test fails.
      if (lineEnd < end && quoted.find(';') != std::string_view::npos) {
        RunawayQuote runaway;
        runaway.line = line;
        runaway.statementLine = statementLine;
        std::string_view opened = text.substr(i + 1, lineEnd - i - 1);
        if (!opened.empty() && opened.back() == '\r') opened.remove_suffix(1);
        runaway.opened = std::string(opened.substr(0, 60));
        runaway.swallowed = SwallowedStatements(quoted);
        runaway.wordsAfter = WordsOf(text.substr(i));
        return runaway;
      }
      // The jump to the closing quote skips these line breaks, so they are counted here to keep
      // later line numbers right. Without a closing quote, end is the text's size and the scan
      // finishes.
      for (std::size_t k = i + 1; k < end; ++k) line += text[k] == '\n' ? 1 : 0;
      i = end;
    } else if (c != ' ' && c != '\t' && c != '\r' && statementLine == 0) {
      statementLine = line;
    }
  }
  return std::nullopt;
}

}  // namespace zel::room
