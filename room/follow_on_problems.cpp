#include "room/follow_on_problems.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

#include "script/counted_string.h"

namespace zel::room {
namespace {

// The 'quoted' words of a message, folded: the names it speaks of.
std::vector<std::string> QuotedNames(const std::string& message) {
  std::vector<std::string> names;
  for (std::size_t open = message.find('\''); open != std::string::npos;) {
    const std::size_t close = message.find('\'', open + 1);
    if (close == std::string::npos) break;
    names.emplace_back(CountedString(std::string_view(message).substr(open + 1, close - open - 1)).Lowered().text());
    open = message.find('\'', close + 1);
  }
  return names;
}

constexpr std::uint32_t kToTheEnd = std::numeric_limits<std::uint32_t>::max();

bool InRegion(const Diagnostic& d, const Cause& c) {
  return c.lastLine > 0 && d.file == c.file && d.line >= c.firstLine && d.line <= c.lastLine;
}

// One pass of folding: each name's problems are visited once over all causes
// (a list is emptied once its problems are folded), so the work follows the
// number of problems, not problems times causes.
class Folder {
 public:
  Folder(std::vector<Diagnostic>& diagnostics, std::vector<DiagnosticSubject>& subjects,
         std::vector<std::string>& unusedNames)
      : diagnostics_(diagnostics),
        subjects_(subjects),
        folded_(diagnostics.size(), false),
        told_(diagnostics.size(), false),
        unusedFolded_(unusedNames.size(), false) {
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
      for (std::string& name : QuotedNames(diagnostics[i].message)) byName_[std::move(name)].push_back(i);
      for (const std::string& name : subjects[i].related) byName_[name].push_back(i);
    }
    for (std::size_t i = 0; i < unusedNames.size(); ++i) unusedByName_[unusedNames[i]].push_back(i);
  }

  // The problems that follow from `c`; false when `c` itself follows from an earlier cause.
  bool Fold(const Cause& c, const std::vector<UnusedDefinition>& unused) {
    if (folded_[c.diagnostic] || told_[c.diagnostic]) return false;
    told_[c.diagnostic] = true;
    count_ = 0;
    work_.assign(c.names.begin(), c.names.end());
    // What depends on the definition the cause is in follows from it too.
    if (!subjects_[c.diagnostic].owner.empty()) work_.push_back(subjects_[c.diagnostic].owner);
    if (c.lastLine > 0) {
      // The diagnostics are in file and line order: the region is one run of them.
      const auto before = [](const Diagnostic& d, const std::pair<std::string, std::uint32_t>& at) {
        return d.file != at.first ? d.file < at.first : d.line < at.second;
      };
      auto it = std::lower_bound(diagnostics_.begin(), diagnostics_.end(), std::make_pair(c.file, c.firstLine), before);
      for (; it != diagnostics_.end() && InRegion(*it, c); ++it) {
        Take(static_cast<std::size_t>(it - diagnostics_.begin()));
      }
      // Unused definitions are in name order; only a quote's region (the rest
      // of its file) holds enough of them to look.
      for (std::size_t i = 0; c.lastLine == kToTheEnd && i < unused.size(); ++i) {
        if (!unusedFolded_[i] && InRegion(unused[i].diagnostic, c)) unusedFolded_[i] = true, ++count_;
      }
    }
    while (!work_.empty()) {
      const std::string name = std::move(work_.back());
      work_.pop_back();
      if (const auto it = byName_.find(name); it != byName_.end()) {
        const std::vector<std::size_t> problems = std::move(it->second);
        byName_.erase(it);
        for (std::size_t i : problems) Take(i);
      }
      if (const auto it = unusedByName_.find(name); it != unusedByName_.end()) {
        for (std::size_t i : it->second) {
          if (!unusedFolded_[i]) unusedFolded_[i] = true, ++count_;
        }
        unusedByName_.erase(it);
      }
    }
    if (count_ > 0) {
      diagnostics_[c.diagnostic].message +=
          " (and " + std::to_string(count_) + " more problem" + (count_ == 1 ? "" : "s") + " from this)";
    }
    return true;
  }

  bool Folded(std::size_t i) const { return folded_[i]; }
  bool Told(std::size_t i) const { return told_[i]; }
  bool UnusedFolded(std::size_t i) const { return unusedFolded_[i]; }

 private:
  void Take(std::size_t i) {
    if (folded_[i] || told_[i]) return;
    folded_[i] = true;
    ++count_;
    if (!subjects_[i].owner.empty()) work_.push_back(subjects_[i].owner);
  }

  std::vector<Diagnostic>& diagnostics_;
  std::vector<DiagnosticSubject>& subjects_;
  std::vector<bool> folded_, told_, unusedFolded_;
  std::unordered_map<std::string, std::vector<std::size_t>> byName_, unusedByName_;
  std::vector<std::string> work_;
  std::size_t count_ = 0;
};

}  // namespace

void FoldFollowOns(std::vector<Diagnostic>& diagnostics, std::vector<DiagnosticSubject>& subjects,
                   std::vector<UnusedDefinition>& unused, std::vector<std::string>& unusedNames,
                   const std::vector<Cause>& causes) {
  if (causes.empty()) return;
  Folder folder(diagnostics, subjects, unusedNames);
  // Causes come strongest first: one that is itself a follow-on of an
  // earlier cause is folded with the rest of that one's problems.
  for (const Cause& c : causes) folder.Fold(c, unused);

  std::vector<Diagnostic> kept;
  std::vector<DiagnosticSubject> keptSubjects;
  for (int pass = 0; pass < 2; ++pass) {  // the causes first, then the rest in their order
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
      if (folder.Folded(i) || folder.Told(i) != (pass == 0)) continue;
      kept.push_back(std::move(diagnostics[i]));
      keptSubjects.push_back(std::move(subjects[i]));
    }
  }
  diagnostics = std::move(kept);
  subjects = std::move(keptSubjects);
  std::vector<UnusedDefinition> keptUnused;
  std::vector<std::string> keptNames;
  for (std::size_t i = 0; i < unused.size(); ++i) {
    if (folder.UnusedFolded(i)) continue;
    keptUnused.push_back(std::move(unused[i]));
    keptNames.push_back(std::move(unusedNames[i]));
  }
  unused = std::move(keptUnused);
  unusedNames = std::move(keptNames);
}

}  // namespace zel::room
