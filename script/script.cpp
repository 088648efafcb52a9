// The script reader, the statement parser and the definition table.
#include "script/script.h"
#include "platform/log/log.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "script/byte_search.h"
#include "script/token_cursor.h"

namespace zel {

static_assert(sizeof(CScriptEntry) == 64, "a definition record is one cache line");

namespace {

using zel::script::TrimSpace;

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

// ASCII letters A-Z lowered in place.
void FoldInPlace(char* bytes, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] >= 'A' && bytes[i] <= 'Z') bytes[i] = static_cast<char>(bytes[i] + ('a' - 'A'));
  }
}

// Bytes the reader must look at outside quotes; all others only clear the
// previous-slash flag. The run between them is skipped with FirstOf. A NUL
// is noted, as the statement ends at its first one.
constexpr std::array<bool, 256> kReaderByte = [] {
  std::array<bool, 256> table{};
  table['/'] = table[';'] = table['"'] = table[0] = true;
  return table;
}();
bool IsReaderByte(unsigned char b) { return kReaderByte[b]; }

// Room for statements with a comment cut out, taken a block at a time.
constexpr std::size_t kAssembledBlock = 64 * 1024;

// One file being scanned. Its text is kept whole for the definitions read
// from it, which point into it. A statement is read where it stands between
// statement ends; only one with a comment inside it (after its first token)
// is assembled in `assembled`, with the comment replaced by one space, and
// kept there. So reading stays one pass over the file.
struct FileScan {
  std::shared_ptr<std::string> text;
  std::size_t pos = 0;       // next byte to examine
  std::size_t segBegin = 0;  // first statement byte not yet taken into `assembled`
  // Definitions point into this buffer, so it never grows past its capacity
  // (which would move it): a full one is left to them and a new one begun.
  std::shared_ptr<std::vector<char>> assembled;
  bool assembling = false;                           // the current statement's first bytes are in `assembled`
  std::size_t nulAt = static_cast<std::size_t>(-1);  // its first NUL outside comments, if any
  std::size_t assembledAt = 0;                       // where in `assembled` it begins
  bool inQuotes = false;
  bool prevSlash = false;
  // Lines are counted lazily, only up to each statement's first token, so
  // the count adds one memchr pass and nothing per plain byte.
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t statementStart = kNone;  // first token byte of the statement being read
  std::size_t lineCursor = 0;          // bytes before this are counted in `line`
  std::uint32_t line = 1;
  std::uint32_t source = 0;  // index in CScript::sources

  // Starts assembling the current statement.
  void BeginAssembly() {
    assembledAt = assembled ? assembled->size() : 0;
    assembling = true;
  }
  // Appends to the statement being assembled, moving what it has so far
  // into a new buffer when this one is full.
  void Assemble(const char* bytes, std::size_t count) {
    if (!assembled || assembled->size() + count > assembled->capacity()) {
      const std::size_t partial = assembled ? assembled->size() - assembledAt : 0;
      auto next = std::make_shared<std::vector<char>>();
      next->reserve(std::max(kAssembledBlock, 2 * (partial + count)));
      if (partial != 0) {
        next->insert(next->end(), assembled->begin() + static_cast<std::ptrdiff_t>(assembledAt), assembled->end());
        assembled->resize(assembledAt);
      }
      assembled = std::move(next);
      assembledAt = 0;
    }
    assembled->insert(assembled->end(), bytes, bytes + count);
  }

  std::uint32_t LineAt(std::size_t offset) {
    const char* t = text->data();
    offset = std::min(offset, text->size());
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

// A definition with its comment takes some 60 to 100 bytes of script.
constexpr std::size_t kBytesPerDefinition = 64;

// True when t[from, to) is only white space, which makes no token.
bool OnlySpace(const char* t, std::size_t from, std::size_t to) {
  for (; from < to; ++from) {
    if (!zel::script::IsTrimmedSpace(static_cast<unsigned char>(t[from]))) return false;
  }
  return true;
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

// The folded prefix key of (type, name): the first sixteen bytes of type, a
// NUL and name, ASCII letters lowered, zeros past the end, read big-endian.
// Neither text holds a NUL, so the NUL after the type orders a shorter type
// first and equal types by their names, just as comparing them in turn does.
struct PrefixKey {
  static constexpr std::size_t kBytes = 16;
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  // Whether type, NUL and name together fit in the key, so equal keys that
  // both fit mean equal texts.
  static bool Holds(std::size_t typeLength, std::size_t nameLength) {
    return typeLength < kBytes && nameLength < kBytes - typeLength;
  }
};

std::uint64_t BigEndian(const unsigned char* bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i) value = (value << 8) | bytes[i];
  return value;
}

PrefixKey KeyOf(std::string_view type, std::string_view name) {
  std::array<unsigned char, PrefixKey::kBytes> bytes{};
  const std::size_t typeBytes = std::min(type.size(), bytes.size());
  std::memcpy(bytes.data(), type.data(), typeBytes);
  if (type.size() + 1 < bytes.size()) {
    const std::size_t at = type.size() + 1;
    std::memcpy(bytes.data() + at, name.data(), std::min(name.size(), bytes.size() - at));
  }
  for (unsigned char& c : bytes) {
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + ('a' - 'A'));
  }
  return PrefixKey{BigEndian(bytes.data()), BigEndian(bytes.data() + 8)};
}

int CompareKey(const CScriptEntry& entry, std::string_view type, std::string_view name) {
  const int byType = CompareNoCase(entry.type(), type);
  if (byType != 0) return byType;
  return CompareNoCase(entry.name(), name);
}

// The first CR or LF in t[from, n), or n.
std::size_t FirstLineBreak(const char* t, std::size_t from, std::size_t n) {
  return from >= n ? n : zel::script::FirstOf(t, from, n, '\n', '\r', '\n', '\r');
}

// Sorting the table: the sort runs over small keys (the first eight folded
// bytes of the type and sixteen of the name, big-endian, so integer order is
// byte order) and falls back to the full comparison only on a tie of a
// longer text; the records are then moved once into place.
struct SortKey {
  std::uint64_t type;
  std::uint64_t name;
  std::uint64_t nameRest;  // name bytes 8 to 15
  bool typeFits;           // the whole (NUL-cut) type is in `type`
  bool nameFits;           // the whole name is in `name` and `nameRest`
  std::uint32_t index;
};

// Folded bytes [from, from + 8) of `text`, zeros past its end.
std::uint64_t FoldedBytes(std::string_view text, std::size_t from) {
  std::uint64_t key = 0;
  for (std::size_t i = from; i < from + 8; ++i) {
    unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + ('a' - 'A'));
    key = (key << 8) | c;
  }
  return key;
}

}  // namespace

// Each record's prefix key is filled here, in the pass that reads its type and
// name for the sort anyway, rather than while reading, which stays lean.
void CScript::SortEntries(CScriptEntryArray& entries) {
  std::vector<SortKey> keys(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    SortKey& k = keys[i];
    const std::string_view type = UpToNul(entries[i].type());
    const std::string_view name = UpToNul(entries[i].name());
    k.type = FoldedBytes(type, 0);
    k.typeFits = type.size() <= 8;
    k.name = FoldedBytes(name, 0);
    k.nameRest = name.size() > 8 ? FoldedBytes(name, 8) : 0;
    k.nameFits = name.size() <= 16;
    k.index = static_cast<std::uint32_t>(i);
    const PrefixKey key = KeyOf(type, name);
    entries[i].keyHigh_ = key.high;
    entries[i].keyLow_ = key.low;
  }
  std::sort(keys.begin(), keys.end(), [&entries](const SortKey& a, const SortKey& b) {
    if (a.type != b.type) return a.type < b.type;
    if (!(a.typeFits && b.typeFits)) {
      const int byType = CompareNoCase(entries[a.index].type(), entries[b.index].type());
      if (byType != 0) return byType < 0;
    }
    if (a.name != b.name) return a.name < b.name;
    if (a.nameRest != b.nameRest) return a.nameRest < b.nameRest;
    if (a.nameFits && b.nameFits) return false;
    return CompareNoCase(entries[a.index].name(), entries[b.index].name()) < 0;
  });
  CScriptEntryArray sorted;
  sorted.reserve(entries.size());
  for (const SortKey& k : keys) sorted.push_back(std::move(entries[k.index]));
  entries = std::move(sorted);
}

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
  if (!text_) return out;
  out.text_ = text_;
  zel::script::TokenCursor cursor(std::string_view(text_.get() + valuesAt_, valuesLength_));
  std::string_view token;
  while (cursor.Next(token)) out.tokens_.push_back(token);
  return out;
}

bool CScriptEntry::Read(std::shared_ptr<const char> text, char* writable, std::size_t at, std::size_t length,
                        std::string* includeWritten) {
  text_.reset();
  keyHigh_ = keyLow_ = 0;
  typeAt_ = typeLength_ = nameAt_ = nameLength_ = valuesAt_ = valuesLength_ = 0;
  const std::string_view statement(writable + at, length);
  zel::script::TokenCursor cursor(statement);
  std::string_view type;
  std::string_view name;
  if (!cursor.Next(type) || !cursor.Next(name)) return false;
  // The path as written, before the name is folded where it stands.
  if (includeWritten != nullptr && CompareNoCase(type, "include") == 0) {
    std::string folded(name);
    FoldInPlace(folded.data(), folded.size());
    *includeWritten = SpelledAs(statement, "include", folded);
  }
  char* base = writable;
  FoldInPlace(base + (type.data() - base), type.size());
  FoldInPlace(base + (name.data() - base), name.size());
  text_ = std::move(text);
  typeAt_ = static_cast<std::uint32_t>(type.data() - base);
  typeLength_ = static_cast<std::uint32_t>(type.size());
  nameAt_ = static_cast<std::uint32_t>(name.data() - base);
  nameLength_ = static_cast<std::uint32_t>(name.size());
  valuesAt_ = static_cast<std::uint32_t>(at + cursor.position());
  valuesLength_ = static_cast<std::uint32_t>(length - cursor.position());
  return true;
}

bool CScriptEntry::Parse(const CountedString& text) { return Parse(text.bytes()); }

bool CScriptEntry::Parse(std::string_view text) {
  auto own = std::make_shared<std::string>(UpToNul(text));
  char* bytes = own->data();
  const std::size_t size = own->size();
  return Read(std::shared_ptr<const char>(std::move(own), bytes), bytes, 0, size, nullptr);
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

// Reading one top-level file and its includes, in three phases: the scan
// of a file's bytes (quotes, comments, NULs), the statement its ';' ends,
// and the include that statement may open. Includes are followed depth first
// at the point where their statement ends; an explicit stack of open files
// does that without recursion, so a long chain of includes cannot exhaust
// the call stack.
class ScriptReader {
 public:
  explicit ScriptReader(CScript& script) : script_(script) {}

  void Run(std::string text, std::uint32_t source) {
    ExpectDefinitions(text.size());
    open_.emplace_back();
    open_.back().text = std::make_shared<std::string>(std::move(text));
    open_.back().source = source;
    while (!open_.empty()) {
      // Whatever follows the last ';' of a file is not a statement.
      if (!ScanUntilInclude(open_.back())) open_.pop_back();
    }
    CScriptEntryArray& entries = script_.entries;
    if (entries.capacity() / 2 > entries.size()) entries.shrink_to_fit();
  }

 private:
  // Room for the definitions a text of this size usually holds, so the table
  // is not moved again and again while it grows; what is left over is given
  // back at the end.
  void ExpectDefinitions(std::size_t bytes) {
    CScriptEntryArray& entries = script_.entries;
    const std::size_t wanted = entries.size() + bytes / kBytesPerDefinition;
    if (entries.capacity() < wanted) entries.reserve(std::max(wanted, 2 * entries.capacity()));
  }

  // --- scan ---
  // Scans `f` from where it stopped; true when an include was opened (pushed
  // on the stack, which invalidates `f`), false at the file's end.
  bool ScanUntilInclude(FileScan& f) {
    // The text stays where it is while the scan moves between files.
    const char* t = f.text->data();
    const std::size_t n = f.text->size();
    while (f.pos < n) {
      const std::size_t i = f.pos;
      const unsigned char b = static_cast<unsigned char>(t[i]);
      if (f.inQuotes) {
        if (!SkipQuoted(f, t, n)) return false;
        continue;
      }
      if (b == '\0') {
        if (f.nulAt == FileScan::kNone) f.nulAt = i;
        f.prevSlash = false;
        ++f.pos;
        continue;
      }
      if (!IsReaderByte(b)) {
        const std::size_t j = zel::script::FirstOf(t, i + 1, n, '/', ';', '"', '\0');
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
          SkipComment(f, t, n, i);
          continue;
        }
        f.prevSlash = true;
        if (f.statementStart == FileScan::kNone) f.statementStart = i;
      } else {
        f.prevSlash = false;
        if (b == ';') {
          if (EndStatement(f, i)) return true;
          continue;
        }
      }
      if (b == '"') {
        f.inQuotes = !f.inQuotes;
        if (f.statementStart == FileScan::kNone) f.statementStart = i;
      }
      ++f.pos;
    }
    return false;
  }

  // Inside quotes only the closing quote matters (and the first NUL). False
  // when the file ends inside them.
  static bool SkipQuoted(FileScan& f, const char* t, std::size_t n) {
    std::size_t quote = f.pos;
    if (f.nulAt == FileScan::kNone) {
      quote = zel::script::FirstOf(t, quote, n, '"', '\0', '"', '\0');
      if (quote < n && t[quote] == '\0') {
        f.nulAt = quote;
        ++quote;
      }
    }
    if (quote >= n || t[quote] != '"') {
      const void* found = std::memchr(t + quote, '"', n - std::min(quote, n));
      if (found == nullptr) {
        f.pos = n;
        return false;
      }
      quote = static_cast<std::size_t>(static_cast<const char*>(found) - t);
    }
    f.pos = quote + 1;
    f.inQuotes = false;
    return true;
  }

  // A comment from the first slash (i - 1) to the last byte of the line
  // break run after it; it becomes one space, and that last line-break byte
  // stays (unless the run ends the text).
  static void SkipComment(FileScan& f, const char* t, std::size_t n, std::size_t i) {
    const std::size_t c = i - 1;
    if (f.assembling || !OnlySpace(t, f.segBegin, c)) {
      if (!f.assembling) f.BeginAssembly();
      f.Assemble(t + f.segBegin, c - f.segBegin);
      f.Assemble(" ", 1);
    }
    // Otherwise only white space came before the comment, and the
    // statement's tokens are those after it: nothing is assembled.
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
  }

  // --- statement ---
  // The statement the ';' at `i` ends, where it stands or assembled; it ends
  // at its first NUL. True when it opened an include.
  bool EndStatement(FileScan& f, std::size_t i) {
    const char* t = f.text->data();
    char* bytes = f.text->data();
    std::size_t at = f.segBegin;
    std::size_t length = f.nulAt >= at && f.nulAt < i ? f.nulAt - at : i - at;
    if (f.assembling) {
      f.Assemble(t + f.segBegin, i - f.segBegin);
      bytes = f.assembled->data();
      at = f.assembledAt;
      length = UpToNul(std::string_view(bytes + at, f.assembled->size() - at)).size();
    }
    f.nulAt = FileScan::kNone;
    CScriptEntry entry;
    // The name is folded; the source list keeps the path as spelled.
    std::string writtenInclude;
    const bool parsed = length != 0 && entry.Read(f.assembling ? std::shared_ptr<const char>(f.assembled, bytes)
                                                               : std::shared_ptr<const char>(f.text, bytes),
                                                  bytes, at, length, &writtenInclude);
    if (parsed) {
      entry.file = f.source;
      entry.line = f.LineAt(f.statementStart != FileScan::kNone ? f.statementStart : i);
    } else if (f.assembling) {
      f.assembled->resize(f.assembledAt);  // nothing refers to it
    }
    f.assembling = false;
    f.statementStart = FileScan::kNone;
    f.segBegin = i + 1;
    f.pos = i + 1;
    if (!parsed) return false;
    const bool isInclude = entry.type() == "include";
    // A copy: the table grows while the included file is read.
    std::string includePath = isInclude ? std::string(entry.name()) : std::string();
    script_.entries.push_back(std::move(entry));
    if (!isInclude) return false;
    return OpenInclude(f, includePath, std::move(writtenInclude), script_.entries.back().line);
  }

  // --- include ---
  // Opens the file an include statement names, once per load; true when it
  // was read and its scan comes next.
  bool OpenInclude(const FileScan& from, const std::string& path, std::string written, std::uint32_t line) {
    if (script_.AlreadyRequested(path)) return false;
    std::string why;
    std::optional<std::string> text = ReadScriptText(path.c_str(), &why);
    script_.sources.push_back(ScriptSource{std::move(written), zel::files::ResolvePath(path),
                                           static_cast<std::int32_t>(from.source), line, text.has_value(),
                                           text ? std::string() : why});
    if (!text) {
      ShowCannotRead(path.c_str(), why);
      return false;
    }
    FileScan child;
    ExpectDefinitions(text->size());
    child.text = std::make_shared<std::string>(std::move(*text));
    child.source = static_cast<std::uint32_t>(script_.sources.size() - 1);
    open_.push_back(std::move(child));  // invalidates `from`
    return true;
  }

  CScript& script_;
  std::vector<FileScan> open_;
};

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
  ScriptReader(*this).Run(std::move(*first), static_cast<std::uint32_t>(sources.size() - 1));
  if (!nested) SortEntries(entries);
  return 1;
}

// --- lookup --------------------------------------------------------------------------

const CScriptEntry& CScript::Find(const char* type, const char* name) const {
  const std::string_view typeKey(type != nullptr ? type : "");
  const std::string_view nameKey(name != nullptr ? name : "");
  const PrefixKey key = KeyOf(typeKey, nameKey);
  const bool keyHoldsAll = PrefixKey::Holds(typeKey.size(), nameKey.size());
  std::size_t low = 0;
  std::size_t high = entries.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    const CScriptEntry& entry = entries[mid];
    // The same order as CompareKey; the text is read only for a record
    // without a key or on a tie of keys that do not hold both whole texts.
    int order = 0;
    const bool keyless = (entry.keyHigh_ | entry.keyLow_) == 0;
    if (!keyless && entry.keyHigh_ != key.high) {
      order = entry.keyHigh_ < key.high ? -1 : 1;
    } else if (!keyless && entry.keyLow_ != key.low) {
      order = entry.keyLow_ < key.low ? -1 : 1;
    } else if (keyless || !keyHoldsAll || !PrefixKey::Holds(entry.typeLength_, entry.nameLength_)) {
      order = CompareKey(entry, typeKey, nameKey);
    }
    if (order == 0) return entries[mid];
    if (order < 0) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return defaultEntry;
}

}  // namespace zel
