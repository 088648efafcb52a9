// What a room author is told about a scene script: mistakes the loader
// forgives silently (a missing definition reads as empty, a bad number as 0)
// found again, each at the file and line of the definition that holds it.
// Checking changes nothing in the room.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "room/room.h"

namespace zel::room {

enum class Severity { Warning, Error };

struct Diagnostic {
  std::string file;        // the script file as the file system found it (relative paths stay relative)
  std::string written;     // the same file as the including statement spelled it
  std::uint32_t line = 0;  // 0: the file as a whole
  Severity severity = Severity::Error;
  std::string code;  // a short stable word for tools: "unknown-name", "too-few-values", ...
  std::string message;
  // "FILE:LINE" of each include statement that led to `file`, innermost first.
  std::vector<std::string> includedFrom;
};

// A definition nothing read, kept apart from the diagnostics: a file shared
// by several rooms (an include) may hold definitions only some rooms use.
struct UnusedDefinition {
  Diagnostic diagnostic;    // the warning, ready to report
  bool inRoomFile = false;  // written in the room's own script, not in an include
};

struct RoomCheck {
  std::vector<Diagnostic> diagnostics;  // in definition order, errors and warnings mixed
  std::vector<UnusedDefinition> unused;
  std::vector<std::string> navigatorTargets;  // as written, in navigator order
  // Resolved path of every script file the room read (for reports over several rooms).
  std::vector<std::string> filesRead;
};

// Checks the room `room` was loaded into: its script and what the loader
// built from it. Pictures and sounds are opened again to see that they decode.
[[nodiscard]] RoomCheck CheckRoom(const Room& room);

// "FILE:LINE: error: MESSAGE" (or "FILE: ..." for line 0), the form compilers use.
[[nodiscard]] std::string DiagnosticLine(const Diagnostic& diagnostic);

// The room's diagnostics and the unused definitions of its own file through
// the log sink, one line each; what the loader does after every load.
void LogDiagnostics(const RoomCheck& check);

}  // namespace zel::room
