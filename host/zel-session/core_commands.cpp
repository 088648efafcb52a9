// The session commands of the host's entry operations, the component's
// answers, paints, the clock and snapshots.
//
//   context command=TEXT soundcard=0|1 sound=0|1 background=0|1
//   init GAME [null]      own      exit      quit
//   answer tableinfo ID|* TEXT     answer users TABLELIST|* TEXT
//   paint      advance MS      snapshot FILE
#include <iostream>

#include "host/zel-session/session.h"

namespace zel::session {
namespace {

// Accepts exactly "0" or "1". Anything else, an empty value included, gives nullopt, which Context
// turns into a rejected line.
std::optional<bool> Flag(std::string_view value) {
  if (value == "0") return false;
  if (value == "1") return true;
  return std::nullopt;
}

// Keys may come in any order; each context line starts from the defaults.
bool Context(Session& s, const SessionLine& line) {
  ContextSpec spec;
  for (const std::string& field : line.fields) {
    // The split is at the first '=', so a value may hold more of them: "command=a=b" gives the key
    // "command" and the value "a=b".
    const std::size_t eq = field.find('=');
    if (eq == std::string::npos) return false;
    const std::string_view key = std::string_view(field).substr(0, eq);
    const std::string_view value = std::string_view(field).substr(eq + 1);
    // Handled ahead of Flag because its value is free text, which Flag would refuse.
    if (key == "command") {
      spec.commandText = Unescape(value);
      continue;
    }
    const std::optional<bool> flag = Flag(value);
    if (!flag) return false;
    if (key == "soundcard") {
      spec.soundCard = *flag;
    } else if (key == "sound") {
      spec.soundEnabled = *flag;
    } else if (key == "background") {
      spec.hostBackground = *flag;
    } else {
      return false;
    }
  }
  // Reached only once every field has parsed, so a bad line leaves the session's context as it
  // was.
  s.NewContext(spec);
  return true;
}

bool Init(Session& s, const SessionLine& line) {
  if (line.fields.empty() || line.fields.size() > 2) return false;
  // The range check makes the narrowing cast below lossless: 32767 passes, 32768 rejects the line.
  const std::optional<std::int64_t> game = ParseSigned(line.fields[0], INT16_MIN, INT16_MAX);
  if (!game) return false;
  // Stays null when the second field is the word "null", so that InitGame is called without a
  // context.
  HostContext* ctx = nullptr;
  if (line.fields.size() == 2) {
    if (line.fields[1] != "null") return false;
  } else {
    ctx = &s.CurrentContext();
  }
  const std::int16_t result = s.ctrl->InitGame(static_cast<std::int16_t>(*game), ctx);
  // The result is only traced. Whatever InitGame returns, the line itself counts as good.
  TraceReturn(s, "InitGame", result);
  return true;
}

bool Own(Session& s, const SessionLine& line) {
  if (!line.fields.empty()) return false;
  s.ctrl->Init();
  return true;
}

bool Exit(Session& s, const SessionLine& line) {
  if (!line.fields.empty()) return false;
  TraceReturn(s, "ExitGame", s.ctrl->ExitGame(0));
  return true;
}

bool Quit(Session& s, const SessionLine& line) {
  if (!line.fields.empty()) return false;
  TraceReturn(s, "Quit", s.ctrl->Quit());
  return true;
}

// "*" as the key sets the default answer.
bool Answer(Session& s, const SessionLine& line) {
  if (line.fields.size() < 2) return false;
  // The key is unescaped before it is compared with "*". The assignments below replace an earlier
  // answer for the same key.
  const std::string key = Unescape(line.fields[1]);
  const std::string text = Unescape(line.RestFrom(2));
  if (line.fields[0] == "tableinfo") {
    (key == "*" ? s.comm->defaultTableInfo : s.comm->tableInfo[key]) = text;
  } else if (line.fields[0] == "users") {
    (key == "*" ? s.comm->defaultUsers : s.comm->users[key]) = text;
  } else {
    return false;
  }
  return true;
}

bool Paint(Session& s, const SessionLine& line) {
  if (!line.fields.empty()) return false;
  // Without a control window nothing is drawn, yet the line is still accepted.
  if (zel::win::Window* window = s.ctrl->ControlWindow()) s.win.DeliverDraw(*window);
  return true;
}

// The casino's own "advance" keeps this handler and calls it with slices of at most 50 ms, so 120
// ms arrives as 50, 50 and 20. It therefore has to keep accepting a single decimal field.
bool Advance(Session& s, const SessionLine& line) {
  if (line.fields.size() != 1) return false;
  const std::optional<std::uint64_t> ms = ParseUnsigned(line.fields[0], kMaxAdvanceMs);
  if (!ms) return false;
  s.win.Advance(*ms);
  return true;
}

bool Snapshot(Session& s, const SessionLine& line) {
  if (line.fields.size() != 1) return false;
  const std::string path = s.OutputPath(Unescape(line.fields[0]));
  CGyViewport* shown = s.ShownViewport();
  // A missing viewport and a failed write are both reported on stderr only; the line still
  // succeeds.
  if (shown == nullptr || !shown->WritePng(path)) std::cerr << "zel-session: cannot write " << path << "\n";
  return true;
}

// The initializer runs for its side effect, filling the command table during static
// initialization. The && chain stops at the first registration that returns false, leaving the
// later commands unregistered.
[[maybe_unused]] const bool registered =
    RegisterCommand("context", &Context) && RegisterCommand("init", &Init) && RegisterCommand("own", &Own) &&
    RegisterCommand("exit", &Exit) && RegisterCommand("quit", &Quit) && RegisterCommand("answer", &Answer) &&
    RegisterCommand("paint", &Paint) && RegisterCommand("advance", &Advance) && RegisterCommand("snapshot", &Snapshot);

}  // namespace
}  // namespace zel::session
