// The script reader, the statement parser and the definition table.
#include "script/script.h"
#include "platform/log/log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "platform/files/files.h"

namespace {

constexpr const char* kNoticeCaption = "Cannot read file";

NoticeHook g_noticeHook = nullptr;
void* g_noticeContext = nullptr;

void ShowCannotRead(const char* path, const std::string& reason) {
  if (g_noticeHook != nullptr) {
    g_noticeHook(g_noticeContext, kNoticeCaption, path);
  } else {
    // Without a hook the notice still reaches whoever reads the log, with the reason.
    zel::log::Write(zel::log::Level::Error, std::string(kNoticeCaption) + ": " + (path != nullptr ? path : "") +
                                                (reason.empty() ? "" : ": " + reason));
  }
}

// Outside quotes these bytes end the token before them and are offered as
// one-byte tokens themselves (white space among them is then trimmed away).
constexpr bool IsSeparator(unsigned char b) {
  return b <= 0x20 || b >= 0x80 || b == '(' || b == ')' || b == ',' || b == ':';
}

constexpr bool IsTrimmedSpace(unsigned char b) { return b == ' ' || (b >= 0x09 && b <= 0x0D); }

std::string_view TrimSpace(std::string_view token) {
  std::size_t begin = 0;
  std::size_t end = token.size();
  while (begin < end && IsTrimmedSpace(static_cast<unsigned char>(token[begin]))) ++begin;
  while (end > begin && IsTrimmedSpace(static_cast<unsigned char>(token[end - 1]))) --end;
  return token.substr(begin, end - begin);
}

// The token with ASCII letters A-Z lowered (tokens hold no NUL).
CountedString LowerCopy(std::string_view token) {
  CountedString out(token);
  char* c = out.GetBuffer(0);
  for (std::int32_t i = 0; i < out.GetLength(); ++i) {
    if (c[i] >= 'A' && c[i] <= 'Z') c[i] = static_cast<char>(c[i] + ('a' - 'A'));
  }
  return out;
}

// Bytes the reader must look at outside quotes; all others only clear the
// previous-slash flag.
enum class ByteClass : unsigned char { Ordinary, Separator, Quote };

constexpr std::array<bool, 256> kReaderByte = [] {
  std::array<bool, 256> table{};
  table['/'] = table[';'] = table['"'] = true;
  return table;
}();
bool IsReaderByte(unsigned char b) { return kReaderByte[b]; }

// How the statement parser sees each byte outside quotes.
constexpr std::array<ByteClass, 256> kParseClass = [] {
  std::array<ByteClass, 256> table{};
  for (int b = 0; b < 256; ++b) {
    const auto c = static_cast<unsigned char>(b);
    table[static_cast<std::size_t>(b)] = IsSeparator(c) ? ByteClass::Separator
                                         : c == '"'     ? ByteClass::Quote
                                                        : ByteClass::Ordinary;
  }
  return table;
}();

// One file being scanned. Statement bytes are taken straight from `text`
// between statement ends; only a statement that contained a comment is
// assembled in `pending` (with the comment already replaced by one space),
// so reading stays one pass over the file.
struct FileScan {
  std::string text;
  std::size_t pos = 0;       // next byte to examine
  std::size_t segBegin = 0;  // first statement byte not yet copied into `pending`
  std::string pending;       // statement bytes before segBegin, when a comment was removed
  bool inQuotes = false;
  bool prevSlash = false;
  // Lines are counted lazily, only up to each statement's first token, so
  // the count adds one memchr pass and nothing per plain byte.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t statementStart = kNone;  // first token byte of the statement being read
  std::size_t lineCursor = 0;          // bytes before this are counted in `line`
  std::uint32_t line = 1;
  std::uint32_t source = 0;  // index in CScript::sources

  std::uint32_t LineAt(std::size_t offset) {
    const char* t = text.data();
    offset = std::min(offset, text.size());
    while (lineCursor < offset) {
      const void* lf = std::memchr(t + lineCursor, '\n', offset - lineCursor);
      if (lf == nullptr) {
        lineCursor = offset;
        break;
      }
      ++line;
      lineCursor = static_cast<std::size_t>(static_cast<const char*>(lf) - t) + 1;
    }
    return line;
  }
};

// The include path as written: the first stretch of `statement` after the
// type keyword equal to the folded `name` ignoring ASCII case (`name` itself
// if none is).
std::string SpelledAs(std::string_view statement, std::string_view type, std::string_view name) {
  std::size_t at = 0;
  while (at + type.size() <= statement.size() && CompareNoCase(statement.substr(at, type.size()), type) != 0) ++at;
  for (at += type.size(); !name.empty() && at + name.size() <= statement.size(); ++at) {
    if (CompareNoCase(statement.substr(at, name.size()), name) == 0)
      return std::string(statement.substr(at, name.size()));
  }
  return std::string(name);
}

// The first byte in t[from, to) that is not white space or a control byte, or `to`.
std::size_t FirstVisible(const char* t, std::size_t from, std::size_t to) {
  while (from < to && static_cast<unsigned char>(t[from]) <= 0x20) ++from;
  return from;
}

// The whole file, or nothing when it cannot be opened (a directory counts as
// one that cannot). Counts are signed 32-bit, so a larger file is read as if
// the read had come up short.
std::optional<std::string> ReadScriptText(const char* path, std::string* reason) {
  std::optional<std::string> text = zel::files::ReadWholeFile(path, reason);
  if (text && text->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    text->resize(static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
  }
  return text;
}

int CompareKey(const CScriptEntry& entry, std::string_view type, std::string_view name) {
  const int byType = CompareNoCase(entry.type(), type);
  if (byType != 0) return byType;
  return CompareNoCase(entry.name(), name);
}

// The first CR or LF in t[from, n), or n.
std::size_t FirstLineBreak(const char* t, std::size_t from, std::size_t n) {
  if (from >= n) return n;
  const void* lf = std::memchr(t + from, '\n', n - from);
  const std::size_t end = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - t) : n;
  const void* cr = std::memchr(t + from, '\r', end - from);
  return cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - t) : end;
}

// Sorting the table: the entries themselves are large and scattered, so the
// sort runs over small keys (the first eight folded bytes of type and name,
// big-endian, so integer order is byte order) and falls back to the full
// comparison only on a tie; the entries are then moved once into place.
struct SortKey {
  std::uint64_t type;
  std::uint64_t name;
  bool typeFits;  // the whole (NUL-cut) type is in `type`
  bool nameFits;
  std::uint32_t index;
};

std::uint64_t FoldedPrefix(std::string_view text, bool& fits) {
  text = UpToNul(text);
  fits = text.size() <= 8;
  std::uint64_t key = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + ('a' - 'A'));
    key = (key << 8) | c;
  }
  return key;
}

void SortEntries(CScriptEntryArray& entries) {
  std::vector<SortKey> keys(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SortKey& k = keys[i];
    k.type = FoldedPrefix(entries[i].type(), k.typeFits);
    k.name = FoldedPrefix(entries[i].name(), k.nameFits);
    k.index = static_cast<std::uint32_t>(i);
  }
  std::sort(keys.begin(), keys.end(), [&entries](const SortKey& a, const SortKey& b) {
    if (a.type != b.type) return a.type < b.type;
    if (!(a.typeFits && b.typeFits)) {
      const int byType = CompareNoCase(entries[a.index].type(), entries[b.index].type());
      if (byType != 0) return byType < 0;
    }
    if (a.name != b.name) return a.name < b.name;
    if (a.nameFits && b.nameFits) return false;
    return CompareNoCase(entries[a.index].name(), entries[b.index].name()) < 0;
  });
  CScriptEntryArray sorted;
  sorted.reserve(entries.size());
  for (const SortKey& k : keys) sorted.push_back(std::move(entries[k.index]));
  entries = std::move(sorted);
}

}  // namespace

void SetNoticeHook(NoticeHook hook, void* context) {
  g_noticeHook = hook;
  g_noticeContext = context;
}

NoticeHook CurrentNoticeHook(void** context) {
  if (context != nullptr) *context = g_noticeContext;
  return g_noticeHook;
}

// --- statement parser -----------------------------------------------------------

void AddToken(std::vector<std::string>& tokens, std::string_view text, std::size_t begin, std::size_t end,
              bool quoted) {
  end = std::min(end, text.size());
  if (begin > end) return;
  std::string_view token = text.substr(begin, end - begin);
  if (!quoted) {
    token = TrimSpace(token);
    if (token.empty()) return;
  }
  tokens.emplace_back(token);
}

ScriptValues CScriptEntry::Values() const {
  ScriptValues out;
  out.tokens_.reserve(values_.size());
  for (const CountedString& v : values_) out.tokens_.push_back(v.bytes());
  return out;
}

bool CScriptEntry::Parse(const CountedString& text) { return Parse(text.bytes()); }

bool CScriptEntry::Parse(std::string_view text) {
  text = UpToNul(text);
  type_ = CountedString();
  name_ = CountedString();
  values_.clear();
  // Tokens are collected as views into the text first, so the entry's
  // strings are built once each, at their final size.
  static thread_local std::vector<std::string_view> tokens;
  tokens.clear();

  // White space is itself a separator, so a token between separators has
  // none to trim; only an unclosed quoted token (below) needs trimming.
  const std::size_t n = text.size();
  const char* t = text.data();
  std::size_t start = 0;
  std::size_t p = 0;
  while (p < n) {
    const unsigned char b = static_cast<unsigned char>(t[p]);
    const ByteClass kind = kParseClass[b];
    if (kind == ByteClass::Ordinary) {
      ++p;
      continue;
    }
    if (p > start) tokens.push_back(text.substr(start, p - start));
    start = ++p;
    if (kind == ByteClass::Separator) {
      if (!IsTrimmedSpace(b)) tokens.push_back(text.substr(p - 1, 1));  // the separator itself
      continue;
    }
    // Inside quotes a backslash protects the next byte (both stay in the
    // token); at the very end it protects nothing and the scan just ends.
    while (p < n && t[p] != '"') p += t[p] == '\\' ? 2 : 1;
    if (p >= n) break;
    tokens.push_back(text.substr(start, p - start));  // quoted: kept even when empty
    start = ++p;
  }
  // What remains, also a quoted token never closed, is an ordinary, trimmed token.
  if (start < n) {
    const std::string_view rest = TrimSpace(text.substr(start));
    if (!rest.empty()) tokens.push_back(rest);
  }

  if (tokens.size() < 2) return false;
  type_ = LowerCopy(tokens[0]);
  name_ = LowerCopy(tokens[1]);
  values_.reserve(tokens.size() - 2);
  for (std::size_t i = 2; i < tokens.size(); ++i) values_.emplace_back(tokens[i]);
  return true;
}

int CompareEntries(const CScriptEntry& a, const CScriptEntry& b) {
  const int byType = CompareNoCase(a.type(), b.type());
  if (byType != 0) return byType;
  return CompareNoCase(a.name(), b.name());
}

// --- script reader ------------------------------------------------------------------

CScript::~CScript() = default;

void CScript::Load(const char* path) {
  entries.clear();
  filesRead.clear();
  foldedFilesRead_.clear();
  sources.clear();
  ReadScriptFile(path, false);
}

bool CScript::AlreadyRequested(std::string_view path) {
  // filesRead is a public field; if someone changed it, fold it afresh.
  if (foldedFilesRead_.size() != filesRead.size()) {
    foldedFilesRead_.clear();
    for (const CountedString& seen : filesRead) foldedFilesRead_.insert(std::string(seen.Lowered().bytes()));
  }
  CountedString requested{UpToNul(path)};
  std::string folded(requested.Lowered().bytes());
  if (!foldedFilesRead_.insert(std::move(folded)).second) return true;
  filesRead.push_back(std::move(requested));
  return false;
}

int CScript::ReadScriptFile(const char* path, bool nested) {
  if (path == nullptr) path = "";
  if (AlreadyRequested(path)) return 1;
  std::string reason;
  std::optional<std::string> first = ReadScriptText(path, &reason);
  sources.push_back(ScriptSource{std::string(UpToNul(path)), zel::files::ResolvePath(UpToNul(path)), -1, 0,
                                 first.has_value(), first ? std::string() : reason});
  if (!first) {
    ShowCannotRead(path, reason);
    return 0;
  }

  // Includes are followed depth first at the point where their statement
  // ends. An explicit stack of open files does that without recursion, so a
  // long chain of includes cannot exhaust the call stack.
  std::vector<FileScan> open;
  open.emplace_back();
  open.back().text = std::move(*first);
  open.back().source = static_cast<std::uint32_t>(sources.size() - 1);

  while (!open.empty()) {
    bool descended = false;
    {
      FileScan& f = open.back();
      const char* t = f.text.data();
      const std::size_t n = f.text.size();
      while (f.pos < n) {
        const std::size_t i = f.pos;
        const unsigned char b = static_cast<unsigned char>(t[i]);
        if (f.inQuotes) {
          // Only the closing quote matters inside quotes.
          const void* quote = std::memchr(t + i, '"', n - i);
          if (quote == nullptr) {
            f.pos = n;
            break;
          }
          f.pos = static_cast<std::size_t>(static_cast<const char*>(quote) - t) + 1;
          f.inQuotes = false;
          continue;
        }
        if (!IsReaderByte(b)) {
          std::size_t j = i + 1;
          while (j < n && !IsReaderByte(static_cast<unsigned char>(t[j]))) ++j;
          if (f.statementStart == FileScan::kNone) {
            const std::size_t v = FirstVisible(t, i, j);
            if (v < j) f.statementStart = v;
          }
          f.prevSlash = false;
          f.pos = j;
          continue;
        }
        if (b == '/') {
          if (f.prevSlash) {
            // A comment from the first slash (i - 1) to the last byte of the
            // line break run after it; it becomes one space, and that last
            // line-break byte stays (unless the run ends the text).
            const std::size_t c = i - 1;
            f.pending.append(t + f.segBegin, c - f.segBegin);
            f.pending.push_back(' ');
            const std::size_t k = FirstLineBreak(t, i + 1, n);
            std::size_t e = n;
            if (k < n) {
              std::size_t r = k;
              while (r + 1 < n && (t[r + 1] == '\r' || t[r + 1] == '\n')) ++r;
              if (r + 1 < n) e = r;
            }
            f.segBegin = e;
            f.prevSlash = false;
            if (f.statementStart == c) f.statementStart = FileScan::kNone;  // the slash began the comment
            // The inserted space changes no state; the scan goes on at e.
            f.pos = e;
            continue;
          }
          f.prevSlash = true;
          if (f.statementStart == FileScan::kNone) f.statementStart = i;
        } else {
          f.prevSlash = false;
          if (b == ';') {
            std::string_view statement;
            if (f.pending.empty()) {
              statement = std::string_view(t + f.segBegin, i - f.segBegin);
            } else {
              f.pending.append(t + f.segBegin, i - f.segBegin);
              statement = f.pending;
            }
            CScriptEntry entry;
            const bool parsed = !statement.empty() && entry.Parse(statement);
            if (parsed) {
              entry.file = f.source;
              entry.line = f.LineAt(f.statementStart != FileScan::kNone ? f.statementStart : i);
            }
            f.statementStart = FileScan::kNone;
            // The name is folded; the source list keeps the path as spelled.
            std::string writtenInclude;
            if (parsed && entry.type() == "include") writtenInclude = SpelledAs(statement, "include", entry.name());
            f.pending.clear();
            f.segBegin = i + 1;
            f.pos = i + 1;
            if (parsed) {
              const bool isInclude = entry.type() == "include";
              // A copy: the table grows while the included file is read.
              std::string includePath = isInclude ? std::string(entry.name()) : std::string();
              entries.push_back(std::move(entry));
              const std::uint32_t includeLine = entries.back().line;
              if (isInclude && !AlreadyRequested(includePath)) {
                std::string why;
                std::optional<std::string> text = ReadScriptText(includePath.c_str(), &why);
                sources.push_back(ScriptSource{std::move(writtenInclude), zel::files::ResolvePath(includePath),
                                               static_cast<std::int32_t>(f.source), includeLine, text.has_value(),
                                               text ? std::string() : why});
                if (!text) {
                  ShowCannotRead(includePath.c_str(), why);
                } else {
                  FileScan child;
                  child.text = std::move(*text);
                  child.source = static_cast<std::uint32_t>(sources.size() - 1);
                  open.push_back(std::move(child));  // invalidates f
                  descended = true;
                }
              }
            }
            if (descended) break;  // f is gone; the child is scanned next
            continue;
          }
        }
        if (b == '"') {
          f.inQuotes = !f.inQuotes;
          if (f.statementStart == FileScan::kNone) f.statementStart = i;
        }
        ++f.pos;
      }
    }
    // Whatever follows the last ';' of a file is not a statement.
    if (!descended) open.pop_back();
  }

  if (!nested) {
    SortEntries(entries);
  }
  return 1;
}

// --- lookup --------------------------------------------------------------------------

const CScriptEntry& CScript::Find(const char* type, const char* name) const {
  const std::string_view typeKey(type != nullptr ? type : "");
  const std::string_view nameKey(name != nullptr ? name : "");
  std::size_t low = 0;
  std::size_t high = entries.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const int order = CompareKey(entries[mid], typeKey, nameKey);
    if (order == 0) return entries[mid];
    if (order < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return defaultEntry;
}
