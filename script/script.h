// Scene scripts: reading .dsc files (comments, quotes, statements, include)
// into one sorted table of typed, named definitions, the lookup into it, and
// the value forms read from a definition.
//
// Lookups never fail: a missing definition is answered with an empty one and
// each value form applies its default.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/gy/gy_types.h"
#include "script/counted_string.h"
#include "script/value_forms.h"

namespace zel {

// The value tokens of one definition, in order, as views into the text it
// was read from, which the list keeps alive.
class ScriptValues {
 public:
  std::size_t size() const { return tokens_.size(); }
  bool empty() const { return tokens_.empty(); }
  // The token at `i`; an empty text past the end.
  std::string_view operator[](std::size_t i) const { return i < tokens_.size() ? tokens_[i] : std::string_view(); }
  std::vector<std::string_view>::const_iterator begin() const { return tokens_.begin(); }
  std::vector<std::string_view>::const_iterator end() const { return tokens_.end(); }

 private:
  friend class CScriptEntry;
  std::shared_ptr<const char> text_;
  std::vector<std::string_view> tokens_;
};

// One definition: a type keyword, a name and the value tokens after them.
// A small record: where in the text it was read from (a whole file, shared
// by every definition of that file and by copies of the script) its type,
// name and value text are. The values are cut into tokens when read.
// One cache line, so a lookup's probe into the table touches one line.
class alignas(64) CScriptEntry {
 public:
  // The first token, ASCII-lowercased.
  std::string_view type() const { return Span(typeAt_, typeLength_); }
  // The second token, ASCII-lowercased.
  std::string_view name() const { return Span(nameAt_, nameLength_); }
  // Every further token as written; "(", ")", "," and ":" are tokens too.
  ScriptValues Values() const;

  // Where the statement was written: an index into CScript::sources and the
  // line of its first token (from 1; 0 for an entry no file gave).
  std::uint32_t file = 0;
  std::uint32_t line = 0;

  // Cuts one statement (without its ';') into tokens; the text ends at its
  // first NUL. False, leaving an empty definition, when it has fewer than two tokens.
  bool Parse(const CountedString& text);
  bool Parse(std::string_view text);
  bool Parse(const char* text) { return Parse(std::string_view(text ? text : "")); }

  // --- value forms; the first value is never read ---------------------------
  // The second value, or a copy of `defaultText` when there are fewer than two values.
  CountedString GetString(const char* defaultText) const;
  // ParseInt(second value), or `defaultValue` when there are fewer than two values.
  std::int32_t GetInt(std::int32_t defaultValue) const;
  // Values 1, 3, 5, ...
  void GetList(CountedStringArray& out) const;
  // The first "(" x "," y ")" group from the third value on; (0, 0) without a complete one.
  Vect2 GetVect2() const;
  // Every such group, in order; an incomplete last group is left out.
  void GetVect2List(std::vector<Vect2>& out) const;
  // Field of view, second value and the camera matrix (three rows with 0 as
  // fourth element, a fourth row with 1). A definition shorter than its
  // pattern (or a missing one) gives 0.9, 1.0 and the identity.
  void GetCamera(float& fov, float& second, CMatrix& matrix) const;
  // Sound definition: file, loop flag, volume and pan (room/sprite_reader.cpp).
  void GetSound(CountedString& file, bool& loop, std::int32_t& volume, std::int32_t& pan) const;

 private:
  friend class CScript;  // the reader fills the record in place
  friend class ScriptReader;
  // Keeps the statement at text[at, at + length), which holds no NUL, and
  // folds its type and name there (`writable` is the same bytes). With
  // `includeWritten`, an include's path as the statement spells it is put
  // there first.
  bool Read(std::shared_ptr<const char> text, char* writable, std::size_t at, std::size_t length,
            std::string* includeWritten);
  std::string_view Span(std::uint32_t at, std::uint32_t length) const {
    return text_ ? std::string_view(text_.get() + at, length) : std::string_view();
  }

  // The bytes of the text read from, sharing the ownership of the buffer
  // that holds them (which never moves); null for an empty definition.
  std::shared_ptr<const char> text_;
  // The first sixteen bytes of type, a NUL and name, as two big-endian
  // integers: comparing them as integers orders as the table does, so a
  // lookup reads the text only when these tie. Set when the table is sorted;
  // zeros before that (and for an empty definition), when a lookup reads the text.
  std::uint64_t keyHigh_ = 0;
  std::uint64_t keyLow_ = 0;
  std::uint32_t typeAt_ = 0;  // offsets from text_ (a text's size fits: counts are 32-bit)
  std::uint32_t typeLength_ = 0;
  std::uint32_t nameAt_ = 0;
  std::uint32_t nameLength_ = 0;
  std::uint32_t valuesAt_ = 0;  // the text after the name, up to the statement's end
  std::uint32_t valuesLength_ = 0;
};

// The statement rule for one token, spelled out: text[begin, end) is appended
// to `tokens`; an unquoted token is trimmed of white space and dropped when
// empty, a quoted one is kept even when empty.
void AddToken(std::vector<std::string>& tokens, std::string_view text, std::size_t begin, std::size_t end, bool quoted);

using CScriptEntryArray = std::vector<CScriptEntry>;

// A script file the reader opened or tried to open, and how it was reached.
struct ScriptSource {
  std::string written;             // the path as the including statement (or the caller) spelled it
  std::string resolved;            // the path the file system answered for it
  std::int32_t includedFrom = -1;  // index of the including file in CScript::sources; -1 at the top
  std::uint32_t includeLine = 0;   // line of the include statement in that file
  bool read = false;               // false when it could not be opened
  std::string whyNotRead;          // the reason when it could not ("no such file", ...)
};

// Order of the table: types compared ignoring ASCII case, then names the same
// way (unsigned bytes, a prefix first). Negative, zero or positive.
int CompareEntries(const CScriptEntry& a, const CScriptEntry& b);

// The one place where the reader tells the outside something: a script file
// that cannot be read. The call holds the load until it returns. Without a
// hook (the default) "Cannot read file: PATH" goes to stderr.
using NoticeHook = void (*)(void* context, const char* caption, const char* path);
void SetNoticeHook(NoticeHook hook, void* context);
// The hook and context set now, so a caller can put them back after a quiet read.
NoticeHook CurrentNoticeHook(void** context);

class CScript {
 public:
  CScript() = default;
  virtual ~CScript();
  // Declared because the destructor is: a room moves its script rather than copy it.
  CScript(const CScript&) = default;
  CScript& operator=(const CScript&) = default;
  CScript(CScript&&) noexcept = default;
  CScript& operator=(CScript&&) noexcept = default;

  // Empties the table and the file list, then reads `path` and everything it
  // includes, and sorts the table.
  void Load(const char* path);
  // 1 when the file was read now or already since the last Load, 0 when it
  // cannot be opened (after the notice). nested = true leaves the table unsorted.
  int ReadScriptFile(const char* path, bool nested);

  // The definition (type, name), compared ignoring case; `defaultEntry` when
  // there is none. Bisection over the sorted table.
  const CScriptEntry& Find(const char* type, const char* name) const;
  // Find("const", name).GetString("").
  CountedString GetConstString(const char* name) const;
  // Find("rect3", name): groups of twelve numbers in parentheses, four corners each.
  void GetRect3(const char* name, std::vector<Vec3>& out) const;

  CScriptEntryArray entries;     // sorted once the top-level read ends
  CScriptEntry defaultEntry;     // always empty
  CountedStringArray filesRead;  // every path asked for since the last Load, as spelled
  // Every file opened (or not) since the last Load, in the order first asked
  // for; an entry's `file` indexes this.
  std::vector<ScriptSource> sources;

 private:
  friend class ScriptReader;  // the reader of one file and its includes (script.cpp)
  // Folded copies of filesRead, so the once-per-load test stays constant time.
  bool AlreadyRequested(std::string_view path);
  // Sorts the table into its order and gives each record its prefix key.
  static void SortEntries(CScriptEntryArray& entries);
  std::unordered_set<std::string> foldedFilesRead_;
};

}  // namespace zel
