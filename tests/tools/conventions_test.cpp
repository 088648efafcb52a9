// Every tool's command line seen from outside: help and version on stdout with
// status 0, usage errors as "TOOL: error: ..." with a hint on stderr and
// status 2, and zel-lobby's start without a display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/files_fixture.h"

namespace zel::test {
namespace {

// One built tool with what its help must list and what it must refuse. The badUsage entries are
// pieces of a shell command line, so "get x.dsc const a" becomes four arguments and an empty entry
// means a run without arguments.
struct Tool {
  const char* name;
  const char* path;
  std::vector<const char*> options;   // every option the help must describe
  std::vector<const char*> badUsage;  // each a usage error
};

// Collects the tools whose path the build defines, so the same tests serve builds that leave some
// of them out. The first option of each tool has to take a value, because the help test puts one
// after it.
std::vector<Tool> Tools() {
  std::vector<Tool> tools;
#ifdef ZEL_LOBBY_TOOL
  // Many of the refused values lie just past a limit, such as --game 0 and 100 for a range of 1 to
  // 99, or a seed of 4294967296, which is one more than 32 bits hold.
  tools.push_back(
      {"zel-lobby",
       ZEL_LOBBY_TOOL,
       {"--root", "--game", "--command", "--seed", "--rate", "--mute", "--scale", "--snapshot-dir", "--music-volume",
        "--ambient-volume", "--effects-volume", "--quit-after", "--timing"},
       {"--bogus",   "-x",         "--game abc",   "--game 0",         "--game 100",         "--game 2.5",
        "--rate 0",  "--rate abc", "--rate 1e400", "--seed -1",        "--seed 4294967296",  "--quit-after -5",
        "--scale 4", "--scale 0",  "--scale=",     "--music-volume 3", "--ambient-volume x", "--effects-volume -101",
        "--root",    "--mute=1",   "extra"}});
#endif
#ifdef ZEL_SCRIPT_TOOL
  // The tests run in a fresh directory without an x.dsc, so these mistakes have to be found before
  // the file is opened; otherwise the error would be about reading it.
  tools.push_back({"zel-script",
                   ZEL_SCRIPT_TOOL,
                   {"--root"},
                   {"--bogus", "", "dump", "dump a b", "get x.dsc const a", "get x.dsc const a shape", "list x.dsc",
                    "dump --root"}});
#endif
#ifdef ZEL_ROOM_TOOL
  tools.push_back({"zel-room", ZEL_ROOM_TOOL, {"--root"}, {"--bogus", "", "load", "dump a.dsc b.dsc", "dump --root"}});
#endif
#ifdef ZEL_SESSION_TOOL
  tools.push_back({"zel-session", ZEL_SESSION_TOOL, {"--root"}, {"--bogus", "", "a.session b.session", "--root"}});
#endif
#ifdef ZEL_CASINO_TOOL
  // Each command reads its own options; none of these gets as far as a server.
  tools.push_back({"zel-casino",
                   ZEL_CASINO_TOOL,
                   {"--nats", "--casino", "--settings", "--creds", "--user", "--password", "--tls-ca", "--data",
                    "--seed", "--rate", "--replicas", "--for", "--count", "--out", "--host", "--port", "--unregister"},
                   {"--bogus",
                    "",
                    "dance",
                    "--nats nats://x",
                    "serve",
                    "serve --nats",
                    "serve --nats nats://x --bogus",
                    "serve --nats nats://x --seed -1",
                    "serve --nats nats://x --seed 4294967296",
                    "serve --nats nats://x --seed abc",
                    "serve --nats nats://x --rate 0",
                    "serve --nats nats://x --rate abc",
                    "serve --nats nats://x --rate 1e400",
                    "serve --nats nats://x --replicas 0",
                    "serve --nats nats://x --replicas 6",
                    "serve --nats nats://x --for -5",
                    "serve --nats nats://x --casino a.b",
                    "serve --nats nats://x --settings /nonexistent/feed.settings",
                    "serve --nats nats://x extra",
                    "load --nats nats://x",
                    "load --nats nats://x a.txt b.txt",
                    "watch --nats nats://x --count -1",
                    "watch --nats nats://x --count 1.5",
                    "watch --nats nats://x --data casino.txt",
                    "server-config --casino c",
                    "server-config --out d --port 0",
                    "server-config --out d --port 65536",
                    "server-config --out d --port http",
                    "server-config --out d --nats nats://x",
                    "register extra",
                    "register --port 5",
                    "register --unregister=1"}});
#endif
#ifdef ZEL_REGISTER_TOOL
  // Apart from the unknown option and the unknown command, these entries have too many arguments
  // or too few, or an option without its value.
  tools.push_back({"zel-register",
                   ZEL_REGISTER_TOOL,
                   {"--registry"},
                   {"--bogus", "", "frobnicate", "list extra", "register a b", "unregister a b", "--registry"}});
#endif
  return tools;
}

// The result of one tool run, with stdout and stderr kept apart because the conventions say what
// belongs on which. The status starts at -1, which no test accepts.
struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

ToolRun RunTool(const std::string& path, const std::string& args, const std::string& environment = "") {
  // `environment` stands in front of the quoted path, so it can be a variable assignment or a
  // whole wrapper such as "timeout 60 env ...". `args` is left unquoted for the shell to split.
  // Input comes from /dev/null, so a tool that reads it meets the end at once instead of waiting.
  const CommandResult run = RunCommand(environment + " '" + path + "' " + args + " 2>stderr.txt </dev/null");
  return ToolRun{run.status, run.out, ReadFile("stderr.txt")};
}

// Searching backwards from position 0 can only match at the very start, so the rest of the text is
// not scanned.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(ToolConventions, HelpAndVersionGoToStdoutWithStatusZero) {
  TempDir dir;
  const std::vector<Tool> tools = Tools();
  // With no tool defined, the loop would check nothing and the test would pass.
  ASSERT_FALSE(tools.empty());
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.name);
    const ToolRun help = RunTool(tool.path, "--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // The blank after the name keeps a longer name with the same beginning from matching.
    EXPECT_TRUE(StartsWith(help.out, std::string("usage: ") + tool.name + " ")) << help.out;
    for (const char* option : tool.options) {
      // Each option on a line of its own, with words after it.
      EXPECT_TRUE(Has(help.out, std::string("\n  ") + option + " ")) << option << "\n" << help.out;
    }
    EXPECT_TRUE(Has(help.out, "--version")) << help.out;
    // -h is --help, wherever it stands.
    EXPECT_EQ(RunTool(tool.path, "-h").out, help.out);
    // Here "." is taken as the value of the first option, and the -h after it still has to win,
    // although that value may be no use to the tool and, for some, no command was given.
    EXPECT_EQ(RunTool(tool.path, std::string(tool.options.front()) + " . -h").out,
              help.out);  // after an option's value

    const ToolRun version = RunTool(tool.path, "--version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    // The version text is a string literal from the build and is joined with the blank and the
    // line feed at compile time. The comparison is exact, so nothing else may be printed.
    EXPECT_EQ(version.out, std::string(tool.name) + " " ZEL_VERSION_TEXT "\n");
  }
}

TEST(ToolConventions, UnknownOptionsAndInvalidValuesExitWithTwo) {
  TempDir dir;
  for (const Tool& tool : Tools()) {
    for (const char* args : tool.badUsage) {
      // Names the tool and its arguments in a failure, since one test covers all the command
      // lines.
      SCOPED_TRACE(std::string(tool.name) + " " + args);
      const ToolRun run = RunTool(tool.path, args);
      EXPECT_EQ(run.status, 2);
      // Stdout must stay empty, so that a program reading the tool's output does not take an error
      // for data.
      EXPECT_EQ(run.out, "");
      EXPECT_TRUE(StartsWith(run.err, std::string(tool.name) + ": error: ")) << run.err;
      // Searched for anywhere, because the hint comes after the error message. It names the tool
      // alone, also when the mistake was made after a command such as serve.
      EXPECT_TRUE(Has(run.err, std::string("Try '") + tool.name + " --help'")) << run.err;
    }
  }
}

TEST(ToolConventions, ErrorsSayWhatIsWrongWithTheValue) {
  TempDir dir;
#ifdef ZEL_LOBBY_TOOL
  struct Case {
    const char* args;
    const char* message;
  };
  // Each message ends with its line feed, so the complete first line is fixed although only the
  // beginning of stderr is compared. A value that does not parse and one outside the range are
  // told apart: "abc" is not a whole number, while -1 for the seed is one and is answered with the
  // limits.
  const Case cases[] = {
      {"--game abc", "zel-lobby: error: --game: 'abc' is not a whole number\n"},
      {"--game 100", "zel-lobby: error: --game: '100' is out of range (1 to 99)\n"},
      {"--rate 0", "zel-lobby: error: --rate: '0' is out of range (0.01 to 100)\n"},
      {"--seed -1", "zel-lobby: error: --seed: '-1' is out of range (0 to 4294967295)\n"},
      {"--scale 4", "zel-lobby: error: --scale: '4' is not one of auto, 1, 1.5, 2, 3\n"},
      {"--music-volume 3", "zel-lobby: error: --music-volume: '3' is out of range (-100 to 0)\n"},
      {"--bogus", "zel-lobby: error: unknown option '--bogus'\n"},
      {"--root", "zel-lobby: error: --root needs a value (DIR)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    // The second run happens only when the check fails, as the text after << is evaluated just
    // then.
    EXPECT_TRUE(StartsWith(RunTool(ZEL_LOBBY_TOOL, c.args).err, c.message)) << RunTool(ZEL_LOBBY_TOOL, c.args).err;
  }
#endif
#ifdef ZEL_SESSION_TOOL
  EXPECT_TRUE(StartsWith(RunTool(ZEL_SESSION_TOOL, "").err, "zel-session: error: expected one SESSION file\n"));
#endif
#ifdef ZEL_CASINO_TOOL
  {
    // The block around this gives the second Case and `cases` a scope of their own; a build with
    // both the lobby and the casino tool would otherwise define the names twice.
    struct Case {
      const char* args;
      const char* message;
    };
    const Case cases[] = {
        {"", "zel-casino: error: no command given\n"},
        {"dance", "zel-casino: error: unknown command 'dance'\n"},
        {"--nats nats://x", "zel-casino: error: no command given before the options\n"},
        {"serve", "zel-casino: error: serve needs --nats URL\n"},
        {"serve --nats nats://x --seed 4294967296",
         "zel-casino: error: --seed: '4294967296' is out of range (0 to "
         "4294967295)\n"},
        {"serve --nats nats://x --rate abc", "zel-casino: error: --rate: 'abc' is not a number\n"},
        {"serve --nats nats://x --replicas 6", "zel-casino: error: --replicas: '6' is out of range (1 to 5)\n"},
        {"server-config --out d --port 65536", "zel-casino: error: --port: '65536' is out of range (1 to 65535)\n"},
        {"register --port 5",
         "zel-casino: error: --port: not an option of register (zel-casino register --help lists "
         "them)\n"},
        {"serve --nats nats://x --bogus", "zel-casino: error: unknown option '--bogus'\n"},
        {"load --nats nats://x", "zel-casino: error: load needs one casino data file\n"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.args);
      const std::string err = RunTool(ZEL_CASINO_TOOL, c.args).err;
      EXPECT_TRUE(StartsWith(err, c.message)) << err;
    }
    // A settings file that cannot be read is named as given.
    EXPECT_TRUE(Has(RunTool(ZEL_CASINO_TOOL, "watch --settings missing/lobby.settings").err, "missing/lobby.settings"));
  }
#endif
}

#ifdef ZEL_LOBBY_TOOL
TEST(ToolConventions, LobbyWithoutADisplayExitsAtOnceNamingTheHeadlessRunner) {
  TempDir dir;
  // What the display and bus libraries keep at exit is not the lobby's.
  WriteFile("lsan.supp", "leak:libdbus\nleak:libX11\nleak:libxcb\nleak:libSDL2\n");
  // This is placed among the arguments of env, which takes NAME=value there as a variable for the
  // tool it starts. It has an effect only in a build with the leak checker.
  const std::string lsan = "LSAN_OPTIONS=suppressions=" + dir.Path() + "/lsan.supp ";
  // No display named: SDL would fall back to a driver that shows nothing.
  const ToolRun none =
      RunTool(ZEL_LOBBY_TOOL, "--mute", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + lsan);
  // Status 1 is for a failure while starting; a wrong command line would give 2. The two must stay
  // distinct for scripts that call the tool.
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_TRUE(StartsWith(none.err, "zel-lobby: error: no display")) << none.err;
  // The message has to point to the runner that needs no display.
  EXPECT_TRUE(Has(none.err, "zel-session")) << none.err;
  // A display named that does not answer.
  const ToolRun dead =
      RunTool(ZEL_LOBBY_TOOL, "--mute", "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:999999 " + lsan);
  // WAYLAND_DISPLAY and SDL_VIDEODRIVER are removed for this run as well, as either could lead SDL
  // to a driver other than the X display that does not answer.
  EXPECT_EQ(dead.out, "");
  EXPECT_EQ(dead.status, 1);
  EXPECT_TRUE(StartsWith(dead.err, "zel-lobby: error: no display")) << dead.err;
  EXPECT_TRUE(Has(dead.err, "zel-session")) << dead.err;
}

TEST(ToolConventions, LobbyOnAnInvisibleDriverDoesNotWaitForAnAnswerToTheNotice) {
  TempDir dir;
  WriteFile("lsan.supp", "leak:libdbus\nleak:libX11\nleak:libxcb\nleak:libSDL2\n");
  // The temporary directory also serves as the room root. It holds this suppression file but no
  // scripts/room.dsc, and that is what brings up the notice.
  const std::string lsan = "LSAN_OPTIONS=suppressions=" + dir.Path() + "/lsan.supp ";
  // The driver asked for by name shows nothing, so no key can ever answer the notice.
  const ToolRun run = RunTool(ZEL_LOBBY_TOOL, "--mute --root " + dir.Path(),
                              "timeout 60 env -u WAYLAND_DISPLAY SDL_VIDEODRIVER=dummy " + lsan);
  // If the lobby did wait for a key, timeout would end it after 60 seconds with status 124, so the
  // test would fail here instead of hanging.
  EXPECT_EQ(run.status, 1) << run.err;
  // The reason has to reach stderr too, since nobody can see the notice on this driver. The root
  // is named as given, and the script path is written with a forward slash.
  EXPECT_TRUE(Has(run.err, "zel-lobby: error: cannot read scripts/room.dsc in " + dir.Path())) << run.err;
}
#endif

}  // namespace
}  // namespace zel::test
