// The script reader, the statement parser and the definition table.
#include "script/script.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>

#include "platform/files/files.h"

namespace {

constexpr const char* kNoticeCaption = "Cannot read file";

NoticeHook g_noticeHook = nullptr;
void* g_noticeContext = nullptr;

void ShowCannotRead(const char* path) {
  if (g_noticeHook != nullptr) {
    g_noticeHook(g_noticeContext, kNoticeCaption, path);
  } else {
    std::fprintf(stderr, "%s: %s\n", kNoticeCaption, path);
  }
}

// Outside quotes these bytes end the token before them and are offered as
// one-byte tokens themselves (white space among them is then trimmed away).
constexpr bool IsSeparator(unsigned char b) {
  return b <= 0x20 || b >= 0x80 || b == '(' || b == ')' || b == ',' || b == ':';
}

constexpr bool IsTrimmedSpace(unsigned char b) { return b == ' ' || (b >= 0x09 && b <= 0x0D); }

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
};

// The whole file, or nothing when it cannot be opened (a directory counts as
// one that cannot). Counts are signed 32-bit, so a larger file is read as if
// the read had come up short.
std::optional<std::string> ReadScriptText(const char* path) {
  std::optional<std::string> text = zel::files::ReadWholeFile(path);
  if (text && text->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    text->resize(static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
  }
  return text;
}

int CompareKey(const CScriptEntry& entry, std::string_view type, std::string_view name) {
  const int byType = CompareNoCase(entry.type.bytes(), type);
  if (byType != 0) return byType;
  return CompareNoCase(entry.name.bytes(), name);
}

}  // namespace

void SetNoticeHook(NoticeHook hook, void* context) {
  g_noticeHook = hook;
  g_noticeContext = context;
}

// --- statement parser -----------------------------------------------------------

void CScriptEntry::AddToken(std::string_view text, std::size_t begin, std::size_t end, bool quoted) {
  end = std::min(end, text.size());
  if (begin > end) return;
  if (!quoted) {
    while (begin < end && IsTrimmedSpace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && IsTrimmedSpace(static_cast<unsigned char>(text[end - 1]))) --end;
    if (begin == end) return;
  }
  values.emplace_back(text.substr(begin, end - begin));
}

bool CScriptEntry::Parse(const CountedString& text) { return Parse(text.bytes()); }

bool CScriptEntry::Parse(std::string_view text) {
  text = UpToNul(text);
  values.clear();
  const std::size_t n = text.size();
  std::size_t start = 0;
  bool inQuote = false;
  for (std::size_t p = 0; p < n; ++p) {
    const unsigned char b = static_cast<unsigned char>(text[p]);
    if (!inQuote) {
      if (IsSeparator(b)) {
        AddToken(text, start, p, false);
        AddToken(text, p, p + 1, false);
        start = p + 1;
      } else if (b == '"') {
        AddToken(text, start, p, false);
        start = p + 1;
        inQuote = true;
      }
    } else if (b == '\\') {
      // Protects the next byte; both stay in the token. At the very end it
      // protects nothing and the scan simply ends.
      ++p;
    } else if (b == '"') {
      AddToken(text, start, p, true);
      start = p + 1;
      inQuote = false;
    }
  }
  // An unclosed quote ends as an ordinary, trimmed token.
  AddToken(text, start, n, false);

  if (values.size() < 2) {
    values.clear();
    return false;
  }
  type = values[0].Lowered();
  name = values[1].Lowered();
  values.erase(values.begin(), values.begin() + 2);
  return true;
}

int CompareEntries(const CScriptEntry& a, const CScriptEntry& b) {
  const int byType = CompareNoCase(a.type.bytes(), b.type.bytes());
  if (byType != 0) return byType;
  return CompareNoCase(a.name.bytes(), b.name.bytes());
}

// --- script reader ------------------------------------------------------------------

CScript::~CScript() = default;

void CScript::Load(const char* path) {
  entries.clear();
  filesRead.clear();
  foldedFilesRead_.clear();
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
  std::optional<std::string> first = ReadScriptText(path);
  if (!first) {
    ShowCannotRead(path);
    return 0;
  }

  // Includes are followed depth first at the point where their statement
  // ends. An explicit stack of open files does that without recursion, so a
  // long chain of includes cannot exhaust the call stack.
  std::vector<FileScan> open;
  open.emplace_back();
  open.back().text = std::move(*first);

  while (!open.empty()) {
    bool descended = false;
    {
      FileScan& f = open.back();
      const char* t = f.text.data();
      const std::size_t n = f.text.size();
      while (f.pos < n) {
        const std::size_t i = f.pos;
        const unsigned char b = static_cast<unsigned char>(t[i]);
        if (!f.inQuotes) {
          if (b == '/') {
            if (f.prevSlash) {
              // A comment from the first slash (i - 1) to the last byte of the
              // line break run after it; it becomes one space, and that last
              // line-break byte stays (unless the run ends the text).
              const std::size_t c = i - 1;
              f.pending.append(t + f.segBegin, c - f.segBegin);
              f.pending.push_back(' ');
              std::size_t k = i + 1;
              while (k < n && t[k] != '\r' && t[k] != '\n') ++k;
              std::size_t e = n;
              if (k < n) {
                std::size_t r = k;
                while (r + 1 < n && (t[r + 1] == '\r' || t[r + 1] == '\n')) ++r;
                if (r + 1 < n) e = r;
              }
              f.segBegin = e;
              f.prevSlash = false;
              // The inserted space changes no state; the scan goes on at e.
              f.pos = e;
              continue;
            }
            f.prevSlash = true;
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
              const bool parsed = entry.Parse(statement);
              f.pending.clear();
              f.segBegin = i + 1;
              f.pos = i + 1;
              if (parsed) {
                const bool isInclude = entry.type.bytes() == "include";
                // A copy: the table grows while the included file is read.
                CountedString includePath = isInclude ? entry.name : CountedString();
                entries.push_back(std::move(entry));
                if (isInclude && !AlreadyRequested(includePath.bytes())) {
                  std::optional<std::string> text = ReadScriptText(includePath.c_str());
                  if (!text) {
                    ShowCannotRead(includePath.c_str());
                  } else {
                    FileScan child;
                    child.text = std::move(*text);
                    open.push_back(std::move(child));  // invalidates f
                    descended = true;
                  }
                }
              }
              if (descended) break;  // f is gone; the child is scanned next
              continue;
            }
          }
        }
        if (b == '"') f.inQuotes = !f.inQuotes;
        ++f.pos;
      }
    }
    // Whatever follows the last ';' of a file is not a statement.
    if (!descended) open.pop_back();
  }

  if (!nested) {
    std::sort(entries.begin(), entries.end(),
              [](const CScriptEntry& a, const CScriptEntry& b) { return CompareEntries(a, b) < 0; });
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
