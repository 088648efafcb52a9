#include "room/follow_on_problems.h"

#include <algorithm>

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

bool InRegion(const Diagnostic& d, const Cause& c) {
  return c.lastLine > 0 && d.file == c.file && d.line >= c.firstLine && d.line <= c.lastLine;
}

}  // namespace

void FoldFollowOns(std::vector<Diagnostic>& diagnostics, std::vector<DiagnosticSubject>& subjects,
                   std::vector<UnusedDefinition>& unused, std::vector<std::string>& unusedNames,
                   const std::vector<Cause>& causes) {
  if (causes.empty()) return;
  std::vector<std::vector<std::string>> quoted(diagnostics.size());
  for (std::size_t i = 0; i < diagnostics.size(); ++i) quoted[i] = QuotedNames(diagnostics[i].message);

  std::vector<bool> folded(diagnostics.size(), false);
  std::vector<bool> unusedFolded(unused.size(), false);
  // Causes come strongest first: one that is itself a follow-on of an
  // earlier cause is folded with the rest of that one's problems.
  std::vector<bool> told(diagnostics.size(), false);
  for (const Cause& c : causes) {
    if (folded[c.diagnostic] || told[c.diagnostic]) continue;
    told[c.diagnostic] = true;
    std::set<std::string> tainted = c.names;
    // What depends on the definition the cause is in follows from it too.
    if (!subjects[c.diagnostic].owner.empty()) tainted.insert(subjects[c.diagnostic].owner);
    std::size_t count = 0;
    // A problem that follows from a follow-on follows from the cause too; a
    // few rounds reach the end of any real chain.
    for (int round = 0; round < 8; ++round) {
      bool grew = false;
      for (std::size_t i = 0; i < diagnostics.size(); ++i) {
        if (told[i] || folded[i]) continue;
        const DiagnosticSubject& s = subjects[i];
        const auto named = [&](const std::string& n) { return tainted.count(n) != 0; };
        if (!InRegion(diagnostics[i], c) && !std::any_of(quoted[i].begin(), quoted[i].end(), named) &&
            !std::any_of(s.related.begin(), s.related.end(), named)) {
          continue;
        }
        folded[i] = true;
        ++count;
        if (!s.owner.empty()) grew |= tainted.insert(s.owner).second;
      }
      if (!grew) break;
    }
    for (std::size_t i = 0; i < unused.size(); ++i) {
      if (unusedFolded[i] || !(tainted.count(unusedNames[i]) != 0 || InRegion(unused[i].diagnostic, c))) continue;
      unusedFolded[i] = true;
      ++count;
    }
    if (count > 0) {
      diagnostics[c.diagnostic].message +=
          " (and " + std::to_string(count) + " more problem" + (count == 1 ? "" : "s") + " from this)";
    }
  }

  std::vector<Diagnostic> kept;
  std::vector<DiagnosticSubject> keptSubjects;
  for (int pass = 0; pass < 2; ++pass) {  // the causes first, then the rest in their order
    for (std::size_t i = 0; i < diagnostics.size(); ++i) {
      if (folded[i] || told[i] != (pass == 0)) continue;
      kept.push_back(std::move(diagnostics[i]));
      keptSubjects.push_back(std::move(subjects[i]));
    }
  }
  diagnostics = std::move(kept);
  subjects = std::move(keptSubjects);
  std::vector<UnusedDefinition> keptUnused;
  std::vector<std::string> keptNames;
  for (std::size_t i = 0; i < unused.size(); ++i) {
    if (unusedFolded[i]) continue;
    keptUnused.push_back(std::move(unused[i]));
    keptNames.push_back(std::move(unusedNames[i]));
  }
  unused = std::move(keptUnused);
  unusedNames = std::move(keptNames);
}

}  // namespace zel::room
