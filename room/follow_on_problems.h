// One mistake in a script (a missing ';', a quote left open) makes others
// appear: names that are then undefined, definitions then unused, tables then
// empty. Those are folded under the mistake that caused them, which is told
// first with their count, so the author starts with the cause.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "room/room_check.h"

namespace zel::room {

// What a diagnostic is about, for telling whether it follows from a cause.
struct DiagnosticSubject {
  std::string owner;                 // the folded name of the definition it is told at ("" for a file)
  std::vector<std::string> related;  // folded names of other definitions it depends on
};

struct Cause {
  std::size_t diagnostic = 0;  // index of the cause among the diagnostics
  // The region of the script the cause garbles: lines [firstLine, lastLine] of
  // `file` (lastLine 0: none; the largest value: to the file's end).
  std::string file;
  std::uint32_t firstLine = 0;
  std::uint32_t lastLine = 0;
  std::set<std::string> names;  // folded names the cause left undefined or read wrongly
};

// Removes the follow-on problems of each cause (from `diagnostics`, with
// `subjects` beside them, and from `unused`, whose folded names are
// `unusedNames`), adds "(and N more problems from this)" to the cause, and
// puts the causes first. The diagnostics come in file and line order.
void FoldFollowOns(std::vector<Diagnostic>& diagnostics, std::vector<DiagnosticSubject>& subjects,
                   std::vector<UnusedDefinition>& unused, std::vector<std::string>& unusedNames,
                   const std::vector<Cause>& causes);

}  // namespace zel::room
