// The room checker: walks the definitions the way the loader reads them and
// says, at the definition's file and line, whatever the loader would have
// forgiven silently.
#include "room/room_check.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "platform/log/log.h"
#include "room/area_overlaps.h"
#include "room/decoder_reason.h"
#include "room/definition_schema.h"
#include "room/follow_on_problems.h"
#include "room/lobby_size.h"
#include "room/room_reading.h"
#include "room/room_rules.h"
#include "room/runaway_quote.h"

namespace zel::room {
namespace {

// Index keys and probes both go through this: the views in byName_ are folded and compared byte
// for byte, so a name looked up there unfolded would miss its entry.
std::string Folded(std::string_view text) { return std::string(CountedString(text).Lowered().text()); }

bool IsSeparatorToken(std::string_view t) { return t == "(" || t == ")" || t == "," || t == ":"; }

// A number the readers take whole, nothing after it: their own rules, asked
// how far they read.
bool IsDecimal(std::string_view text) {
  // Stays 0 when nothing numeric is read. Without the `used != 0` test an empty text would pass,
  // since 0 characters read equals its size of 0; a text with letters after its digits fails
  // because `used` stops short of the end.
  std::size_t used = 0;
  (void)ParseDecimal(text, &used);
  return used != 0 && used == text.size();
}

bool IsDecimalNumber(std::string_view text) {
  // Same test as IsDecimal, but by the reader that takes fractions; CheckPanel uses it because
  // panel corners need not be whole numbers.
  std::size_t used = 0;
  (void)ParseDecimalDouble(text, &used);
  return used != 0 && used == text.size();
}

// Edit distance ignoring ASCII case, for "did you mean"; `limit` or more once
// it is sure to reach it (the search for the nearest name needs no more).
char FoldedByte(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c; }
// Levenshtein distance kept in one row: after round i, row[j] is the cost of turning the first i
// characters of `a` into the first j of `b`. "lop" against "loop" gives 1, one insertion. A result
// below `limit` is exact; one at or above it only says "too far", so callers must compare with `<`
// and not use the number.
std::size_t Distance(std::string_view a, std::string_view b,
                     std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  thread_local std::vector<std::size_t> row;  // kept: a search compares thousands of names
  row.resize(b.size() + 1);
  // Also resets what the previous call left in the kept row. Reaching j characters from an empty
  // prefix takes j insertions.
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // The value up and to the left, saved because row[j - 1] has been overwritten with this
    // round's value by the time row[j] needs it.
    std::size_t diagonal = row[0];
    row[0] = i;
    std::size_t rowMin = row[0];
    const char ca = FoldedByte(a[i - 1]);
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      const bool same = ca == FoldedByte(b[j - 1]);
      // The cheapest of dropping a character of `a`, adding one of `b`, or pairing the two, which
      // is free when they match but for case. row[j] still holds the previous round's value on the
      // right-hand side.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
      rowMin = std::min(rowMin, row[j]);
    }
    // A row's minimum never drops from one round to the next, so once it reaches the limit the
    // final cell cannot be below it.
    if (rowMin >= limit) return limit;
  }
  return row[b.size()];
}

// The local casino's data, in the casino's root (the working directory).
constexpr const char* kCasinoDataFile = "data/casino.txt";

// The words that can open a definition. CheckStatementsRunTogether looks for one of them inside
// another definition's values, so a type word absent from this list would not be recognised there.
constexpr const char* kTypeWords[] = {"const", "vect2", "sprite", "sound", "camera", "jackpot", "rect3", "include"};

using Rect = Area;
bool Overlap(const Rect& a, const Rect& b) { return AreasOverlap(a, b); }

// Holds the whole state of one check: the entries marked as used, the diagnostics, and the causes
// that explain others. It keeps references, entry addresses and string views into the room's
// script, so the room must outlive it and its entries must not move. Use it for one Run, because
// that moves the result out.
class Checker {
 public:
  explicit Checker(const Room& room) : room_(room), script_(room.script) {
    // One flag for each entry, at the entry's index. Whatever is still false when CheckUnused runs
    // is a candidate for an "unused" warning.
    used_.assign(script_.entries.size(), false);
    // Names are folded in the table already; views into it, sorted once.
    byName_.reserve(script_.entries.size());
    for (std::size_t i = 0; i < script_.entries.size(); ++i) byName_.emplace_back(script_.entries[i].name(), i);
    // Pairs sort by name and then by index, so entries sharing a name stay in table order, which
    // WithName promises its callers.
    std::sort(byName_.begin(), byName_.end());
  }

  // The order matters. Run-together statements are found before anything calls Items or
  // CheckPoints, which cut off or skip such entries. Duplicates come before CheckUnused, which
  // passes over them, and tables before seats, which look up the ids and areas collected there.
  // CheckUnused comes after the checks that mark entries as used.
  RoomCheck Run() {
    CheckSources();
    CheckDefinesBackground();
    CheckRunawayQuotes();
    CheckStatementsRunTogether();
    CheckDuplicates();
    // The loader asks for these by fixed name and no other definition needs to mention them, so
    // they count as used from the start. Mark ignores the ones the script does not define.
    for (const TopLevelName& known : TopLevelNames()) {
      Mark(script_.Find(std::string(known.type).c_str(), std::string(known.name).c_str()));
    }
    CheckGames();
    CheckTables();
    CheckSeats();
    CheckCharacters();
    CheckNavigators();
    CheckAnimations();
    CheckJackpots();
    CheckDialogLayouts();
    CheckTopLevelPictures();
    CheckTopLevelSounds();
    CheckCasinoData();
    CheckUnused();
    // Has to follow the last Push and precede the folding: causes refer to diagnostics by index,
    // and sorting is what renumbers them.
    SortByPlace();
    FoldFollowOns(result_.diagnostics, subjects_, result_.unused, unusedNames_, causes_);
    // Sources that could not be opened are left out here; CheckSources has reported them.
    for (const ScriptSource& source : script_.sources) {
      if (source.read) result_.filesRead.push_back(source.resolved);
    }
    // Leaves result_ moved from, so a second Run on the same object would not start from a clean
    // result.
    return std::move(result_);
  }

 private:
  // --- reporting ------------------------------------------------------------------
  Diagnostic Make(std::uint32_t file, std::uint32_t line, Severity severity, std::string code, std::string message) {
    // With a file index outside the sources, the paths stay empty and just the line, severity,
    // code and message are filled in.
    Diagnostic d;
    if (file < script_.sources.size()) {
      d.file = script_.sources[file].resolved;
      d.written = script_.sources[file].written;
      for (std::int32_t up = script_.sources[file].includedFrom, at = static_cast<std::int32_t>(file);
           up >= 0 && static_cast<std::size_t>(up) < script_.sources.size() && up != at;
           at = up, up = script_.sources[static_cast<std::size_t>(up)].includedFrom) {
        d.includedFrom.push_back(script_.sources[static_cast<std::size_t>(up)].resolved + ":" +
                                 std::to_string(script_.sources[static_cast<std::size_t>(at)].includeLine));
      }
    }
    d.line = line;
    d.severity = severity;
    d.code = std::move(code);
    d.message = std::move(message);
    return d;
  }
  // The single way into result_.diagnostics, so that subjects_ gets an element at the same index.
  // Adding to one without the other would tie later diagnostics to the wrong definitions when they
  // are folded.
  void Push(Diagnostic d, std::string_view owner = {}) {
    result_.diagnostics.push_back(std::move(d));
    subjects_.push_back(DiagnosticSubject{std::string(owner), {}});
  }
  void Report(const CScriptEntry* at, Severity severity, std::string code, std::string message) {
    if (at == nullptr || at == &script_.defaultEntry) {
      Push(Make(0, 0, severity, std::move(code), std::move(message)));
      return;
    }
    Push(Make(at->file, at->line, severity, std::move(code), std::move(message)), at->name());
  }
  // The last diagnostic told depends on the definition `folded` too.
  void Relate(std::string_view folded) {
    // Acts on the newest diagnostic, so it must directly follow the Error or Warn it belongs to,
    // with no other report in between.
    if (!subjects_.empty()) subjects_.back().related.emplace_back(folded);
  }
  // In file order, the subjects moved with their diagnostics.
  void SortByPlace() {
    // Sorts a list of indexes instead of the diagnostics themselves, so the same permutation can
    // be applied to the subjects and to the causes' indexes.
    std::vector<std::size_t> order(result_.diagnostics.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const std::vector<Diagnostic>& all = result_.diagnostics;
    // Stable, so several messages on one line stay in the order the checks found them. Files are
    // ordered by their resolved path, not by the order of inclusion.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
      if (all[a].file != all[b].file) return all[a].file < all[b].file;
      return all[a].line < all[b].line;
    });
    std::vector<Diagnostic> sorted;
    std::vector<DiagnosticSubject> sortedSubjects;
    std::vector<std::size_t> newIndex(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
      newIndex[order[k]] = k;
      sorted.push_back(std::move(result_.diagnostics[order[k]]));
      sortedSubjects.push_back(std::move(subjects_[order[k]]));
    }
    result_.diagnostics = std::move(sorted);
    subjects_ = std::move(sortedSubjects);
    // Without this step the causes would point at whatever diagnostic has moved into their old
    // position.
    for (Cause& c : causes_) c.diagnostic = newIndex[c.diagnostic];
  }
  void Error(const CScriptEntry* at, std::string code, std::string message) {
    Report(at, Severity::Error, std::move(code), std::move(message));
  }
  void Warn(const CScriptEntry* at, std::string code, std::string message) {
    Report(at, Severity::Warning, std::move(code), std::move(message));
  }

  static std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }
  // "type Name" with the name as written: the table keeps it folded, so it is
  // looked up again on the definition's line.
  std::string Named(const CScriptEntry& e) { return std::string(e.type()) + " " + Spelled(e); }
  // Finds the name as the author typed it by searching the script text, ignoring case, from the
  // start of the definition's line. A match can differ from the folded name in case alone, and the
  // folded name is the fallback when nothing matches.
  std::string Spelled(const CScriptEntry& e) {
    const std::string_view folded = e.name();
    // LineText indexes texts_ by file without a range check, so an entry with no valid source must
    // stop here.
    if (e.file >= script_.sources.size() || e.line == 0) return std::string(folded);
    const std::string_view rest = LineText(e.file, e.line);
    // The text runs on past the definition's line, so a name written on a following line is found
    // too. The bound of 4096 positions keeps a name that does not appear from costing a scan of
    // the whole file.
    for (std::size_t i = 0; i + folded.size() <= rest.size() && i < 4096; ++i) {
      if (CompareNoCase(rest.substr(i, folded.size()), folded) == 0) return std::string(rest.substr(i, folded.size()));
    }
    return std::string(folded);
  }
  // The text of `file` from the start of `line` on; each file is read and its
  // lines indexed once, so a message costs the length of its own line only.
  std::string_view LineText(std::uint32_t file, std::uint32_t line) {
    // Grows once, to the number of sources, which does not change during a check. Views handed out
    // earlier therefore stay valid, since the strings they look into are not moved again.
    if (texts_.size() < script_.sources.size()) texts_.resize(script_.sources.size());
    IndexedText& indexed = texts_[file];
    if (!indexed.read) {
      indexed.read = true;
      // A file that cannot be read becomes empty text and is not tried again, because `read` is
      // already set. It then has one empty line.
      indexed.text = zel::files::ReadWholeFile(script_.sources[file].resolved).value_or(std::string());
      indexed.lineStarts.push_back(0);
      for (std::size_t at = indexed.text.find('\n'); at != std::string::npos; at = indexed.text.find('\n', at + 1)) {
        indexed.lineStarts.push_back(at + 1);
      }
    }
    if (line == 0 || line > indexed.lineStarts.size()) return {};
    return std::string_view(indexed.text).substr(indexed.lineStarts[line - 1]);
  }
  std::string Where(const CScriptEntry& e) {
    const std::string file = e.file < script_.sources.size() ? script_.sources[e.file].resolved : std::string();
    return file + ":" + std::to_string(e.line);
  }

  // --- lookups that remember what was read ----------------------------------------
  // The entries named `folded`, of any type, in table order.
  using NameIndex = std::vector<std::pair<std::string_view, std::size_t>>::const_iterator;
  // The range of entries of all types that share a name, empty when there are none. The name must
  // already be folded. The comparison ignores the index, so the 0 in the probe has no effect on
  // the result.
  std::pair<NameIndex, NameIndex> WithName(std::string_view folded) const {
    const auto byText = [](const std::pair<std::string_view, std::size_t>& a,
                           const std::pair<std::string_view, std::size_t>& b) { return a.first < b.first; };
    return std::equal_range(byName_.begin(), byName_.end(), std::pair<std::string_view, std::size_t>(folded, 0),
                            byText);
  }
  // Find answers a failed lookup with the script's default entry, so existence is a test of
  // address and not of content.
  bool Exists(const CScriptEntry& e) const { return &e != &script_.defaultEntry; }
  // Valid just for an entry inside script_.entries; for the default entry the subtraction would be
  // meaningless, hence the Exists test in Mark.
  std::size_t IndexOf(const CScriptEntry& e) const { return static_cast<std::size_t>(&e - script_.entries.data()); }
  void Mark(const CScriptEntry& e) {
    if (Exists(e)) used_[IndexOf(e)] = true;
  }

  // The definition `name` of `type`, used by `from` for `role`; an error when
  // there is none (naming the type it has instead, or the nearest name).
  const CScriptEntry* Use(const char* type, const std::string& name, const CScriptEntry& from, std::string_view role) {
    if (name.empty()) return nullptr;  // a missing value: reported by the count check
    // Three outcomes follow: found as the right type, so marked and returned; found under another
    // type, reported as "wrong-type"; or found nowhere, reported as "unknown-name". Both failures
    // return null, and callers then skip the checks of the definition's content.
    const CScriptEntry& e = script_.Find(type, name.c_str());
    if (Exists(e)) {
      Mark(e);
      return &e;
    }
    const auto [first, last] = WithName(Folded(name));
    if (first != last) {
      // When several types share the name, the message shows the first in table order.
      const CScriptEntry& wrong = script_.entries[first->second];
      for (auto it = first; it != last; ++it) used_[it->second] = true;  // read, if wrongly: not also unused
      Error(&from, "wrong-type",
            Named(from) + ": " + std::string(role) + " " + Quoted(name) + " must be a " + type + " definition, but " +
                Where(wrong) + " defines it as " + std::string(wrong.type()));
      return nullptr;
    }
    std::string message =
        Named(from) + ": " + std::string(role) + " " + Quoted(name) + " names no " + type + " definition";
    const std::optional<std::string> near = Nearest(type, name);
    if (near) message += "; did you mean " + Quoted(*near) + "?";
    Error(&from, "unknown-name", std::move(message));
    if (near) {
      // The definition meant then seems unused, and what it holds (a table's
      // id, say) seems missing: those are this misspelling's problems.
      Cause cause;
      // The index of the error just pushed. It stays right while diagnostics are merely appended,
      // and SortByPlace rewrites it afterwards.
      cause.diagnostic = result_.diagnostics.size() - 1;
      const CScriptEntry& meant = script_.Find(type, Folded(*near).c_str());
      cause.names.insert(Folded(*near));
      const ScriptValues values = meant.Values();
      // Items sit at the odd positions, after the ':' and after each ','.
      for (std::size_t k = 1; k < values.size(); k += 2) {
        const std::string folded = Folded(values[k]);
        const auto [first, last] = WithName(folded);
        // The first item is kept even if it names nothing, since it may be an id that others refer
        // to; later ones count only when they name a definition. For `const Table1 : 12001, Pos,
        // Size` the cause collects table1 and 12001, plus pos and size if those are defined.
        if (k == 1 || first != last) cause.names.insert(folded);
      }
      causes_.push_back(std::move(cause));
    }
    return nullptr;
  }

  std::optional<std::string> Nearest(std::string_view type, std::string_view name) {
    // Each search reads every definition: a script full of unknown names gets
    // suggestions for its first ones only, so the check stays linear.
    if (++nearestSearches_ > kMostNearestSearches) return std::nullopt;
    std::optional<std::string> best;
    // Allows one wrong character in three, but at least two, and adds one because the comparison
    // below is strict. A name of 12 characters accepts a distance up to 4, one of 3 characters up
    // to 2.
    std::size_t bestDistance = std::max<std::size_t>(2, name.size() / 3) + 1;
    // The table is sorted by type first: only the run of this type is read,
    // and a name whose length alone puts it too far is not compared.
    const CScriptEntryArray& all = script_.entries;
    // A binary search for the first entry whose type is not below the wanted one. It depends on
    // the table being sorted by type without regard to case.
    const auto first = std::partition_point(all.begin(), all.end(),
                                            [&](const CScriptEntry& e) { return CompareNoCase(e.type(), type) < 0; });
    for (auto it = first; it != all.end() && CompareNoCase(it->type(), type) == 0; ++it) {
      const CScriptEntry& e = *it;
      const std::size_t length = e.name().size();
      // The distance between two names is at least the difference of their lengths, so such an
      // entry cannot beat the best one found.
      if ((length > name.size() ? length - name.size() : name.size() - length) >= bestDistance) continue;
      const std::size_t d = Distance(name, e.name(), bestDistance);
      // Strict, so of equally near names the first in table order is kept. The smaller bound also
      // lets later comparisons give up sooner.
      if (d < bestDistance) {
        bestDistance = d;
        best = Spelled(e);
      }
    }
    return best;
  }

  // The items of a list definition (values 1, 3, 5, ...), with its shape checked:
  // ':' after the name and ',' between the items.
  std::vector<std::string> Items(const CScriptEntry& e) {
    // Of a statement that runs into the next, only what comes before the next
    // one's type word: the rest is that other definition, already told.
    const auto runIn = runTogetherAt_.find(&e);
    const ScriptValues all = e.Values();
    const std::vector<std::string_view> v(all.begin(), runIn != runTogetherAt_.end()
                                                           ? all.begin() + static_cast<std::ptrdiff_t>(runIn->second)
                                                           : all.end());
    // A wrong shape is reported but the items are still returned, so callers can go on to check
    // whatever values are there.
    if (!v.empty() && v[0] != ":") {
      Error(&e, "bad-form", Named(e) + ": expected ':' after the name, found " + Quoted(v[0]));
    } else {
      // After the ':' at position 0, the even positions have to be commas. For `: 1 2, 3` the
      // token at position 2 is "2", so that is reported, and the items become "1" and ",": this is
      // the shift the message warns about.
      for (std::size_t k = 2; k < v.size(); k += 2) {
        if (v[k] != ",") {
          Error(&e, "bad-form",
                Named(e) + ": expected ',' between values, found " + Quoted(v[k]) +
                    " (the values after it shift by one)");
          // One report is enough, because after the first missing comma the following positions
          // are off as well.
          break;
        }
      }
    }
    std::vector<std::string> items;
    for (std::size_t k = 1; k < v.size(); k += 2) items.emplace_back(v[k]);
    return items;
  }

  bool Enough(const CScriptEntry& e, const std::vector<std::string>& items, std::size_t needed, std::string_view kind,
              std::string_view layout) {
    // Returns whether there are enough values, but does not oblige the caller to stop. CheckGames
    // skips the rest of the game; CheckTable and CheckValues carry on with the values present.
    if (items.size() >= needed) return true;
    Error(&e, "too-few-values",
          Named(e) + ": " + std::to_string(items.size()) + " value" + (items.size() == 1 ? "" : "s") + ", but " +
              std::string(kind) + " needs " + std::to_string(needed) + ": " + std::string(layout));
    return false;
  }

  void Number(const CScriptEntry& e, const std::vector<std::string>& items, std::size_t k, std::string_view role) {
    // A value that is absent is for Enough to report, not a number written wrongly.
    if (k >= items.size()) return;
    // The message also gives what ParseDecimal makes of the text, so the reader sees which number
    // the malformed value turns into.
    if (!IsDecimal(items[k])) {
      Error(&e, "not-a-number",
            Named(e) + ": " + std::string(role) + " must be a whole number, not " + Quoted(items[k]) + " (read as " +
                std::to_string(ParseDecimal(items[k])) + ")");
    }
  }

  // A vect2 definition: a word (at) and then groups (x, y) separated by ','.
  // Returns the number of points.
  std::size_t CheckPoints(const CScriptEntry& e) {
    // The insertion doubles as the "seen before" test. A repeated call gives back the stored count
    // without repeating the messages, which lets CheckDialogLayouts ask for the count right after
    // UsePoint.
    if (!checkedPoints_.insert(&e).second) return pointCounts_[&e];
    if (runTogether_.contains(&e)) return pointCounts_[&e] = 0;  // already told: a ';' is missing
    const ScriptValues v = e.Values();
    std::size_t points = 0;
    auto fail = [&](const std::string& message) {
      Error(&e, "bad-point", Named(e) + ": " + message + "; points are written  at (x, y), (x, y) ...");
    };
    if (v.size() < 2 || v[0] != ":") {
      fail("expected ':' and the points");
    } else if (v[1] == "(") {
      // The walk below begins at position 2, taking position 1 to be the word. With a '(' there,
      // the first group would be out of step.
      fail("the word before the first point is missing, so the first point is skipped");
    } else {
      // For `: at (10, 20), (30, 40)` the first '(' is token 2 and its ')' token 6. k moves to the
      // ',' at 7, then to the '(' at 8, and the second group ends at 12, giving two points.
      std::size_t k = 2;
      while (k < v.size()) {
        if (v[k] != "(") {
          fail("expected '(' but found " + Quoted(v[k]));
          break;
        }
        std::size_t close = k + 1;
        while (close < v.size() && v[close] != ")") ++close;
        std::vector<std::string_view> numbers;
        // Reaching the end of the values without a ')' makes the group malformed.
        bool wellFormed = close < v.size();
        for (std::size_t j = k + 1; j < close; ++j) {
          // Counted from the '(', odd places hold numbers and even places commas. The two sides
          // are equal exactly when a comma stands in an odd place or something else in an even
          // one, and both are errors.
          if (((j - k) % 2 == 1) == (v[j] == ",")) wellFormed = false;
          if ((j - k) % 2 == 1) numbers.push_back(v[j]);
        }
        if (!wellFormed || numbers.size() != 2) {
          fail("point " + std::to_string(points + 1) + " has " + std::to_string(numbers.size()) +
               " numbers; a point has exactly two");
          break;
        }
        // Leaves only this inner loop at the first bad number: the group has the right shape, so
        // it still counts as a point and the walk goes on with the next one.
        for (std::string_view n : numbers) {
          if (!IsDecimal(n)) {
            fail("point " + std::to_string(points + 1) + ": " + Quoted(n) + " is not a whole number");
            break;
          }
        }
        ++points;
        k = close + 1;
        if (k < v.size()) {
          if (v[k] != ",") {
            fail("expected ',' between points, found " + Quoted(v[k]));
            break;
          }
          ++k;
        }
      }
      // True only when nothing follows the word. The other failures leave k inside the values or
      // come after a counted point, so they do not get this second message.
      if (points == 0 && k >= v.size()) fail("no point");
    }
    // After a break on a malformed group, this is the number of points read before it.
    pointCounts_[&e] = points;
    return points;
  }

  // Returns the definition even if its points are faulty; null means only that the name did not
  // lead to a vect2.
  const CScriptEntry* UsePoint(const std::string& name, const CScriptEntry& from, std::string_view role) {
    const CScriptEntry* e = Use("vect2", name, from, role);
    if (e != nullptr) CheckPoints(*e);
    return e;
  }

  // --- files ------------------------------------------------------------------------
  enum class FileState { Fine, Unreadable, Undecodable };

  struct PictureInfo {  // of a sound too, without the size
    FileState state = FileState::Fine;
    int width = 0;
    int height = 0;
    std::string reason;  // the decoder's, when it refused the file
  };

  // Looks first in this run's results, then in those kept for the process, and decodes only when
  // both miss. The sizes handed back have a meaning only when the state is Fine, and the callers
  // in this class test that first.
  FileState PictureState(const std::string& path, int* width = nullptr, int* height = nullptr) {
    // Keyed by the resolved path, so different spellings of one file share a result.
    const std::string key = zel::files::ResolvePath(path);
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
      PictureInfo info;
      // An unreadable file is remembered for this run only, not in the process-wide store, so the
      // next check tries it again.
      if (!zel::files::CanOpenForReading(path)) {
        info.state = FileState::Unreadable;
      } else if (const std::optional<PictureInfo> known = KnownPicture(key)) {
        info = *known;
      } else {
        CDib dib;
        // Built before the decode and read after it, around the same path, so that it can report
        // on that attempt.
        const DecoderReason reason(path);
        info.state = dib.Create(path.c_str()) ? FileState::Fine : FileState::Undecodable;
        info.reason = reason.reason();
        info.width = dib.GetWidth();
        info.height = dib.GetHeight();
        RememberPicture(key, info);
      }
      // Failures are stored as well, so a broken picture used by many sprites is decoded once.
      it = pictures_.emplace(key, info).first;
    }
    if (width != nullptr) *width = it->second.width;
    if (height != nullptr) *height = it->second.height;
    // Set for stored results too, so ReportFile gets the reason for this file and not for the one
    // looked at before it. The next lookup replaces it.
    lastReason_ = it->second.reason;
    return it->second.state;
  }

  // What decoding a picture file told, kept for the process while the file
  // keeps its size and time: a room loaded again (a navigation back, a
  // reload) is checked without decoding its pictures a second time.
  struct FileStamp {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const FileStamp&) const = default;
  };
  // Uses the overloads that fill an error code instead of throwing. A file that vanishes or cannot
  // be queried gives no stamp, and the process-wide store is then neither read nor written for it.
  static std::optional<FileStamp> StampOf(const std::string& resolved) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(resolved, error);
    if (error) return std::nullopt;
    const std::filesystem::file_time_type time = std::filesystem::last_write_time(resolved, error);
    if (error) return std::nullopt;
    return FileStamp{size, time};
  }
  // Outlives any single Checker and may be reached from several threads, so byPath must be touched
  // only with the mutex held.
  struct KnownPictures {
    std::mutex mutex;
    std::unordered_map<std::string, std::pair<FileStamp, PictureInfo>> byPath;
  };
  // A function-local static: created on first use, with initialisation that the language makes
  // thread-safe.
  static KnownPictures& Known() {
    static KnownPictures known;
    return known;
  }
  static std::optional<PictureInfo> KnownPicture(const std::string& resolved) {
    const std::optional<FileStamp> stamp = StampOf(resolved);
    if (!stamp) return std::nullopt;
    KnownPictures& known = Known();
    // Taken after the stamp, so no thread holds the lock while waiting for the file system.
    const std::lock_guard lock(known.mutex);
    const auto it = known.byPath.find(resolved);
    // A different size or time counts as a miss. The caller then decodes the file again, and
    // RememberPicture replaces the old result.
    if (it == known.byPath.end() || !(it->second.first == *stamp)) return std::nullopt;
    // Returned by value, because once the lock is released another thread may overwrite or clear
    // the stored one.
    return it->second.second;
  }
  static void RememberPicture(const std::string& resolved, const PictureInfo& info) {
    const std::optional<FileStamp> stamp = StampOf(resolved);
    if (!stamp) return;
    KnownPictures& known = Known();
    const std::lock_guard lock(known.mutex);
    // A bound, so a tool checking thousands of rooms keeps its memory.
    if (known.byPath.size() >= 4096) known.byPath.clear();
    known.byPath[resolved] = {*stamp, info};
  }

  // Works as PictureState does, but its results last only for this run. It stores no size, and
  // sets lastReason_ for ReportFile in the same way.
  FileState SoundState(const std::string& path) {
    const std::string key = zel::files::ResolvePath(path);
    auto it = sounds_.find(key);
    if (it == sounds_.end()) {
      PictureInfo info;
      if (!zel::files::CanOpenForReading(path)) {
        info.state = FileState::Unreadable;
      } else {
        // The streaming loader reads only the header: the same formats as the
        // whole-file one without decoding the samples.
        if (!soundCard_) soundCard_ = std::make_unique<CMemorySoundCard>();
        // Made for the one file and destroyed at the end of this block, while the card it plays
        // through is created at the first sound and reused for the rest.
        CMixerSound sound(soundCard_.get());
        const DecoderReason reason(path);
        if (!sound.Create(path.c_str(), 2, false)) info.state = FileState::Undecodable;
        info.reason = reason.reason();
      }
      it = sounds_.emplace(key, info).first;
    }
    lastReason_ = it->second.reason;
    return it->second.state;
  }

  // Of the file the last PictureState or SoundState looked at.
  void ReportFile(const CScriptEntry& e, FileState state, std::string_view what, const std::string& path) {
    // A Fine state falls through both branches and reports nothing, so callers pass the state on
    // without testing it.
    if (state == FileState::Unreadable) {
      Error(&e, "unreadable-file", Named(e) + ": " + std::string(what) + " " + Quoted(path) + " cannot be read");
    } else if (state == FileState::Undecodable) {
      Error(&e, "undecodable-file",
            Named(e) + ": " + std::string(what) + " " + Quoted(path) + " cannot be decoded" +
                (lastReason_.empty() ? std::string() : ": " + lastReason_));
    }
  }

  // A sprite definition: its numbers and its picture and mask files.
  void CheckSprite(const CScriptEntry& e, bool isBackground = false) {
    // However many definitions use a sprite, its problems are reported once, at the sprite itself.
    if (!checkedSprites_.insert(&e).second) return;
    const SpriteFields fields = ReadSpriteFields(e);
    if (fields.picture.empty()) {
      Error(&e, "too-few-values", Named(e) + ": no picture file");
      return;
    }
    int width = 0;
    int height = 0;
    const FileState state = PictureState(fields.picture, &width, &height);
    // Has to come before the mask is looked up, since that lookup overwrites the reason kept for
    // the picture.
    ReportFile(e, state, "picture", fields.picture);
    // PictureState runs while the arguments are evaluated, so by the time ReportFile reads
    // lastReason_ it belongs to the mask.
    if (!fields.mask.empty()) ReportFile(e, PictureState(fields.mask), "mask", fields.mask);
    if (state == FileState::Fine) CheckGrid(e, fields.picture, width, height, fields.first, fields.second);
    if (isBackground && state == FileState::Fine) {
      // A count of zero or less means one column, and likewise one row, as in CheckGrid; it also
      // keeps the divisions below valid.
      const int columns = std::max(fields.first, 1);
      const int rows = std::max(fields.second, 1);
      // The size that counts is one frame's, not the whole picture's: a picture 1600 wide in 2
      // columns has a background 800 wide.
      if (width / columns != kLobbyWidth || height / rows != kLobbyHeight) {
        Error(&e, "background-size",
              Named(e) + ": the background is " + std::to_string(width / columns) + " x " +
                  std::to_string(height / rows) + "; a room's background must be " + std::to_string(kLobbyWidth) +
                  " x " + std::to_string(kLobbyHeight));
      }
    }
  }

  // A picture cut into `columns` x `rows` frames must divide evenly: the
  // remainder would be cut off every frame's edge.
  void CheckGrid(const CScriptEntry& e, const std::string& picture, int width, int height, int columns, int rows) {
    // Raised to at least one so the remainders below never divide by zero.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    // A picture 100 wide in 3 columns leaves a remainder of 1, so it is reported; 99 wide would
    // divide into three frames of 33.
    if (width % columns == 0 && height % rows == 0) return;
    Error(&e, "bad-size",
          Named(e) + ": the picture " + Quoted(picture) + " is " + std::to_string(width) + " x " +
              std::to_string(height) + ", which does not divide into " + std::to_string(columns) + " column" +
              (columns == 1 ? "" : "s") + " and " + std::to_string(rows) + " row" + (rows == 1 ? "" : "s") +
              " of equal frames");
  }

  // The frames of a sprite definition: columns x rows (a character's second
  // number is its frame count itself); 0 for a missing definition.
  static std::int64_t FramesOf(const CScriptEntry& e, bool character) {
    // Only the column count is raised to at least one. A second number of 0 gives 0 frames, which
    // CheckFrame takes as nothing to compare with.
    const SpriteFields fields = ReadSpriteFields(e);
    if (fields.picture.empty()) return 0;
    if (character) return fields.second;
    // Widened before the multiplication, so two large numbers from the script cannot overflow an
    // int.
    return static_cast<std::int64_t>(std::max(fields.first, 1)) * fields.second;
  }

  // Frame `value` of `from` is drawn from the sprite `spriteName`: it must be one of its frames.
  void CheckFrame(const CScriptEntry& from, std::string_view value, const char* spriteName, bool character,
                  std::string_view role) {
    if (!IsDecimal(value)) return;  // told as not a number
    const CScriptEntry& sprite = script_.Find("sprite", spriteName);
    // Without the sprite there is no frame count to compare with, so nothing is said here.
    if (!Exists(sprite)) return;
    const std::int64_t frames = FramesOf(sprite, character);
    const std::int32_t frame = ParseDecimal(value);
    // Frames count from 0: a sprite of 4 columns and 2 rows has 8, so 7 is accepted and 8
    // reported. A count of zero or less gives no usable range and is passed over.
    if (frames <= 0 || (frame >= 0 && frame < frames)) return;
    Error(&from, "bad-frame",
          Named(from) + ": " + std::string(role) + " " + std::to_string(frame) + " is not one of the " +
              std::to_string(frames) + " frame" + (frames == 1 ? "" : "s") + " of " + Named(sprite) + " (0 to " +
              std::to_string(frames - 1) + "); nothing is drawn");
  }

  const CScriptEntry* UseSprite(const std::string& name, const CScriptEntry& from, std::string_view role) {
    const CScriptEntry* e = Use("sprite", name, from, role);
    if (e != nullptr) CheckSprite(*e);
    return e;
  }

  void CheckSound(const CScriptEntry& e) {
    // One report for each sound definition, however many entries play it.
    if (!checkedSounds_.insert(&e).second) return;
    CountedString file;
    bool loop = false;
    std::int32_t volume = 0;
    std::int32_t pan = 0;
    e.GetSound(file, loop, volume, pan);
    if (file.IsEmpty()) {
      Error(&e, "too-few-values", Named(e) + ": no sound file");
      return;
    }
    const std::string path(file.text());
    ReportFile(e, SoundState(path), "sound", path);
    // The words between the file and the volume are flags; the reader knows one.
    const ScriptValues v = e.Values();
    // A number as the first value pushes the file to the second item, which is token 3; otherwise
    // the file is token 1 and token 3 is already the first word after it.
    const std::size_t fileAt = (v.size() > 1 && IsNumber(v[1])) ? 3 : 1;
    // Stops at the first number, which is the volume. The file itself is skipped when it sits at
    // token 3, along with separators and the known flag.
    for (std::size_t i = 3; i < v.size() && !IsNumber(v[i]); ++i) {
      if (i == fileAt || IsSeparatorToken(v[i]) || v[i] == "loop") continue;
      // Two edits are close enough to suggest the flag: "lop" is one edit away, while an unrelated
      // word gets no suggestion.
      const std::string near = Distance(v[i], "loop") <= 2 ? "; did you mean 'loop'?" : "";
      Error(&e, "unknown-flag",
            Named(e) + ": " + Quoted(v[i]) + " is not a sound flag (the one flag is 'loop')" + near);
    }
  }

  // --- whole-script checks ------------------------------------------------------------
  void CheckSources() {
    for (std::size_t i = 0; i < script_.sources.size(); ++i) {
      const ScriptSource& s = script_.sources[i];
      if (s.read) continue;
      // A negative parent marks the room's own script. No include line mentions it, so the report
      // goes to the file itself, without a line.
      if (s.includedFrom < 0) {
        Push(Make(static_cast<std::uint32_t>(i), 0, Severity::Error, "unreadable-file",
                  std::string("the script cannot be read") + (s.whyNotRead.empty() ? "" : ": " + s.whyNotRead)));
      } else {
        // Reported where the include is written, in the including file, as that is the line to
        // correct.
        Push(Make(static_cast<std::uint32_t>(s.includedFrom), s.includeLine, Severity::Error, "unreadable-file",
                  "included file " + Quoted(s.written) + " cannot be read" +
                      (s.whyNotRead.empty() ? "" : ": " + s.whyNotRead)));
      }
    }
  }

  // A room is at least its background: an empty script (a file cut short
  // while it is written, say) must not pass as a good empty room.
  void CheckDefinesBackground() {
    if (script_.sources.empty() || !script_.sources[0].read) return;  // told as unreadable
    if (Exists(script_.Find("sprite", "Background"))) return;
    std::string message = "the room defines no Background";
    if (script_.entries.empty()) message = "the script holds no definitions: " + message;
    Push(Make(0, 0, Severity::Error, "no-background", std::move(message)));
  }

  // The demo's local casino serves the tables its data file lists; one the
  // file does not list is shown but has no stakes, dealer or players there.
  void CheckCasinoData() {
    const std::optional<std::string> text = zel::files::ReadWholeFile(kCasinoDataFile);
    // Without the data file there is no list to compare the tables with, so the check is skipped
    // silently.
    if (!text) return;
    std::set<std::int32_t> listed;
    std::string_view rest(*text);
    while (!rest.empty()) {
      const std::size_t lf = rest.find('\n');
      std::string_view line = rest.substr(0, lf);
      // The last line may lack a newline: then lf is npos, the substr above takes all that is
      // left, and an empty rest ends the loop.
      rest = lf == std::string_view::npos ? std::string_view() : rest.substr(lf + 1);
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
      // Needs a blank or tab after the word, so a longer word such as "tables" does not match. The
      // number is read from what follows those six characters.
      if (line.substr(0, 6) == "table " || line.substr(0, 6) == "table\t") listed.insert(ParseDecimal(line.substr(6)));
    }
    const std::vector<std::string> names = ConstItems(script_, "Tables");
    // The names and room_.tables are matched by position, so the loop ends with the shorter of the
    // two.
    for (std::size_t i = 0; i < names.size() && i < room_.tables.size(); ++i) {
      const CScriptEntry& table = script_.Find("const", names[i].c_str());
      const std::int32_t id = room_.tables[i].id;
      // Only a defined table of a Multiplayer game that the data file leaves out gets the warning.
      if (!Exists(table) || KindOfTable(room_.games, id) != GameKindMultiplayer || listed.contains(id)) continue;
      Warn(&table, "no-casino-data",
           Named(table) + ": table " + std::to_string(id) + " has no 'table " + std::to_string(id) + " ...' line in " +
               std::string(kCasinoDataFile) + "; the local casino serves it with 7 seats and stakes of its own");
    }
  }

  // `type name :` among the values of another definition: the ';' before it is missing.
  void CheckStatementsRunTogether() {
    // In `const A : 1, 2 const B : 3;` the values of A are ":", "1", ",", "2", "const", "B", ":",
    // "3". The type word is at position 4, with a name and a ':' after it, so 4 is stored and
    // Items later keeps just 1 and 2.
    for (const CScriptEntry& e : script_.entries) {
      const ScriptValues v = e.Values();
      // Written as an addition because size() is unsigned: `v.size() - 2` would wrap round for a
      // list shorter than two.
      for (std::size_t j = 0; j + 2 < v.size(); ++j) {
        // All three conditions are needed: a type word alone could be an ordinary value, but one
        // followed by a name and a ':' has the form of a new definition.
        if (v[j + 2] != ":" || IsSeparatorToken(v[j + 1])) continue;
        bool typeWord = false;
        for (const char* word : kTypeWords) typeWord |= CompareNoCase(v[j], word) == 0;
        if (!typeWord) continue;
        runTogether_.insert(&e);
        runTogetherAt_[&e] = j;
        Error(&e, "missing-semicolon",
              Named(e) + ": runs into " + Quoted(std::string(v[j]) + " " + std::string(v[j + 1])) +
                  ": a ';' is missing, so that definition is not read");
        // What the run-in statements define and name is what goes missing.
        Cause cause;
        cause.diagnostic = result_.diagnostics.size() - 1;
        cause.file = result_.diagnostics.back().file;
        // The cause covers the line of this definition alone; what it explains elsewhere is found
        // through the names gathered below.
        cause.firstLine = cause.lastLine = e.line;
        // Takes every word from the run-in point to the end, so the names defined there and the
        // names they refer to can all be traced to this one missing ';'.
        for (std::size_t k = j; k < v.size(); ++k) {
          if (!IsSeparatorToken(v[k])) cause.names.insert(Folded(v[k]));
        }
        causes_.push_back(std::move(cause));
        // Only the first run-in of a definition is reported, since its cause already holds the
        // words of any later one.
        break;
      }
    }
  }

  // A quote left open in any file read: told at its line, as the cause of
  // whatever the rest of that file then seems to get wrong.
  void CheckRunawayQuotes() {
    for (std::size_t f = 0; f < script_.sources.size(); ++f) {
      if (!script_.sources[f].read) continue;
      const std::uint32_t file = static_cast<std::uint32_t>(f);
      const std::optional<RunawayQuote> quote = FindRunawayQuote(LineText(file, 1));
      if (!quote) continue;
      std::string message = "the quote opened here (\"" + quote->opened + ") is not closed on its line";
      if (quote->swallowed.empty()) {
        message += ": the ';' after it is taken into the quoted text";
      } else {
        message += "; it swallows ";
        // Names at most three of the swallowed definitions; with five of them the text ends in
        // "and 2 more".
        for (std::size_t k = 0; k < quote->swallowed.size() && k < 3; ++k) {
          message += (k == 0 ? "" : ", ") + Quoted(quote->swallowed[k]);
        }
        if (quote->swallowed.size() > 3) message += " and " + std::to_string(quote->swallowed.size() - 3) + " more";
        message += quote->swallowed.size() == 1 ? ", which is not read" : ", which are not read";
      }
      Push(Make(file, quote->line, Severity::Error, "unclosed-quote", std::move(message)));
      Cause cause;
      cause.diagnostic = result_.diagnostics.size() - 1;
      cause.file = result_.diagnostics.back().file;
      // Starts at the statement holding the quote, which the search reports separately from the
      // quote's own line, and runs to the end of the file, as everything after an open quote may
      // be misread.
      cause.firstLine = quote->statementLine;
      cause.lastLine = std::numeric_limits<std::uint32_t>::max();
      cause.names.insert(quote->wordsAfter.begin(), quote->wordsAfter.end());
      causes_.push_back(std::move(cause));
    }
  }

  void CheckDuplicates() {
    const CScriptEntryArray& entries = script_.entries;
    for (std::size_t i = 0; i < entries.size();) {
      // Equal entries are neighbours in the sorted table, so one pass over runs finds them. The
      // loop has no increment of its own: i jumps to the end of each run.
      std::size_t end = i + 1;
      while (end < entries.size() && CompareEntries(entries[i], entries[end]) == 0) ++end;
      // Including several files is normal, so entries of type include are not treated as
      // duplicates.
      if (end - i > 1 && entries[i].type() != "include") {
        // Asks the lookup itself which definition it returns, so the message names the one in
        // effect without assuming that it is the first or the last.
        const CScriptEntry& winner =
            script_.Find(std::string(entries[i].type()).c_str(), std::string(entries[i].name()).c_str());
        for (std::size_t k = i; k < end; ++k) {
          // The winner goes into the set too, so CheckUnused says nothing about any member of the
          // group.
          duplicate_.insert(&entries[k]);
          if (&entries[k] == &winner) continue;
          Warn(&entries[k], "duplicate",
               Named(entries[k]) + " is defined more than once; the definition at " + Where(winner) + " is used");
        }
      }
      i = end;
    }
  }

  // A const whose first value names another definition: meant as a list.
  bool NamesDefinitions(const CScriptEntry& e) const {
    if (e.type() != "const") return false;
    const ScriptValues v = e.Values();
    if (v.size() < 2 || v[0] != ":") return false;
    // The name may belong to any type. CheckUnused uses the answer to tell an unrecognised list
    // from a plain constant.
    const auto [first, last] = WithName(Folded(v[1]));
    return first != last;
  }
  static std::string ListNames() {
    std::string out;
    for (const DefinitionKind* kind : kListedKinds) out += (out.empty() ? "" : ", ") + std::string(kind->listedIn);
    return out;
  }

  void CheckUnused() {
    // What only an unused definition names is not told again: one warning
    // for a table nobody lists, not one for each of its points too.
    std::vector<bool> quiet(script_.entries.size(), false);
    // Starts from every unused entry and follows the names in its values, silencing the unused
    // entries it reaches. If table T is listed nowhere and only T names the points P and S, T is
    // reported while P and S are quiet.
    std::vector<std::size_t> work;
    for (std::size_t i = 0; i < script_.entries.size(); ++i) {
      if (!used_[i]) work.push_back(i);
    }
    while (!work.empty()) {
      const std::size_t i = work.back();
      work.pop_back();
      for (const std::string_view value : script_.entries[i].Values()) {
        const auto [first, last] = WithName(Folded(value));
        for (auto it = first; it != last; ++it) {
          const std::size_t k = it->second;
          // Used or already silenced entries need no further walk, which also makes the loop end.
          // The test on i keeps an entry that mentions its own name from silencing itself.
          if (used_[k] || quiet[k] || k == i) continue;
          quiet[k] = true;
          work.push_back(k);
        }
      }
    }
    for (std::size_t i = 0; i < script_.entries.size(); ++i) {
      const CScriptEntry& e = script_.entries[i];
      if (used_[i] || quiet[i] || e.type() == "include" || duplicate_.contains(&e)) continue;
      std::string message = Named(e) + " is not used";
      std::optional<std::string> near;
      // The comparison is strict, so at most two edits lead to a suggestion. Among equally near
      // names the first known one is kept.
      std::size_t bestDistance = 3;
      for (const TopLevelName& known : TopLevelNames()) {
        if (e.type() != known.type) continue;
        const std::size_t d = Distance(e.name(), known.name);
        if (d < bestDistance) {
          bestDistance = d;
          near = std::string(known.name);
        }
      }
      if (near) {
        message += "; did you mean " + Quoted(*near) + "?";
      } else if (NamesDefinitions(e)) {
        message += "; the lobby reads no list of that name (its lists: " + ListNames() + ")";
      }
      UnusedDefinition unused;
      unused.diagnostic = Make(e.file, e.line, Severity::Warning, "unused", std::move(message));
      // Source 0 is the room's own script. LogDiagnostics writes only these, while the result
      // keeps the ones from included files as well.
      unused.inRoomFile = e.file == 0;
      result_.unused.push_back(std::move(unused));
      // Must be added together with result_.unused, as FoldFollowOns receives the two side by
      // side.
      unusedNames_.emplace_back(e.name());
    }
  }

  // --- the definitions the loader reads --------------------------------------------
  const CScriptEntry* List(const char* name) {
    // A list is an ordinary const. Null means the script does not have it, and the callers in this
    // class then have nothing to check.
    const CScriptEntry& e = script_.Find("const", name);
    return Exists(e) ? &e : nullptr;
  }

  void CheckGames() {
    const CScriptEntry* list = List(std::string(kGame.listedIn).c_str());
    if (list == nullptr) return;
    for (const std::string& name : Items(*list)) {
      const CScriptEntry* game = Use("const", name, *list, "game");
      if (game == nullptr) continue;
      const std::vector<std::string> items = Items(*game);
      constexpr std::size_t kNumber = At(kGame, "number");
      constexpr std::size_t kKind = At(kGame, "kind");
      Number(*game, items, kNumber, kGame.values[kNumber].role);
      // Done before Enough can skip the game, so a definition that is both too short and out of
      // range gets both messages.
      if (items.size() > kNumber && IsDecimal(items[kNumber])) {
        const std::int32_t number = ParseDecimal(items[kNumber]);
        if (number < 0 || number >= kGameSlotCount) {
          Error(game, "bad-value",
                Named(*game) + ": game number " + std::to_string(number) + " is outside 0 to 99; the game is skipped");
        }
      }
      // The kind is read by index right after this, so a game with too few values must not go
      // further.
      if (!Enough(*game, items, Needed(kGame), kGame.noun, Layout(kGame))) continue;
      if (CompareNoCase(items[kKind], "Multiplayer") != 0 && CompareNoCase(items[kKind], "Machine") != 0) {
        Error(game, "bad-value",
              Named(*game) + ": the kind must be Multiplayer or Machine, not " + Quoted(items[kKind]));
      }
      // Whatever remains must be a number, however many there are. Values are counted from 1 in
      // the message, so the item at index 2 is "value 3".
      for (std::size_t k = At(kGame, "numbers"); k < items.size(); ++k) {
        Number(*game, items, k, "value " + std::to_string(k + 1));
      }
    }
  }

  // A table's click area together with its definition, so an overlap found by position can be
  // reported at both places.
  struct PlacedTable {
    Rect area;
    const CScriptEntry* entry;
  };

  void CheckTables() {
    const CScriptEntry* list = List(std::string(kTable.listedIn).c_str());
    if (list == nullptr) return;
    const std::vector<std::string> names = Items(*list);
    std::vector<PlacedTable> placed;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const CScriptEntry* table = Use("const", names[i], *list, "table");
      if (table == nullptr) continue;
      CheckTable(*table, Items(*table));
      // The loaded tables are matched by position in the list. The index advances for an unknown
      // name too, so the names after it stay in step.
      if (i < room_.tables.size()) {
        const RoomTable& t = room_.tables[i];
        // The area comes from the room as loaded, so overlaps are judged on the values in use and
        // not on a second reading of the points.
        placed.push_back(PlacedTable{Rect{t.hitX, t.hitY, t.hitWidth, t.hitHeight}, table});
        // emplace leaves an existing entry alone, so when an id occurs twice the seats are
        // compared with the first table's area.
        tableAreas_.emplace(t.id, Rect{t.hitX, t.hitY, t.hitWidth, t.hitHeight});
      }
    }
    WarnOverlaps(placed);
  }

  // The game a table's id names, told when there is none; its kind.
  GameKind TableGame(const CScriptEntry& table, std::int32_t id, int slot) {
    // A negative slot is how an id outside the game range arrives here. Returning at once also
    // keeps it from being used as an index below.
    if (slot < 0) {
      Error(&table, "unknown-game",
            Named(table) + ": table id " + std::to_string(id) + " has game number " + std::to_string(id / 1000) +
                ", outside 0 to 99");
      return GameKindNone;
    }
    // The thousands of a table id give its game: 12001 / 1000 is 12, so table 12001 needs game 12
    // to have been given a kind.
    const GameKind kind = room_.games[static_cast<std::size_t>(slot)].kind;
    if (kind == GameKindNone) {
      Error(&table, "unknown-game",
            Named(table) + ": table id " + std::to_string(id) + " belongs to game " + std::to_string(slot) +
                ", which no entry of 'const Games' defines as Multiplayer or Machine");
    }
    return kind;
  }

  void CheckTable(const CScriptEntry& e, const std::vector<std::string>& items) {
    const CScriptEntry* table = &e;
    Number(*table, items, 0, "the table id");
    const std::int32_t id = ParseDecimal(Item(items, 0));
    // Recorded whatever else is wrong with the table, so that its seats are not reported as naming
    // an unknown table as well.
    tableIds_.insert(id);
    tableNames_.emplace(id, std::string(table->name()));
    const int slot = GameSlotOf(id);
    // A table without any values has no id to judge; Enough reports it further on.
    const GameKind kind = items.empty() ? GameKindNone : TableGame(*table, id, slot);
    const bool machine = kind == GameKindMachine;
    if (machine) {
      // Such a table may end with its area size, so the count required is that position plus one.
      // A table whose game is unknown is held to the full layout in the other branch.
      Enough(*table, items, At(kTable, "size") + 1, "a table of a Machine game",
             "id, area position, area size, subtype, label, depth");
    } else {
      Enough(*table, items, Needed(kTable), kTable.noun, Layout(kTable));
    }
    UsePoint(Item(items, At(kTable, "area")), *table, kTable.values[At(kTable, "area")].role);
    UsePoint(Item(items, At(kTable, "size")), *table, kTable.values[At(kTable, "size")].role);
    // The fourth value has two meanings, chosen by the kind of game; it has to be a whole number
    // in either case.
    Number(*table, items, 3, machine ? "the subtype" : "the dealer frame");
    if (!machine && items.size() > 3) {
      // The same frame number is used with both sprites, so it has to exist in each of them that
      // is defined.
      for (const char* dealer : {"IdleDealer", "PlayingDealer"}) {
        CheckFrame(*table, items[3], dealer, false, "the dealer frame");
      }
    }
    if (items.size() >= 5) {
      // For a machine the fifth value is a label and normally names nothing. If it is also the
      // name of a point, the game's kind is the more likely mistake.
      const bool namesPoint = Exists(script_.Find("vect2", items[4].c_str()));
      if (machine && namesPoint) {
        // The point is mentioned here, if in the wrong role, so it should not be reported as
        // unused as well.
        Mark(script_.Find("vect2", items[4].c_str()));
        Error(table, "kind-mismatch",
              Named(*table) + ": game " + std::to_string(slot) +
                  " is a Machine game, so the fifth value is a label, but " + Quoted(items[4]) +
                  " is a dealer position; is the game meant to be Multiplayer?");
      } else if (!machine) {
        // The count shows afterwards whether UsePoint added anything, so the hint is not attached
        // to an older message. The hint is limited to an unknown name in a Multiplayer game.
        const std::size_t before = result_.diagnostics.size();
        UsePoint(items[4], *table, "the dealer position");
        // A label where the dealer position belongs: the game's kind may be the mistake.
        if (kind == GameKindMultiplayer && result_.diagnostics.size() > before &&
            result_.diagnostics.back().code == "unknown-name") {
          result_.diagnostics.back().message +=
              " (if it is a machine's label, game " + std::to_string(slot) + " must be a Machine game)";
        }
      }
    }
    Number(*table, items, 5, "the depth");
    if (items.size() > 6) Warn(table, "extra-values", Named(*table) + ": values after the sixth are ignored");
  }

  void WarnOverlaps(const std::vector<PlacedTable>& placed) {
    std::vector<Area> areas;
    areas.reserve(placed.size());
    for (const PlacedTable& p : placed) areas.push_back(p.area);
    // One result for each area, in the same order: the index of an earlier area it overlaps, or a
    // negative number. A table thus gets at most one warning, however many others it touches.
    const std::vector<std::int64_t> earlier = EarlierOverlaps(areas);
    for (std::size_t i = 0; i < placed.size(); ++i) {
      if (earlier[i] < 0) continue;
      const CScriptEntry& other = *placed[static_cast<std::size_t>(earlier[i])].entry;
      Warn(placed[i].entry, "overlap",
           Named(*placed[i].entry) + ": its area overlaps the area of " + Quoted(Spelled(other)) + " (" + Where(other) +
               "); a click there goes to one of them only");
    }
  }

  void CheckSeats() {
    // CheckListed has already checked the values one by one when this callback runs, so what is
    // left is how they fit the sprite and the table.
    CheckListed(kSeat, [&](const CScriptEntry& seatEntry, const std::vector<std::string>& items, const auto&) {
      const CScriptEntry* seat = &seatEntry;
      constexpr std::size_t kFrame = At(kSeat, "frame");
      if (items.size() > kFrame) CheckFrame(*seat, items[kFrame], "CharacterInRoom", true, "the character frame");
      CheckSeatPlace(seat, items);
    });
  }

  // A seat names a table of the room and should touch its area.
  void CheckSeatPlace(const CScriptEntry* seat, const std::vector<std::string>& items) {
    if (items.empty()) return;
    // Read the way the loader would, even when the text is not a proper number; CheckValues has
    // reported that separately.
    const std::int32_t tableId = ParseDecimal(items[At(kSeat, "table")]);
    const auto area = tableAreas_.find(tableId);
    if (!tableIds_.contains(tableId)) {
      Error(seat, "unknown-table",
            Named(*seat) + ": table " + std::to_string(tableId) + " is not one of 'const Tables'");
      Relate(std::to_string(tableId));  // a table definition a cause swallowed
      return;
    }
    // A table can be known by id without a loaded area, and a short seat has no size to read.
    // Neither case allows a comparison.
    if (area == tableAreas_.end() || items.size() < Needed(kSeat)) return;
    const Vect2 at = Vect2Of(script_, items[At(kSeat, "position")]);
    const Vect2 size = Vect2Of(script_, items[At(kSeat, "size")]);
    // Touching is enough: a seat may reach beyond its table as long as the two areas overlap.
    if (Overlap(Rect{at.x, at.y, size.x, size.y}, area->second)) return;
    Warn(seat, "seat-outside",
         Named(*seat) + ": the seat at (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
             ") lies outside the area of its table " + std::to_string(tableId));
    // Ties the warning to the table's definition as well as to the seat, so it can be folded under
    // a cause that names that table.
    if (const auto name = tableNames_.find(tableId); name != tableNames_.end()) Relate(name->second);
  }

  void CheckCharacters() {
    const CScriptEntry& inRoom = script_.Find("sprite", "CharacterInRoom");
    const CScriptEntry& inDialog = script_.Find("sprite", "CharacterInDialog");
    for (const CScriptEntry* e : {&inRoom, &inDialog}) {
      if (!Exists(*e)) continue;
      const SpriteFields fields = ReadSpriteFields(*e);
      if (fields.picture.empty()) {
        Error(e, "too-few-values", Named(*e) + ": no picture file pattern");
        continue;
      }
      // The picture field holds a pattern and not a path. The picture for number 1 stands for the
      // set: if it cannot be read, the pattern is taken to find none.
      const std::string first = FormatCharacterPattern(fields.picture, 1);
      if (!zel::files::CanOpenForReading(first)) {
        Error(e, "no-characters",
              Named(*e) + ": the pattern " + Quoted(fields.picture) + " finds no pictures (" + Quoted(first) +
                  " cannot be read)");
        continue;
      }
      int width = 0;
      int height = 0;
      const FileState state = PictureState(first, &width, &height);
      ReportFile(*e, state, "picture", first);
      const int columns = std::max(fields.first, 1);
      // The second number counts frames, not rows: 8 frames in 4 columns make 2 rows. With fewer
      // frames than columns the division would give 0 rows, so the grid is left unchecked.
      if (state == FileState::Fine && fields.second >= columns) {
        CheckGrid(*e, first, width, height, columns, fields.second / columns);
      }
      if (!fields.mask.empty()) {
        const std::string mask = FormatCharacterPattern(fields.mask, 1);
        ReportFile(*e, PictureState(mask), "mask", mask);
      }
    }
    // The extra picture is looked for only once the room is full, because only then can there be
    // characters that were dropped.
    if (room_.characters.size() >= static_cast<std::size_t>(kMaxCharacters) && Exists(inRoom)) {
      const SpriteFields fields = ReadSpriteFields(inRoom);
      if (zel::files::CanOpenForReading(FormatCharacterPattern(fields.picture, kMaxCharacters + 1))) {
        Warn(&inRoom, "capacity",
             Named(inRoom) + ": more than " + std::to_string(kMaxCharacters) + " characters; those from number " +
                 std::to_string(kMaxCharacters + 1) + " on are dropped");
      }
    }
  }

  // The values of a list entry as its kind describes them: enough of them,
  // numbers that are numbers, and every definition they name looked up (and
  // checked) as its type. The definitions named, by position (null for none).
  std::vector<const CScriptEntry*> CheckValues(const DefinitionKind& kind, const CScriptEntry& e,
                                               const std::vector<std::string>& items) {
    // The answer is ignored on purpose of the loop below: values that are present get checked even
    // when others are missing.
    Enough(e, items, Needed(kind), kind.noun, Layout(kind));
    // Sized by the kind and not by the items, so callers can index it by any position of the kind
    // even for a short entry, where they find null.
    std::vector<const CScriptEntry*> named(kind.values.size(), nullptr);
    for (std::size_t k = 0; k < kind.values.size() && k < items.size(); ++k) {
      const ValueSpec& v = kind.values[k];
      // The cases that name a definition look it up and, where its form is known, check its
      // content. Numbers is looked up only; CheckAnimations examines the steps itself.
      switch (v.form) {
        case ValueForm::WholeNumber: Number(e, items, k, v.role); break;
        case ValueForm::Point:
        case ValueForm::Points: named[k] = UsePoint(items[k], e, v.role); break;
        case ValueForm::Picture: named[k] = UseSprite(items[k], e, v.role); break;
        case ValueForm::Sound:
          named[k] = Use("sound", items[k], e, v.role);
          if (named[k] != nullptr) CheckSound(*named[k]);
          break;
        case ValueForm::Numbers: named[k] = Use("const", items[k], e, v.role); break;
        case ValueForm::Jackpot:
          named[k] = Use("jackpot", items[k], e, v.role);
          if (named[k] != nullptr) CheckJackpotDefinition(*named[k]);
          break;
        case ValueForm::Panel:
          named[k] = Use("rect3", items[k], e, v.role);
          if (named[k] != nullptr) CheckPanel(*named[k]);
          break;
        case ValueForm::Number:
        case ValueForm::Text:
        case ValueForm::ScriptFile: break;
      }
    }
    return named;
  }

  // The entries of the list a kind's entries are named in, each checked as
  // the kind describes it, then by `more` with its items and named definitions.
  template <typename More>
  void CheckListed(const DefinitionKind& kind, More&& more) {
    // Without the list there are no entries to visit, and that in itself is not an error.
    const CScriptEntry* list = List(std::string(kind.listedIn).c_str());
    if (list == nullptr) return;
    // Drops the leading article: "a seat" becomes "seat". A noun without a space stays whole,
    // because npos + 1 wraps round to 0.
    const std::string_view role = kind.noun.substr(kind.noun.find(' ') + 1);
    for (const std::string& name : Items(*list)) {
      const CScriptEntry* entry = Use("const", name, *list, role);
      if (entry == nullptr) continue;
      const std::vector<std::string> items = Items(*entry);
      // CheckValues runs first, as an argument, so its messages come before those of `more`, which
      // can count on the named definitions having been looked up.
      more(*entry, items, CheckValues(kind, *entry, items));
    }
  }

  void CheckNavigators() {
    CheckListed(kNavigator, [&](const CScriptEntry& nav, const std::vector<std::string>& items, const auto&) {
      constexpr std::size_t kTarget = At(kNavigator, "target");
      if (items.size() <= kTarget) return;
      // Recorded before the file is tried, so the result lists targets that cannot be read too.
      result_.navigatorTargets.push_back(items[kTarget]);
      if (!zel::files::CanOpenForReading(items[kTarget])) {
        Error(&nav, "unreadable-file",
              Named(nav) + ": the target script " + Quoted(items[kTarget]) + " cannot be read");
      }
    });
  }

  void CheckAnimations() {
    CheckListed(kAnimation, [&](const CScriptEntry&, const std::vector<std::string>&,
                                const std::vector<const CScriptEntry*>& named) {
      const CScriptEntry* picture = named[At(kAnimation, "picture")];
      const CScriptEntry* steps = named[At(kAnimation, "steps")];
      // Several animations may share one list of steps; the insertion makes sure it is examined
      // and reported once.
      if (steps == nullptr || !checkedSteps_.insert(steps).second) return;
      const std::vector<std::string> values = Items(*steps);
      for (std::size_t k = 0; k < values.size(); ++k) Number(*steps, values, k, "a step value");
      if (picture != nullptr) {
        const std::string pictureName(picture->name());
        // Steps come in pairs with the frame first, so only even positions are frames. The `k + 1`
        // bound leaves out a last frame that has no duration.
        for (std::size_t k = 0; k + 1 < values.size(); k += 2) {
          CheckFrame(*steps, values[k], pictureName.c_str(), false, "the step frame");
        }
      }
      // With 5 values the pairs are 0-1 and 2-3, and the one at position 4 is left over. back() is
      // valid here, since an odd count cannot be zero.
      if (values.size() % 2 != 0) {
        Warn(steps, "odd-steps",
             Named(*steps) + ": " + std::to_string(values.size()) +
                 " step values; steps are frame, duration pairs, so the last frame " + Quoted(values.back()) +
                 " is dropped");
      }
    });
  }

  void CheckJackpots() {
    // Nothing is added to CheckValues here, which looks up the jackpot definition and sends it to
    // CheckJackpotDefinition.
    CheckListed(kMeter, [](const CScriptEntry&, const std::vector<std::string>&, const auto&) {});
  }

  void CheckJackpotDefinition(const CScriptEntry& e) {
    // Jackpots and panels share this set with the sprites. It is keyed by address, so entries of
    // different types cannot be confused.
    if (!checkedSprites_.insert(&e).second) return;
    // Counts raw tokens, with the ':' , commas and parentheses among them, so 13 is not a number
    // of values.
    if (e.Values().size() < 13) {
      Error(&e, "too-few-values",
            Named(e) +
                ": a jackpot needs its face, pattern, glyph and rolling-glyph pictures, the glyph text and "
                "the digit widths in parentheses");
      return;
    }
    const JackpotDefinition def = ReadJackpotDefinition(e);
    const char* roles[4] = {"face picture", "pattern picture", "glyph picture", "rolling-glyph picture"};
    // The roles are in the same order as def.pictures, so the index picks both. A picture left
    // empty is passed over, not reported.
    for (int p = 0; p < 4; ++p) {
      if (def.pictures[p].empty()) continue;
      ReportFile(e, PictureState(def.pictures[p]), roles[p], def.pictures[p]);
    }
  }

  void CheckPanel(const CScriptEntry& e) {
    if (!checkedSprites_.insert(&e).second) return;
    std::vector<Vec3> corners;
    // Asks the reader how many corners it gets. The tokens are also counted by hand below, because
    // the corner count alone would not reveal a stray word or a leftover number.
    script_.GetRect3(std::string(e.name()).c_str(), corners);
    std::size_t numbers = 0;
    bool words = false;
    const ScriptValues v = e.Values();
    // Starts after the ':' and the token that follows it; separators are not counted.
    for (std::size_t k = 2; k < v.size(); ++k) {
      const std::string_view t = v[k];
      if (IsSeparatorToken(t)) continue;
      ++numbers;
      words |= !IsDecimalNumber(t);
    }
    // Any multiple of twelve passes, so 24 numbers are fine. Zero is a multiple too, but then
    // there are no four corners and the first test catches it.
    if (corners.size() < 4 || numbers % 12 != 0 || words) {
      Error(&e, "bad-point",
            Named(e) + ": a panel is four corners of three numbers each, twelve numbers in parentheses; found " +
                std::to_string(numbers) + (words ? " values, not all numbers" : " numbers"));
    }
  }

  void CheckDialogLayouts() {
    const CScriptEntry* list = List(std::string(kDialogLayout.listedIn).c_str());
    if (list == nullptr) return;
    const std::vector<std::string> names = Items(*list);
    if (names.size() > static_cast<std::size_t>(kMaxDialogLayouts)) {
      // Indexing with the limit is valid because there are more names than that; it is the first
      // layout left out.
      Warn(list, "capacity",
           Named(*list) + ": " + std::to_string(names.size()) + " layouts, but only " +
               std::to_string(kMaxDialogLayouts) + " fit; " + Quoted(names[kMaxDialogLayouts]) +
               " and those after it are dropped");
    }
    // The table ids a layout covers, both ends included, kept with its definition for the overlap
    // messages after the loop.
    struct Range {
      std::int32_t first, last;
      const CScriptEntry* entry;
    };
    std::vector<Range> ranges;
    // Layouts beyond the limit are dropped, so their contents are not checked.
    for (std::size_t i = 0; i < names.size() && i < static_cast<std::size_t>(kMaxDialogLayouts); ++i) {
      const CScriptEntry* layout = Use("const", names[i], *list, "dialog layout");
      if (layout == nullptr) continue;
      const std::vector<std::string> items = Items(*layout);
      // A short layout is still checked further: the checks below each cope with a value that is
      // missing.
      Enough(*layout, items, Needed(kDialogLayout), kDialogLayout.noun, Layout(kDialogLayout));
      Number(*layout, items, 0, "the first table id");
      Number(*layout, items, 1, "the last table id");
      UseSprite(Item(items, 2), *layout, "the table picture");
      Number(*layout, items, 3, "the dealer frame");
      if (items.size() > 3) {
        for (const char* dealer : {"IdleDealerInDialog", "PlayingDealerInDialog"}) {
          CheckFrame(*layout, items[3], dealer, false, "the dealer frame");
        }
      }
      std::size_t seats = 0;
      if (const CScriptEntry* frames = Use("const", Item(items, 4), *layout, "the seat frames")) {
        const std::vector<std::string> values = Items(*frames);
        for (std::size_t k = 0; k < values.size(); ++k) {
          Number(*frames, values, k, "a seat frame");
          CheckFrame(*frames, values[k], "CharacterInDialog", true, "the seat frame");
        }
        seats = values.size();
        // The limit is tested first, so the list is remembered only when it is too long. Layouts
        // sharing one list then give a single warning.
        if (seats > static_cast<std::size_t>(kMaxDialogSeats) && warnedCapacity_.insert(frames).second) {
          Warn(frames, "capacity",
               Named(*frames) + ": " + std::to_string(seats) + " seats, but a dialog shows at most " +
                   std::to_string(kMaxDialogSeats) + "; the rest are dropped");
        }
      }
      for (std::size_t k : {std::size_t{5}, std::size_t{7}, std::size_t{9}}) {
        static constexpr const char* kRoles[] = {"the character positions", "the seat areas", "the name anchors"};
        // Positions 5, 7 and 9 become the roles 0, 1 and 2 through (k - 5) / 2.
        const CScriptEntry* points = UsePoint(Item(items, k), *layout, kRoles[(k - 5) / 2]);
        if (points == nullptr) continue;
        // UsePoint has just checked these points, so this returns the stored count and adds no
        // messages.
        const std::size_t count = CheckPoints(*points);
        if (count > static_cast<std::size_t>(kMaxDialogSeats) && warnedCapacity_.insert(points).second) {
          Warn(points, "capacity",
               Named(*points) + ": " + std::to_string(count) + " points, but a dialog shows at most " +
                   std::to_string(kMaxDialogSeats) + " seats; the rest are dropped");
        }
      }
      UsePoint(Item(items, 6), *layout, "the dealer position");
      UsePoint(Item(items, 8), *layout, "the seat area size");
      if (const CScriptEntry* align = Use("const", Item(items, 10), *layout, "the name alignments")) {
        const std::vector<std::string> values = Items(*align);
        for (std::size_t k = 0; k < values.size(); ++k) Number(*align, values, k, "an alignment");
      }
      for (std::size_t k = 11; k <= 13; ++k) UsePoint(Item(items, k), *layout, "a text line position");
      // A range with an end that is not a number has been reported above, and comparing it would
      // add misleading overlaps.
      if (items.size() >= 2 && IsDecimal(items[0]) && IsDecimal(items[1])) {
        ranges.push_back(Range{ParseDecimal(items[0]), ParseDecimal(items[1]), layout});
      }
    }
    for (std::size_t b = 0; b < ranges.size(); ++b) {
      for (std::size_t a = 0; a < b; ++a) {
        // Two ranges with inclusive ends meet when each starts no later than the other ends: 1000
        // to 1999 and 1500 to 2500 do, since 1000 <= 2500 and 1500 <= 1999.
        if (ranges[a].first <= ranges[b].last && ranges[b].first <= ranges[a].last) {
          Warn(ranges[b].entry, "overlap",
               Named(*ranges[b].entry) + ": table ids " + std::to_string(ranges[b].first) + " to " +
                   std::to_string(ranges[b].last) + " overlap those of " + Quoted(Spelled(*ranges[a].entry)) + " (" +
                   Where(*ranges[a].entry) + "); both are drawn for a table in both");
          // Each layout is told about the first earlier one it meets, not about all of them.
          break;
        }
      }
    }
  }

  // Every top-level sprite but the characters, whose pictures are patterns (CheckCharacters).
  void CheckTopLevelPictures() {
    for (const TopLevelName& known : TopLevelNames()) {
      // The prefix compared is the nine letters of "Character". Opening such a pattern as if it
      // were a path would report a file that nobody meant.
      if (known.type != "sprite" || known.name.substr(0, 9) == "Character") continue;
      const CScriptEntry& e = script_.Find("sprite", std::string(known.name).c_str());
      if (Exists(e)) CheckSprite(e, known.name == "Background");
    }
  }

  void CheckTopLevelSounds() {
    for (const char* name : {"BackgroundMusic", "BackgroundSound"}) {
      // These constants hold the path itself instead of naming a sound definition, so the file is
      // checked directly and the report goes to the constant.
      const CScriptEntry& e = script_.Find("const", name);
      if (!Exists(e)) continue;
      const std::string path(script_.GetConstString(name).text());
      if (path.empty()) continue;
      ReportFile(e, SoundState(path), "sound", path);
    }
  }

  const Room& room_;
  const CScript& script_;
  RoomCheck result_;
  std::vector<bool> used_;
  std::vector<std::pair<std::string_view, std::size_t>> byName_;  // folded name, entry index
  // Sets of entry addresses that stop a shared definition from being reported again for each of
  // its users. They also serve as lookups: duplicate_ for CheckUnused and runTogether_ for
  // CheckPoints.
  std::set<const CScriptEntry*> duplicate_, runTogether_, checkedPoints_, checkedSprites_, checkedSounds_,
      checkedSteps_, warnedCapacity_;
  std::map<const CScriptEntry*, std::size_t> pointCounts_;
  // For a definition that runs into the next, the position of the next one's type word; Items cuts
  // the values there.
  std::map<const CScriptEntry*, std::size_t> runTogetherAt_;
  // Filled by CheckTables and read by the seat checks. An id can be here without an entry in
  // tableAreas_.
  std::set<std::int32_t> tableIds_;
  std::map<std::int32_t, Rect> tableAreas_;
  // Results of this run by resolved path, failures included; sounds_ below is its counterpart.
  std::unordered_map<std::string, PictureInfo> pictures_;
  std::unordered_map<std::string, PictureInfo> sounds_;
  // The decoder's reason for the file looked at last, empty when there was none. Read it before
  // the next PictureState or SoundState call.
  std::string lastReason_;
  static constexpr std::size_t kMostNearestSearches = 20;
  std::size_t nearestSearches_ = 0;
  std::vector<DiagnosticSubject> subjects_;  // beside result_.diagnostics
  std::vector<std::string> unusedNames_;     // beside result_.unused, folded
  // Each holds the index of its diagnostic, so the order of result_.diagnostics may be changed
  // only together with these, as SortByPlace does.
  std::vector<Cause> causes_;
  std::map<std::int32_t, std::string> tableNames_;  // folded name of each table id's definition
  std::unique_ptr<CMemorySoundCard> soundCard_;
  struct IndexedText {
    bool read = false;
    std::string text;
    std::vector<std::size_t> lineStarts;  // offset of each line, from line 1
  };
  std::vector<IndexedText> texts_;  // script files, read again for spelled names
};

}  // namespace

// A fresh Checker for each call, so nothing but the process-wide picture results carries over from
// one check to the next.
RoomCheck CheckRoom(const Room& room) { return Checker(room).Run(); }

std::string DiagnosticLine(const Diagnostic& d) {
  std::string line = d.file;
  if (d.line > 0) line += ":" + std::to_string(d.line);
  line += d.severity == Severity::Error ? ": error: " : ": warning: ";
  line += d.message;
  return line;
}

void LogDiagnostics(const RoomCheck& check) {
  for (const Diagnostic& d : check.diagnostics) {
    zel::log::Write(d.severity == Severity::Error ? zel::log::Level::Error : zel::log::Level::Warning,
                    DiagnosticLine(d));
  }
  for (const UnusedDefinition& u : check.unused) {
    // Unused definitions from included files are not logged, since a shared file may well define
    // more than one room needs; they remain in the result for other callers.
    if (u.inRoomFile) zel::log::Write(zel::log::Level::Warning, DiagnosticLine(u.diagnostic));
  }
}

}  // namespace zel::room
