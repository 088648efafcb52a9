// What `zel-session --help` says about each session command. The list of
// commands is the runner's own table (each command file registers its
// commands), so a new command shows up in the help by itself; one without a
// line here is shown as undocumented (and a line for a command that is gone
// as not a command), which the session tests refuse.
#include <string>
#include <string_view>
#include <vector>

#include "host/zel-session/session.h"

namespace zel::session {
namespace {

struct CommandHelp {
  std::string_view name;
  std::string_view arguments;
  std::string_view what;
};

constexpr CommandHelp kHelp[] = {
    {"activate", "0|1", "activation of the control window"},
    {"advance", "MS", "the virtual clock moves on MS ms (with `casino`: in 50 ms steps, the casino playing)"},
    {"alert", "ID|time SECONDS",
     "tell me when a seat frees at the full table ID of the room; time: alerts asked from now on end after SECONDS "
     "(default 600)"},
    {"answer", "tableinfo ID|* TEXT | users TABLELIST|* TEXT",
     "what the fixed-answer component answers (* the default; \\t \\n escapes)"},
    {"casino", "SEED RATE [DATA]", "the local casino as the component, before the first init (DATA: data/casino.txt)"},
    {"context", "[command=TEXT] [soundcard=0|1] [sound=0|1] [background=0|1]",
     "the host context the next init hands over"},
    {"down", "X Y", "pointer button pressed at X, Y (control coordinates)"},
    {"exit", "", "ExitGame"},
    {"favourite", "add|remove ID",
     "stars a table or takes its star away (kept in ZEL_FAVOURITES or the user's folder)"},
    {"finder", "open|close|filter kind KIND|filter stakes MIN MAX|filter favourites|filter none|choose N",
     "the table finder: opened, closed, filtered, row N (from 1) chosen as a click does"},
    {"init", "GAME [null]", "InitGame with the current host context (null: without one)"},
    {"jackpots", "TEXT", "the component's jackpots-updated event"},
    {"key", "NAME", "a key: tab, shift-tab, left, right, up, down, enter, space, escape, 0..9"},
    {"lang", "CODE", "the language of the texts (de, en, ...), before init"},
    {"motion", "reduced|full", "reduced motion on or off (host message 3040)"},
    {"move", "X Y", "pointer moved to X, Y"},
    {"msg", "NUMBER WPARAM", "a host window message"},
    {"overlay", "on|off", "the hit-area overlay (host message 3031), drawn on the next paint"},
    {"own", "", "Init: the lobby makes its own context"},
    {"paint", "", "the window is drawn"},
    {"quit", "", "Quit"},
    {"reload", "", "the room shown loaded again from its script (3032), unless it has errors"},
    {"snapshot", "FILE", "the presented picture written as a PNG"},
    {"sound", "on|off", "the host's sound switch, then message 3029"},
    {"state", "", "traces every seat and jackpot meter of the room"},
    {"status", "",
     "with --casino: traces the link's state (connected, server, age of the last update, values refused, last error, "
     "stale)"},
    {"sync", "[MS]", "with --casino: waits up to MS ms (default 5000) until the lobby has what the server held"},
    {"tables", "TEXT", "the component's tables-updated event"},
    {"up", "X Y", "pointer button released at X, Y"},
};

}  // namespace

std::string SessionCommandsHelp() {
  std::string out = "Session commands, one a line (# starts a comment; text fields take \\t \\n \\s \\\\ escapes):\n";
  const std::vector<std::string> names = CommandNames();
  for (const std::string& name : names) {
    const CommandHelp* help = nullptr;
    for (const CommandHelp& h : kHelp) {
      if (h.name == name) help = &h;
    }
    std::string usage = "  " + name;
    if (help != nullptr && !help->arguments.empty()) usage += " " + std::string(help->arguments);
    usage = usage.size() < 24 ? usage + std::string(24 - usage.size(), ' ') : usage + "\n" + std::string(24, ' ');
    out += usage + "  " + (help != nullptr ? std::string(help->what) : std::string("(undocumented)")) + "\n";
  }
  // A line here for a command that is gone is drift too.
  for (const CommandHelp& h : kHelp) {
    bool registered = false;
    for (const std::string& name : names) registered |= h.name == name;
    if (!registered) out += "  " + std::string(h.name) + "  (not a command)\n";
  }
  return out;
}

}  // namespace zel::session
