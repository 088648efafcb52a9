// Reads arbitrary bytes as a scene script and reads every value form of every
// definition. The input is split at the first "#B#": the part before it is
// the top-level script a.dsc, the part after it is B.dsc, which the first can
// include (as "include b.dsc;" in any case). A folder d.dsc is there to be
// included too. Small inputs are also read by a literal, slow rendering of
// the reading rules, and both readings must agree entry for entry.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "script/script.h"
#include "script/value_forms.h"

using zel::AddToken;
using zel::CMatrix;
using zel::CountedString;
using zel::CountedStringArray;
using zel::CScript;
using zel::CScriptEntry;
using zel::IsNumber;
using zel::ParseFloat;
using zel::ParseInt;
using zel::ScriptValues;
using zel::SetNoticeHook;
using zel::Vec3;
using zel::Vect2;

namespace {

void IgnoreNotice(void*, const char*, const char*) {}

// Opening with "wb" empties the file first, so nothing of a longer earlier input stays behind. An
// empty view may have a null data pointer and skips the write.
void WriteFile(const char* path, std::string_view bytes) {
  FILE* f = std::fopen(path, "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// mkdtemp overwrites the X's in place, so after EnterScratchDir this is the real directory name.
// Being built before the atexit call, the string is still alive when RemoveScratchDir runs.
std::string g_scratch = (std::filesystem::temp_directory_path() / "fuzz-script-XXXXXX").string();

// The relative names work because the process still sits in the scratch directory. rmdir takes
// only empty directories, so the contents go first.
void RemoveScratchDir() {
  ::unlink("a.dsc");
  ::unlink("B.dsc");
  ::rmdir("d.dsc");
  if (::chdir("/") == 0) ::rmdir(g_scratch.c_str());
}

bool EnterScratchDir() {
  if (::mkdtemp(g_scratch.data()) == nullptr || ::chdir(g_scratch.c_str()) != 0) std::abort();
  if (::mkdir("d.dsc", 0700) != 0) std::abort();
  std::atexit(RemoveScratchDir);
  SetNoticeHook(&IgnoreNotice, nullptr);
  return true;
}

// Volatile, so the store at the end of each input keeps the compiler from dropping the value reads
// that feed it.
volatile float g_sink;

// The reading rules carried out literally (the comment really cut out of the
// text, every token through AddToken), to check the one-pass reader against.
// Quadratic, so only for small inputs.
// A definition as the reference reads it: every token its own string.
struct ReferenceEntry {
  std::string type;
  std::string name;
  std::vector<std::string> values;
};

// Splits one statement, without its semicolon, by handing byte ranges to AddToken: "ab,c" gives
// 0-2, 2-3 (the separator itself) and 3-4. The first two tokens become the lowercased type and
// name, the rest stay as values. With fewer than two tokens it returns false and there is no
// entry.
bool ReferenceParse(ReferenceEntry& e, const CountedString& statement) {
  const std::string_view t = statement.text();
  bool inQuote = false;
  std::size_t start = 0;
  for (std::size_t p = 0; p < t.size(); ++p) {
    const unsigned char b = static_cast<unsigned char>(t[p]);
    if (!inQuote) {
      if (b <= 0x20 || b >= 0x80 || b == '(' || b == ')' || b == ',' || b == ':') {
        AddToken(e.values, t, start, p, false);
        AddToken(e.values, t, p, p + 1, false);
        start = p + 1;
      } else if (b == '"') {
        AddToken(e.values, t, start, p, false);
        start = p + 1;
        inQuote = true;
      }
    } else if (b == '\\') {
      // A backslash inside quotes hides the next byte from the scan, so an escaped quote does not
      // end the string. Both bytes stay in the range given to AddToken.
      if (p + 1 >= t.size()) break;
      ++p;
    } else if (b == '"') {
      AddToken(e.values, t, start, p, true);
      start = p + 1;
      inQuote = false;
    }
  }
  // The tail after the last separator. Text of a quote that was never closed also ends up here,
  // passed as unquoted.
  AddToken(e.values, t, start, t.size(), false);
  if (e.values.size() < 2) {
    e.values.clear();
    return false;
  }
  e.type = std::string(CountedString(e.values[0]).Lowered().bytes());
  e.name = std::string(CountedString(e.values[1]).Lowered().bytes());
  e.values.erase(e.values.begin(), e.values.begin() + 2);
  return true;
}

// Appends the definitions of one file to out, depth first: an include entry is followed by the
// included file's entries, then by the rest of the including file. Text after the last semicolon
// makes no entry.
void ReferenceRead(const char* path, std::vector<ReferenceEntry>& out, std::vector<std::string>& seen) {
  const std::string folded(CountedString(path).Lowered().bytes());
  for (const std::string& s : seen) {
    if (CountedString(s.c_str()).Lowered().bytes() == folded) return;
  }
  // Recorded before the file is opened, so a script that includes itself, directly or in a circle,
  // ends here, and a path that cannot be read is still listed.
  seen.emplace_back(path);
  const std::optional<std::string> data = zel::files::ReadWholeFile(path);
  if (!data) return;
  CountedString text{std::string_view(*data)};
  bool inQuotes = false;
  bool prevSlash = false;
  std::int32_t start = 0;
  for (std::int32_t i = 0; i < text.GetLength(); ++i) {
    if (!inQuotes) {
      if (text[i] == '/') {
        if (prevSlash) {
          // c is the first slash, k the end of the comment's line, r the last of the line-end
          // characters that follow. The comment becomes one space, and the last line end is kept
          // only if text follows it: "a//x\r\nb" has c=1, k=4, r=5 and becomes "a \nb". Scanning
          // resumes just after the space.
          const std::int32_t c = i - 1;
          const std::int32_t n = text.GetLength();
          std::int32_t k = c;
          while (k < n && text[k] != '\r' && text[k] != '\n') ++k;
          std::int32_t e = n;
          if (k < n) {
            std::int32_t r = k;
            while (r + 1 < n && (text[r + 1] == '\r' || text[r + 1] == '\n')) ++r;
            if (r + 1 < n) e = r;
          }
          text = text.Left(c) + " " + text.Mid(e);
          prevSlash = false;
          i = c;
          continue;
        }
        prevSlash = true;
      } else {
        prevSlash = false;
        if (text[i] == ';') {
          ReferenceEntry entry;
          if (ReferenceParse(entry, text.Mid(start, i - start))) {
            // Copied out before the move below, which leaves entry's strings unspecified.
            const std::string include = entry.type == "include" ? entry.name : std::string();
            const bool isInclude = entry.type == "include";
            out.push_back(std::move(entry));
            if (isInclude) ReferenceRead(include.c_str(), out, seen);
          }
          start = i + 1;
        }
      }
    }
    // Every quote mark flips the state here, even one after a backslash, whereas ReferenceParse
    // steps over an escaped one.
    if (text[i] == '"') inQuotes = !inQuotes;
  }
}

bool SameEntry(const ReferenceEntry& a, const CScriptEntry& b) {
  const ScriptValues values = b.Values();
  if (a.type != b.type() || a.name != b.name() || a.values.size() != values.size()) return false;
  for (std::size_t i = 0; i < a.values.size(); ++i) {
    if (a.values[i] != values[i]) return false;
  }
  return true;
}

}  // namespace

// Checks two readings of the same files: small inputs against the reference, in reading order,
// then all inputs through Load, whose table must be sorted and searchable.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Runs once per process, and before the first WriteFile, whose relative names depend on the
  // directory change.
  static const bool entered = EnterScratchDir();
  (void)entered;

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find("#B#");
  // Without a separator split is npos, so a.dsc gets the whole input and B.dsc is emptied. For
  // "x;#B#y;" split is 2, giving "x;" and, from offset 5, "y;".
  WriteFile("a.dsc", input.substr(0, split));
  WriteFile("B.dsc", split == std::string_view::npos ? std::string_view() : input.substr(split + 3));

  if (size <= 4096) {
    CScript inOrder;
    inOrder.ReadScriptFile("a.dsc", true);
    std::vector<ReferenceEntry> expected;
    std::vector<std::string> seen;
    ReferenceRead("a.dsc", expected, seen);
    if (expected.size() != inOrder.entries.size()) std::abort();
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (!SameEntry(expected[i], inOrder.entries[i])) std::abort();
    }
    // The files must match too, in order and in the spelling first used, including those that gave
    // no entries.
    if (seen.size() != inOrder.filesRead.size()) std::abort();
    for (std::size_t i = 0; i < seen.size(); ++i) {
      if (seen[i] != inOrder.filesRead[i].bytes()) std::abort();
    }
  }

  CScript script;
  script.Load("a.dsc");

  // Never checked; it only makes every result count as used.
  float total = 0.0f;
  for (const CScriptEntry& entry : script.entries) {
    const std::string typeText(entry.type());
    const std::string nameText(entry.name());
    const char* type = typeText.c_str();
    const char* name = nameText.c_str();
    const CScriptEntry& found = script.Find(type, name);
    // Compared by content, not address, since equal definitions may stand in the table more than
    // once.
    if (CompareEntries(found, entry) != 0) std::abort();  // whatever is in the table is found

    total += static_cast<float>(entry.GetString("default").GetLength());
    total += static_cast<float>(entry.GetInt(0) & 0xFF);
    CountedStringArray list;
    entry.GetList(list);
    total += static_cast<float>(list.size());
    const Vect2 point = entry.GetVect2();
    total += static_cast<float>((point.x ^ point.y) & 0xFF);
    std::vector<Vect2> points;
    entry.GetVect2List(points);
    total += static_cast<float>(points.size());
    float fov = 0.0f;
    float second = 0.0f;
    CMatrix matrix;
    entry.GetCamera(fov, second, matrix);
    total += fov + second + matrix.m[3][3];
    std::vector<Vec3> corners;
    // Asked for each name whatever the entry's type; no corners at all also passes the check for
    // groups of four.
    script.GetRect3(name, corners);
    if (corners.size() % 4 != 0) std::abort();
    total += static_cast<float>(corners.size());
    total += static_cast<float>(script.GetConstString(name).GetLength());
    for (const std::string_view value : entry.Values()) {
      total += static_cast<float>(ParseInt(value) & 1) + (IsNumber(value) ? 1.0f : 0.0f);
      // Times zero, so a finite value is parsed without changing the sum.
      total += ParseFloat(value) * 0.0f;
    }
  }
  // Equal neighbours are allowed, and a table of fewer than two entries passes.
  for (std::size_t i = 1; i < script.entries.size(); ++i) {
    if (CompareEntries(script.entries[i - 1], script.entries[i]) > 0) std::abort();  // sorted
  }
  g_sink = total;
  return 0;
}
