// The room checker: walks the definitions the way the loader reads them and
// says, at the definition's file and line, whatever the loader would have
// forgiven silently.
#include "room/room_check.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/files/files.h"
#include "platform/log/log.h"
#include "room/lobby_size.h"
#include "room/room_reading.h"
#include "room/room_rules.h"

namespace zel::room {
namespace {

std::string Folded(std::string_view text) { return std::string(CountedString(text).Lowered().text()); }

bool IsSeparatorToken(std::string_view t) { return t == "(" || t == ")" || t == "," || t == ":"; }

// A decimal number as the readers take it, and nothing else after it.
bool IsDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i > digits && i == text.size();
}

bool IsDecimalNumber(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (digits > 0 && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  }
  return digits > 0 && i == text.size();
}

// Edit distance ignoring ASCII case, for "did you mean".
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t up = row[j];
      const bool same = CompareNoCase(a.substr(i - 1, 1), b.substr(j - 1, 1)) == 0;
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// The names the loader and the lobby look up by themselves, by type.
struct KnownName {
  const char* type;
  const char* name;
};
constexpr KnownName kTopLevel[] = {
    {"const", "Games"},
    {"const", "Tables"},
    {"const", "Seats"},
    {"const", "Navigators"},
    {"const", "Animations"},
    {"const", "Jackpots"},
    {"const", "DialogTable"},
    {"const", "MinMaxVolume"},
    {"const", "Alpha"},
    {"const", "TableWidth"},
    {"const", "ButtonSpace"},
    {"const", "BackgroundMusic"},
    {"const", "BackgroundSound"},
    {"const", "RoomName"},
    {"const", "DialogLabels"},
    {"const", "NavigatorLabels"},
    {"const", "FinderButton"},
    {"const", "FavouriteStar"},
    {"sprite", "Background"},
    {"sprite", "IdleDealer"},
    {"sprite", "IdleDealerInDialog"},
    {"sprite", "PlayingDealer"},
    {"sprite", "PlayingDealerInDialog"},
    {"sprite", "CharacterInRoom"},
    {"sprite", "CharacterInDialog"},
    {"sprite", "TabSeatSelection"},
    {"sprite", "TabBackground"},
    {"sprite", "ButtonPlayAlone"},
    {"sprite", "ButtonWatch"},
    {"sprite", "ButtonCasinoFloor"},
    {"vect2", "DialogPosition"},
    {"vect2", "ButtonPosition"},
    {"vect2", "TablePosition"},
    {"camera", "Camera"},
};

constexpr const char* kTypeWords[] = {"const", "vect2", "sprite", "sound", "camera", "jackpot", "rect3", "include"};

struct Rect {
  std::int64_t x, y, w, h;
};

// Both ends included, as the pointer tests table areas.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

class Checker {
 public:
  explicit Checker(const Room& room) : room_(room), script_(room.script) {
    used_.assign(script_.entries.size(), false);
    for (std::size_t i = 0; i < script_.entries.size(); ++i) byName_[Folded(script_.entries[i].name())].push_back(i);
  }

  RoomCheck Run() {
    CheckSources();
    CheckStatementsRunTogether();
    CheckDuplicates();
    for (const KnownName& known : kTopLevel) Mark(script_.Find(known.type, known.name));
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
    CheckUnused();
    std::stable_sort(result_.diagnostics.begin(), result_.diagnostics.end(),
                     [](const Diagnostic& a, const Diagnostic& b) {
                       if (a.file != b.file) return a.file < b.file;
                       return a.line < b.line;
                     });
    for (const ScriptSource& source : script_.sources) {
      if (source.read) result_.filesRead.push_back(source.resolved);
    }
    return std::move(result_);
  }

 private:
  // --- reporting ------------------------------------------------------------------
  Diagnostic Make(std::uint32_t file, std::uint32_t line, Severity severity, std::string code, std::string message) {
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
  void Report(const CScriptEntry* at, Severity severity, std::string code, std::string message) {
    if (at == nullptr || at == &script_.defaultEntry) {
      result_.diagnostics.push_back(Make(0, 0, severity, std::move(code), std::move(message)));
      return;
    }
    result_.diagnostics.push_back(Make(at->file, at->line, severity, std::move(code), std::move(message)));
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
  std::string Spelled(const CScriptEntry& e) {
    const std::string_view folded = e.name();
    if (e.file >= script_.sources.size() || e.line == 0) return std::string(folded);
    if (texts_.size() < script_.sources.size()) texts_.resize(script_.sources.size());
    std::optional<std::string>& text = texts_[e.file];
    if (!text) text = zel::files::ReadWholeFile(script_.sources[e.file].resolved).value_or(std::string());
    std::size_t at = 0;
    for (std::uint32_t line = 1; line < e.line && at != std::string::npos; ++line) {
      at = text->find('\n', at);
      if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return std::string(folded);
    const std::string_view rest = std::string_view(*text).substr(at);
    for (std::size_t i = 0; i + folded.size() <= rest.size() && i < 4096; ++i) {
      if (CompareNoCase(rest.substr(i, folded.size()), folded) == 0) return std::string(rest.substr(i, folded.size()));
    }
    return std::string(folded);
  }
  std::string Where(const CScriptEntry& e) {
    const std::string file = e.file < script_.sources.size() ? script_.sources[e.file].resolved : std::string();
    return file + ":" + std::to_string(e.line);
  }

  // --- lookups that remember what was read ----------------------------------------
  bool Exists(const CScriptEntry& e) const { return &e != &script_.defaultEntry; }
  std::size_t IndexOf(const CScriptEntry& e) const { return static_cast<std::size_t>(&e - script_.entries.data()); }
  void Mark(const CScriptEntry& e) {
    if (Exists(e)) used_[IndexOf(e)] = true;
  }

  // The definition `name` of `type`, used by `from` for `role`; an error when
  // there is none (naming the type it has instead, or the nearest name).
  const CScriptEntry* Use(const char* type, const std::string& name, const CScriptEntry& from, std::string_view role) {
    if (name.empty()) return nullptr;  // a missing value: reported by the count check
    const CScriptEntry& e = script_.Find(type, name.c_str());
    if (Exists(e)) {
      Mark(e);
      return &e;
    }
    const auto other = byName_.find(Folded(name));
    if (other != byName_.end()) {
      const CScriptEntry& wrong = script_.entries[other->second.front()];
      for (std::size_t i : other->second) used_[i] = true;  // read, if wrongly: not also unused
      Error(&from, "wrong-type",
            Named(from) + ": " + std::string(role) + " " + Quoted(name) + " must be a " + type + " definition, but " +
                Where(wrong) + " defines it as " + std::string(wrong.type()));
      return nullptr;
    }
    std::string message =
        Named(from) + ": " + std::string(role) + " " + Quoted(name) + " names no " + type + " definition";
    if (const std::optional<std::string> near = Nearest(type, name)) message += "; did you mean " + Quoted(*near) + "?";
    Error(&from, "unknown-name", std::move(message));
    return nullptr;
  }

  std::optional<std::string> Nearest(std::string_view type, std::string_view name) {
    std::optional<std::string> best;
    std::size_t bestDistance = std::max<std::size_t>(2, name.size() / 3) + 1;
    for (const CScriptEntry& e : script_.entries) {
      if (e.type() != type) continue;
      const std::size_t d = Distance(name, e.name());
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
    if (!v.empty() && v[0] != ":") {
      Error(&e, "bad-form", Named(e) + ": expected ':' after the name, found " + Quoted(v[0]));
    } else {
      for (std::size_t k = 2; k < v.size(); k += 2) {
        if (v[k] != ",") {
          Error(&e, "bad-form",
                Named(e) + ": expected ',' between values, found " + Quoted(v[k]) +
                    " (the values after it shift by one)");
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
    if (items.size() >= needed) return true;
    Error(&e, "too-few-values",
          Named(e) + ": " + std::to_string(items.size()) + " value" + (items.size() == 1 ? "" : "s") + ", but " +
              std::string(kind) + " needs " + std::to_string(needed) + ": " + std::string(layout));
    return false;
  }

  void Number(const CScriptEntry& e, const std::vector<std::string>& items, std::size_t k, std::string_view role) {
    if (k >= items.size()) return;
    if (!IsDecimal(items[k])) {
      Error(&e, "not-a-number",
            Named(e) + ": " + std::string(role) + " must be a whole number, not " + Quoted(items[k]) + " (read as " +
                std::to_string(ParseDecimal(items[k])) + ")");
    }
  }

  // A vect2 definition: a word (at) and then groups (x, y) separated by ','.
  // Returns the number of points.
  std::size_t CheckPoints(const CScriptEntry& e) {
    if (!checkedPoints_.insert(&e).second) return pointCounts_[&e];
    if (runTogether_.count(&e) != 0) return pointCounts_[&e] = 0;  // already told: a ';' is missing
    const ScriptValues v = e.Values();
    std::size_t points = 0;
    auto fail = [&](std::string message) {
      Error(&e, "bad-point", Named(e) + ": " + message + "; points are written  at (x, y), (x, y) ...");
    };
    if (v.size() < 2 || v[0] != ":") {
      fail("expected ':' and the points");
    } else if (v[1] == "(") {
      fail("the word before the first point is missing, so the first point is skipped");
    } else {
      std::size_t k = 2;
      while (k < v.size()) {
        if (v[k] != "(") {
          fail("expected '(' but found " + Quoted(v[k]));
          break;
        }
        std::size_t close = k + 1;
        while (close < v.size() && v[close] != ")") ++close;
        std::vector<std::string_view> numbers;
        bool wellFormed = close < v.size();
        for (std::size_t j = k + 1; j < close; ++j) {
          if (((j - k) % 2 == 1) == (v[j] == ",")) wellFormed = false;
          if ((j - k) % 2 == 1) numbers.push_back(v[j]);
        }
        if (!wellFormed || numbers.size() != 2) {
          fail("point " + std::to_string(points + 1) + " has " + std::to_string(numbers.size()) +
               " numbers; a point has exactly two");
          break;
        }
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
      if (points == 0 && k >= v.size()) fail("no point");
    }
    pointCounts_[&e] = points;
    return points;
  }

  const CScriptEntry* UsePoint(const std::string& name, const CScriptEntry& from, std::string_view role) {
    const CScriptEntry* e = Use("vect2", name, from, role);
    if (e != nullptr) CheckPoints(*e);
    return e;
  }

  // --- files ------------------------------------------------------------------------
  enum class FileState { Fine, Unreadable, Undecodable };

  FileState PictureState(const std::string& path, int* width = nullptr, int* height = nullptr) {
    const std::string key = zel::files::ResolvePath(path);
    auto it = pictures_.find(key);
    if (it == pictures_.end()) {
      PictureInfo info;
      if (!zel::files::CanOpenForReading(path)) {
        info.state = FileState::Unreadable;
      } else {
        CDib dib;
        info.state = dib.Create(path.c_str()) ? FileState::Fine : FileState::Undecodable;
        info.width = dib.GetWidth();
        info.height = dib.GetHeight();
      }
      it = pictures_.emplace(key, info).first;
    }
    if (width != nullptr) *width = it->second.width;
    if (height != nullptr) *height = it->second.height;
    return it->second.state;
  }

  FileState SoundState(const std::string& path) {
    const std::string key = zel::files::ResolvePath(path);
    auto it = sounds_.find(key);
    if (it != sounds_.end()) return it->second;
    FileState state = FileState::Fine;
    if (!zel::files::CanOpenForReading(path)) {
      state = FileState::Unreadable;
    } else {
      // The streaming loader reads only the header: the same formats as the
      // whole-file one without decoding the samples.
      if (!soundCard_) soundCard_ = std::make_unique<CMemorySoundCard>();
      CMixerSound sound(soundCard_.get());
      if (!sound.Create(path.c_str(), 2, false)) state = FileState::Undecodable;
    }
    sounds_.emplace(key, state);
    return state;
  }

  void ReportFile(const CScriptEntry& e, FileState state, std::string_view what, const std::string& path) {
    if (state == FileState::Unreadable) {
      Error(&e, "unreadable-file", Named(e) + ": " + std::string(what) + " " + Quoted(path) + " cannot be read");
    } else if (state == FileState::Undecodable) {
      Error(&e, "undecodable-file", Named(e) + ": " + std::string(what) + " " + Quoted(path) + " cannot be decoded");
    }
  }

  // A sprite definition: its numbers and its picture and mask files.
  void CheckSprite(const CScriptEntry& e, bool isBackground = false) {
    if (!checkedSprites_.insert(&e).second) return;
    const SpriteFields fields = ReadSpriteFields(e);
    if (fields.picture.empty()) {
      Error(&e, "too-few-values", Named(e) + ": no picture file");
      return;
    }
    int width = 0;
    int height = 0;
    const FileState state = PictureState(fields.picture, &width, &height);
    ReportFile(e, state, "picture", fields.picture);
    if (!fields.mask.empty()) ReportFile(e, PictureState(fields.mask), "mask", fields.mask);
    if (isBackground && state == FileState::Fine) {
      const int columns = std::max(fields.first, 1);
      const int rows = std::max(fields.second, 1);
      if (width / columns != kLobbyWidth || height / rows != kLobbyHeight) {
        Error(&e, "background-size",
              Named(e) + ": the background is " + std::to_string(width / columns) + " x " +
                  std::to_string(height / rows) + "; a room's background must be " + std::to_string(kLobbyWidth) +
                  " x " + std::to_string(kLobbyHeight));
      }
    }
  }

  const CScriptEntry* UseSprite(const std::string& name, const CScriptEntry& from, std::string_view role) {
    const CScriptEntry* e = Use("sprite", name, from, role);
    if (e != nullptr) CheckSprite(*e);
    return e;
  }

  void CheckSound(const CScriptEntry& e) {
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
  }

  // --- whole-script checks ------------------------------------------------------------
  void CheckSources() {
    for (std::size_t i = 0; i < script_.sources.size(); ++i) {
      const ScriptSource& s = script_.sources[i];
      if (s.read) continue;
      if (s.includedFrom < 0) {
        result_.diagnostics.push_back(
            Make(static_cast<std::uint32_t>(i), 0, Severity::Error, "unreadable-file",
                 std::string("the script cannot be read") + (s.whyNotRead.empty() ? "" : ": " + s.whyNotRead)));
      } else {
        result_.diagnostics.push_back(Make(static_cast<std::uint32_t>(s.includedFrom), s.includeLine, Severity::Error,
                                           "unreadable-file",
                                           "included file " + Quoted(s.written) + " cannot be read" +
                                               (s.whyNotRead.empty() ? "" : ": " + s.whyNotRead)));
      }
    }
  }

  // `type name :` among the values of another definition: the ';' before it is missing.
  void CheckStatementsRunTogether() {
    for (const CScriptEntry& e : script_.entries) {
      const ScriptValues v = e.Values();
      for (std::size_t j = 0; j + 2 < v.size(); ++j) {
        if (v[j + 2] != ":" || IsSeparatorToken(v[j + 1])) continue;
        bool typeWord = false;
        for (const char* word : kTypeWords) typeWord |= CompareNoCase(v[j], word) == 0;
        if (!typeWord) continue;
        runTogether_.insert(&e);
        runTogetherAt_[&e] = j;
        Error(&e, "missing-semicolon",
              Named(e) + ": runs into " + Quoted(std::string(v[j]) + " " + std::string(v[j + 1])) +
                  ": a ';' is missing, so that definition is not read");
        break;
      }
    }
  }

  void CheckDuplicates() {
    const CScriptEntryArray& entries = script_.entries;
    for (std::size_t i = 0; i < entries.size();) {
      std::size_t end = i + 1;
      while (end < entries.size() && CompareEntries(entries[i], entries[end]) == 0) ++end;
      if (end - i > 1 && entries[i].type() != "include") {
        const CScriptEntry& winner =
            script_.Find(std::string(entries[i].type()).c_str(), std::string(entries[i].name()).c_str());
        for (std::size_t k = i; k < end; ++k) {
          duplicate_.insert(&entries[k]);
          if (&entries[k] == &winner) continue;
          Warn(&entries[k], "duplicate",
               Named(entries[k]) + " is defined more than once; the definition at " + Where(winner) + " is used");
        }
      }
      i = end;
    }
  }

  void CheckUnused() {
    // What only an unused definition names is not told again: one warning
    // for a table nobody lists, not one for each of its points too.
    std::vector<bool> quiet(script_.entries.size(), false);
    std::vector<std::size_t> work;
    for (std::size_t i = 0; i < script_.entries.size(); ++i) {
      if (!used_[i]) work.push_back(i);
    }
    while (!work.empty()) {
      const std::size_t i = work.back();
      work.pop_back();
      for (const std::string_view value : script_.entries[i].Values()) {
        const auto named = byName_.find(Folded(value));
        if (named == byName_.end()) continue;
        for (std::size_t k : named->second) {
          if (used_[k] || quiet[k] || k == i) continue;
          quiet[k] = true;
          work.push_back(k);
        }
      }
    }
    for (std::size_t i = 0; i < script_.entries.size(); ++i) {
      const CScriptEntry& e = script_.entries[i];
      if (used_[i] || quiet[i] || e.type() == "include" || duplicate_.count(&e) != 0) continue;
      std::string message = Named(e) + " is not used";
      std::optional<std::string> near;
      std::size_t bestDistance = 3;
      for (const KnownName& known : kTopLevel) {
        if (e.type() != known.type) continue;
        const std::size_t d = Distance(e.name(), known.name);
        if (d < bestDistance) {
          bestDistance = d;
          near = known.name;
        }
      }
      if (near) message += "; did you mean " + Quoted(*near) + "?";
      UnusedDefinition unused;
      unused.diagnostic = Make(e.file, e.line, Severity::Warning, "unused", std::move(message));
      unused.inRoomFile = e.file == 0;
      result_.unused.push_back(std::move(unused));
    }
  }

  // --- the definitions the loader reads --------------------------------------------
  const CScriptEntry* List(const char* name) {
    const CScriptEntry& e = script_.Find("const", name);
    return Exists(e) ? &e : nullptr;
  }

  void CheckGames() {
    const CScriptEntry* list = List("Games");
    if (list == nullptr) return;
    for (const std::string& name : Items(*list)) {
      const CScriptEntry* game = Use("const", name, *list, "game");
      if (game == nullptr) continue;
      const std::vector<std::string> items = Items(*game);
      Number(*game, items, 0, "the game number");
      if (!items.empty() && IsDecimal(items[0])) {
        const std::int32_t number = ParseDecimal(items[0]);
        if (number < 0 || number >= kGameSlotCount) {
          Error(game, "bad-value",
                Named(*game) + ": game number " + std::to_string(number) + " is outside 0 to 99; the game is skipped");
        }
      }
      if (!Enough(*game, items, 3, "a game", "number, name, kind (Multiplayer or Machine), then numbers")) continue;
      if (CompareNoCase(items[2], "Multiplayer") != 0 && CompareNoCase(items[2], "Machine") != 0) {
        Error(game, "bad-value", Named(*game) + ": the kind must be Multiplayer or Machine, not " + Quoted(items[2]));
      }
      for (std::size_t k = 3; k < items.size(); ++k) Number(*game, items, k, "value " + std::to_string(k + 1));
    }
  }

  void CheckTables() {
    const CScriptEntry* list = List("Tables");
    if (list == nullptr) return;
    const std::vector<std::string> names = Items(*list);
    struct Placed {
      Rect area;
      const CScriptEntry* entry;
    };
    std::vector<Placed> placed;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const CScriptEntry* table = Use("const", names[i], *list, "table");
      if (table == nullptr) continue;
      const std::vector<std::string> items = Items(*table);
      Number(*table, items, 0, "the table id");
      const std::int32_t id = ParseDecimal(Item(items, 0));
      tableIds_.insert(id);
      const int slot = GameSlotOf(id);
      GameKind kind = GameKindNone;
      if (!items.empty() && slot < 0) {
        Error(table, "unknown-game",
              Named(*table) + ": table id " + std::to_string(id) + " has game number " + std::to_string(id / 1000) +
                  ", outside 0 to 99");
      } else if (!items.empty()) {
        kind = room_.games[static_cast<std::size_t>(slot)].kind;
        if (kind == GameKindNone) {
          Error(table, "unknown-game",
                Named(*table) + ": table id " + std::to_string(id) + " belongs to game " + std::to_string(slot) +
                    ", which no entry of 'const Games' defines as Multiplayer or Machine");
        }
      }
      const bool machine = kind == GameKindMachine;
      if (machine) {
        Enough(*table, items, 3, "a table of a Machine game", "id, area position, area size, subtype, label, depth");
      } else {
        Enough(*table, items, 5, "a table", "id, area position, area size, dealer frame, dealer position, depth");
      }
      UsePoint(Item(items, 1), *table, "the area position");
      UsePoint(Item(items, 2), *table, "the area size");
      Number(*table, items, 3, machine ? "the subtype" : "the dealer frame");
      if (items.size() >= 5) {
        const bool namesPoint = Exists(script_.Find("vect2", items[4].c_str()));
        if (machine && namesPoint) {
          Mark(script_.Find("vect2", items[4].c_str()));
          Error(table, "kind-mismatch",
                Named(*table) + ": game " + std::to_string(slot) +
                    " is a Machine game, so the fifth value is a label, but " + Quoted(items[4]) +
                    " is a dealer position; is the game meant to be Multiplayer?");
        } else if (!machine) {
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
      if (i < room_.tables.size()) {
        const RoomTable& t = room_.tables[i];
        placed.push_back(Placed{Rect{t.hitX, t.hitY, t.hitWidth, t.hitHeight}, table});
        tableAreas_.emplace(t.id, Rect{t.hitX, t.hitY, t.hitWidth, t.hitHeight});
      }
    }
    // Sweep by x: each table is compared only with those starting inside its width.
    std::vector<std::size_t> order(placed.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return placed[a].area.x < placed[b].area.x; });
    for (std::size_t a = 0; a < order.size(); ++a) {
      const Placed& first = placed[order[a]];
      for (std::size_t b = a + 1; b < order.size() && placed[order[b]].area.x <= first.area.x + first.area.w; ++b) {
        const Placed& second = placed[order[b]];
        if (!Overlap(first.area, second.area)) continue;
        const Placed& later = order[a] < order[b] ? second : first;
        const Placed& earlier = order[a] < order[b] ? first : second;
        Warn(later.entry, "overlap",
             Named(*later.entry) + ": its area overlaps the area of " + Quoted(Spelled(*earlier.entry)) + " (" +
                 Where(*earlier.entry) + "); a click there goes to one of them only");
      }
    }
  }

  void CheckSeats() {
    const CScriptEntry* list = List("Seats");
    if (list == nullptr) return;
    for (const std::string& name : Items(*list)) {
      const CScriptEntry* seat = Use("const", name, *list, "seat");
      if (seat == nullptr) continue;
      const std::vector<std::string> items = Items(*seat);
      Enough(*seat, items, 5, "a seat", "table id, seat number, character frame, position, size, depth");
      Number(*seat, items, 0, "the table id");
      Number(*seat, items, 1, "the seat number");
      Number(*seat, items, 2, "the character frame");
      UsePoint(Item(items, 3), *seat, "the position");
      UsePoint(Item(items, 4), *seat, "the size");
      Number(*seat, items, 5, "the depth");
      if (items.empty()) continue;
      const std::int32_t tableId = ParseDecimal(items[0]);
      const auto area = tableAreas_.find(tableId);
      if (tableIds_.count(tableId) == 0) {
        Error(seat, "unknown-table",
              Named(*seat) + ": table " + std::to_string(tableId) + " is not one of 'const Tables'");
      } else if (area != tableAreas_.end() && items.size() >= 5) {
        const Vect2 at = Vect2Of(script_, items[3]);
        const Vect2 size = Vect2Of(script_, items[4]);
        if (!Overlap(Rect{at.x, at.y, size.x, size.y}, area->second)) {
          Warn(seat, "seat-outside",
               Named(*seat) + ": the seat at (" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                   ") lies outside the area of its table " + std::to_string(tableId));
        }
      }
    }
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
      const std::string first = FormatCharacterPattern(fields.picture, 1);
      if (!zel::files::CanOpenForReading(first)) {
        Error(e, "no-characters",
              Named(*e) + ": the pattern " + Quoted(fields.picture) + " finds no pictures (" + Quoted(first) +
                  " cannot be read)");
        continue;
      }
      ReportFile(*e, PictureState(first), "picture", first);
      if (!fields.mask.empty()) {
        const std::string mask = FormatCharacterPattern(fields.mask, 1);
        ReportFile(*e, PictureState(mask), "mask", mask);
      }
    }
    if (room_.characters.size() >= static_cast<std::size_t>(kMaxCharacters) && Exists(inRoom)) {
      const SpriteFields fields = ReadSpriteFields(inRoom);
      if (zel::files::CanOpenForReading(FormatCharacterPattern(fields.picture, kMaxCharacters + 1))) {
        Warn(&inRoom, "capacity",
             Named(inRoom) + ": more than " + std::to_string(kMaxCharacters) + " characters; those from number " +
                 std::to_string(kMaxCharacters + 1) + " on are dropped");
      }
    }
  }

  void CheckNavigators() {
    const CScriptEntry* list = List("Navigators");
    if (list == nullptr) return;
    for (const std::string& name : Items(*list)) {
      const CScriptEntry* nav = Use("const", name, *list, "navigator");
      if (nav == nullptr) continue;
      const std::vector<std::string> items = Items(*nav);
      Enough(*nav, items, 3, "a navigator", "position, arrow picture, target script");
      UsePoint(Item(items, 0), *nav, "the position");
      UseSprite(Item(items, 1), *nav, "the picture");
      if (items.size() < 3) continue;
      result_.navigatorTargets.push_back(items[2]);
      if (!zel::files::CanOpenForReading(items[2])) {
        Error(nav, "unreadable-file", Named(*nav) + ": the target script " + Quoted(items[2]) + " cannot be read");
      }
    }
  }

  void CheckAnimations() {
    const CScriptEntry* list = List("Animations");
    if (list == nullptr) return;
    for (const std::string& name : Items(*list)) {
      const CScriptEntry* anim = Use("const", name, *list, "animation");
      if (anim == nullptr) continue;
      const std::vector<std::string> items = Items(*anim);
      Enough(*anim, items, 5, "an animation", "picture, position, shortest pause, longest pause, steps, sound");
      UseSprite(Item(items, 0), *anim, "the picture");
      UsePoint(Item(items, 1), *anim, "the position");
      Number(*anim, items, 2, "the shortest pause");
      Number(*anim, items, 3, "the longest pause");
      if (const CScriptEntry* steps = Use("const", Item(items, 4), *anim, "the steps")) {
        if (checkedSteps_.insert(steps).second) {
          const std::vector<std::string> values = Items(*steps);
          for (std::size_t k = 0; k < values.size(); ++k) Number(*steps, values, k, "a step value");
          if (values.size() % 2 != 0) {
            Warn(steps, "odd-steps",
                 Named(*steps) + ": " + std::to_string(values.size()) +
                     " step values; steps are frame, duration pairs, so the last frame " + Quoted(values.back()) +
                     " is dropped");
          }
        }
      }
      if (items.size() >= 6) {
        if (const CScriptEntry* sound = Use("sound", items[5], *anim, "the sound")) CheckSound(*sound);
      }
    }
  }

  void CheckJackpots() {
    const CScriptEntry* list = List("Jackpots");
    if (list == nullptr) return;
    for (const std::string& name : Items(*list)) {
      const CScriptEntry* meter = Use("const", name, *list, "jackpot meter");
      if (meter == nullptr) continue;
      const std::vector<std::string> items = Items(*meter);
      Enough(*meter, items, 3, "a jackpot meter", "jackpot id, jackpot definition, rect3 panel");
      Number(*meter, items, 0, "the jackpot id");
      if (const CScriptEntry* def = Use("jackpot", Item(items, 1), *meter, "the jackpot definition")) {
        CheckJackpotDefinition(*def);
      }
      if (const CScriptEntry* panel = Use("rect3", Item(items, 2), *meter, "the panel")) CheckPanel(*panel);
    }
  }

  void CheckJackpotDefinition(const CScriptEntry& e) {
    if (!checkedSprites_.insert(&e).second) return;
    if (e.Values().size() < 13) {
      Error(&e, "too-few-values",
            Named(e) +
                ": a jackpot needs its face, pattern, glyph and rolling-glyph pictures, the glyph text and "
                "the digit widths in parentheses");
      return;
    }
    const JackpotDefinition def = ReadJackpotDefinition(e);
    const char* roles[4] = {"face picture", "pattern picture", "glyph picture", "rolling-glyph picture"};
    for (int p = 0; p < 4; ++p) {
      if (def.pictures[p].empty()) continue;
      ReportFile(e, PictureState(def.pictures[p]), roles[p], def.pictures[p]);
    }
  }

  void CheckPanel(const CScriptEntry& e) {
    if (!checkedSprites_.insert(&e).second) return;
    std::vector<Vec3> corners;
    script_.GetRect3(std::string(e.name()).c_str(), corners);
    std::size_t numbers = 0;
    bool words = false;
    const ScriptValues v = e.Values();
    for (std::size_t k = 2; k < v.size(); ++k) {
      const std::string_view t = v[k];
      if (IsSeparatorToken(t)) continue;
      ++numbers;
      words |= !IsDecimalNumber(t);
    }
    if (corners.size() < 4 || numbers % 12 != 0 || words) {
      Error(&e, "bad-point",
            Named(e) + ": a panel is four corners of three numbers each, twelve numbers in parentheses; found " +
                std::to_string(numbers) + (words ? " values, not all numbers" : " numbers"));
    }
  }

  void CheckDialogLayouts() {
    const CScriptEntry* list = List("DialogTable");
    if (list == nullptr) return;
    const std::vector<std::string> names = Items(*list);
    if (names.size() > static_cast<std::size_t>(kMaxDialogLayouts)) {
      Warn(list, "capacity",
           Named(*list) + ": " + std::to_string(names.size()) + " layouts, but only " +
               std::to_string(kMaxDialogLayouts) + " fit; " + Quoted(names[kMaxDialogLayouts]) +
               " and those after it are dropped");
    }
    struct Range {
      std::int32_t first, last;
      const CScriptEntry* entry;
    };
    std::vector<Range> ranges;
    for (std::size_t i = 0; i < names.size() && i < static_cast<std::size_t>(kMaxDialogLayouts); ++i) {
      const CScriptEntry* layout = Use("const", names[i], *list, "dialog layout");
      if (layout == nullptr) continue;
      const std::vector<std::string> items = Items(*layout);
      Enough(*layout, items, 14, "a dialog layout",
             "first id, last id, table picture, dealer frame, seat frames, character positions, dealer position, "
             "seat areas, seat area size, name anchors, name alignments, table number line, two amount lines");
      Number(*layout, items, 0, "the first table id");
      Number(*layout, items, 1, "the last table id");
      UseSprite(Item(items, 2), *layout, "the table picture");
      Number(*layout, items, 3, "the dealer frame");
      std::size_t seats = 0;
      if (const CScriptEntry* frames = Use("const", Item(items, 4), *layout, "the seat frames")) {
        const std::vector<std::string> values = Items(*frames);
        for (std::size_t k = 0; k < values.size(); ++k) Number(*frames, values, k, "a seat frame");
        seats = values.size();
        if (seats > static_cast<std::size_t>(kMaxDialogSeats) && warnedCapacity_.insert(frames).second) {
          Warn(frames, "capacity",
               Named(*frames) + ": " + std::to_string(seats) + " seats, but a dialog shows at most " +
                   std::to_string(kMaxDialogSeats) + "; the rest are dropped");
        }
      }
      for (std::size_t k : {std::size_t{5}, std::size_t{7}, std::size_t{9}}) {
        static constexpr const char* kRoles[] = {"the character positions", "the seat areas", "the name anchors"};
        const CScriptEntry* points = UsePoint(Item(items, k), *layout, kRoles[(k - 5) / 2]);
        if (points == nullptr) continue;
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
      if (items.size() >= 2 && IsDecimal(items[0]) && IsDecimal(items[1])) {
        ranges.push_back(Range{ParseDecimal(items[0]), ParseDecimal(items[1]), layout});
      }
    }
    for (std::size_t b = 0; b < ranges.size(); ++b) {
      for (std::size_t a = 0; a < b; ++a) {
        if (ranges[a].first <= ranges[b].last && ranges[b].first <= ranges[a].last) {
          Warn(ranges[b].entry, "overlap",
               Named(*ranges[b].entry) + ": table ids " + std::to_string(ranges[b].first) + " to " +
                   std::to_string(ranges[b].last) + " overlap those of " + Quoted(Spelled(*ranges[a].entry)) + " (" +
                   Where(*ranges[a].entry) + "); both are drawn for a table in both");
          break;
        }
      }
    }
  }

  void CheckTopLevelPictures() {
    static constexpr const char* kPictures[] = {
        "IdleDealer",    "IdleDealerInDialog", "PlayingDealer", "PlayingDealerInDialog", "TabSeatSelection",
        "TabBackground", "ButtonPlayAlone",    "ButtonWatch",   "ButtonCasinoFloor"};
    const CScriptEntry& background = script_.Find("sprite", "Background");
    if (Exists(background)) CheckSprite(background, true);
    for (const char* name : kPictures) {
      const CScriptEntry& e = script_.Find("sprite", name);
      if (Exists(e)) CheckSprite(e);
    }
  }

  void CheckTopLevelSounds() {
    for (const char* name : {"BackgroundMusic", "BackgroundSound"}) {
      const CScriptEntry& e = script_.Find("const", name);
      if (!Exists(e)) continue;
      const std::string path(script_.GetConstString(name).text());
      if (path.empty()) continue;
      ReportFile(e, SoundState(path), "sound", path);
    }
  }

  struct PictureInfo {
    FileState state = FileState::Fine;
    int width = 0;
    int height = 0;
  };

  const Room& room_;
  const CScript& script_;
  RoomCheck result_;
  std::vector<bool> used_;
  std::unordered_map<std::string, std::vector<std::size_t>> byName_;
  std::set<const CScriptEntry*> duplicate_, runTogether_, checkedPoints_, checkedSprites_, checkedSounds_,
      checkedSteps_, warnedCapacity_;
  std::map<const CScriptEntry*, std::size_t> pointCounts_;
  std::map<const CScriptEntry*, std::size_t> runTogetherAt_;
  std::set<std::int32_t> tableIds_;
  std::map<std::int32_t, Rect> tableAreas_;
  std::unordered_map<std::string, PictureInfo> pictures_;
  std::unordered_map<std::string, FileState> sounds_;
  std::unique_ptr<CMemorySoundCard> soundCard_;
  std::vector<std::optional<std::string>> texts_;  // script files, read again for spelled names
};

}  // namespace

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
    if (u.inRoomFile) zel::log::Write(zel::log::Level::Warning, DiagnosticLine(u.diagnostic));
  }
}

}  // namespace zel::room
