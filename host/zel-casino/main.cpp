// zel-casino: the casino operator's tool.
//
//   zel-casino serve --nats URL [--casino NAME] [--data FILE] [--seed N] [--rate R]
//                    [--creds FILE | --user U --password P] [--tls-ca FILE] [--replicas N] [--for MS]
//   zel-casino load --nats URL [--casino NAME] [connection options] FILE
//   zel-casino watch --nats URL [--casino NAME] [connection options] [--count N] [--for MS]
//   zel-casino server-config --casino NAME --out DIR [--host H] [--port N]
//                            [--websocket-port N [--allowed-origins LIST] [--websocket-no-tls]]
//   zel-casino register [--unregister]
//
// --settings FILE reads the connection from a casino settings file (what
// server-config writes for the feed); options after it override it.
// --nats takes one URL or several separated by commas (a cluster).
//
// Each command reads its own options through the tools' shared option table;
// `zel-casino --help` lists every command and option.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/common/tool_args.h"
#include "host/zel-casino/casino_tool.h"
#include "platform/casino_nats/nats_link.h"
#include "platform/log/log.h"

namespace zel::casino_tool {

namespace {

// Begins with the first command's name because the program's name is passed to CommandLine
// separately; the further lines bring their own.
constexpr const char* kSynopsis =
    "serve --nats URL [--casino NAME] [--data FILE] [--seed N] [--rate R] [--replicas N]\n"
    "                        [--creds FILE | --user USER --password PASSWORD] [--tls-ca FILE] [--for MS]\n"
    "       zel-casino load --nats URL [--casino NAME] [connection options] FILE\n"
    "       zel-casino watch --nats URL [--casino NAME] [connection options] [--count N] [--for MS]\n"
    "       zel-casino server-config --casino NAME --out DIR [--host HOST] [--port N] [--websocket-port N]\n"
    "       zel-casino cluster-config --casino NAME[,NAME...] --servers HOST:PORT,... --out DIR\n"
    "       zel-casino rotate --out DIR [--role feed|lobby] [--casino NAME,...] [--certificate]\n"
    "       zel-casino record --nats URL [connection options] --out FILE [--for MS] [--count N]\n"
    "       zel-casino replay --nats URL [connection options] [--speed X] FILE\n"
    "       zel-casino register [--unregister]";

// Shown as notes under the general help, when no command was given. A new command needs an entry
// here, in kSynopsis and in kCommandTable.
constexpr const char* kCommands =
    "Commands:\n"
    "  serve          plays the casino simulation (a casino data file) into the casino's bucket\n"
    "  load           writes the state of a casino data file (FILE) into the bucket once\n"
    "  watch          prints every change of the bucket as JSON Lines\n"
    "  server-config  writes a nats-server configuration with JetStream, TLS files and a feed and a\n"
    "                 lobby user\n"
    "  cluster-config writes a cluster of servers for one or more casinos\n"
    "  rotate         renews a cluster's passwords (and certificates), keeping its CA\n"
    "  record         writes every change of the bucket with its time to a file (JSON Lines)\n"
    "  replay         writes a recording's changes into a bucket at the recorded pace\n"
    "  register       enters the network casino into the component registry (ZEL_REGISTRY); hosts\n"
    "                 then create it for the lobby with the settings file named by ZEL_CASINO\n"
    "Each command takes the options it uses: zel-casino COMMAND --help lists them.";

// Which options a command takes.
enum Group : unsigned {
  // Each group is one bit, so an option can belong to several groups and a command can take
  // several; they meet when the bitwise AND is not zero.
  kConnection = 1,  // --nats, --casino, --settings and the credentials
  kCasinoName = 2,  // --casino alone (server-config)
  kFeed = 4,        // --replicas
  kSimulation = 8,  // --data, --seed, --rate
  kDuration = 16,   // --for
  kCount = 32,      // --count
  kServer = 64,     // --out, --host, --port
  kUnregister = 128,
  kHealth = 256,      // --heartbeat, --metrics-port
  kCluster = 512,     // --servers
  kRotate = 1024,     // --role, --certificate
  kRecording = 2048,  // --out (record), --speed (replay)
  // All twelve bits from 1 to 2048, that is 4096 - 1. A thirteenth group has to raise it to 8191,
  // or its options would be refused when no command is given.
  kAll = 4095,
};

// "a,b,,c" as {"a", "b", "c"}.
std::vector<std::string> SplitList(std::string_view text) {
  std::vector<std::string> items;
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    // A comma in first place means an empty item, which is skipped. Without any comma `find` gives
    // npos, and substr then takes the whole rest as the last item.
    if (comma != 0) items.emplace_back(text.substr(0, comma));
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return items;
}

// Whether only this machine can reach an address.
bool IsLoopbackHost(std::string_view host) {
  // Judged by spelling alone: nothing is resolved, so another name for this machine does not count
  // as loopback.
  return host == "localhost" || host == "::1" || host == "[::1]" || host.starts_with("127.");
}

// The typed entries' whole numbers, moved into Options once the line is read.
struct Numbers {
  // Int fills 64-bit targets by reference, while the fields in Options have narrower or different
  // types; these stand in between.
  std::int64_t seed, replicas, port, websocketPort, forMs, count, heartbeat, metricsPort;
  // Starts from the defaults in Options, so a number whose option is not given comes back
  // unchanged, such as the -1 of --for and --count, which the command line itself cannot produce.
  explicit Numbers(const Options& o)
      : seed(o.seed),
        replicas(o.replicas),
        port(o.port),
        websocketPort(o.websocketPort),
        forMs(o.forMs),
        count(o.count),
        heartbeat(o.heartbeatS),
        metricsPort(o.metricsPort) {}
  // The casts lose nothing because Int has already held each value to its range: the seed to
  // 4294967295, ports to 65535, replicas to 5. Widening a range there means checking the type
  // here. Call it after parsing and before Missing, which reads the WebSocket port from Options.
  void MoveTo(Options& o) const {
    o.seed = static_cast<std::uint32_t>(seed);
    o.replicas = static_cast<int>(replicas);
    o.heartbeatS = heartbeat;
    o.metricsPort = static_cast<int>(metricsPort);
    o.port = static_cast<int>(port);
    o.websocketPort = static_cast<int>(websocketPort);
    o.forMs = forMs;
    o.count = count;
  }
};

// The callback writes through a reference, so the target must outlive the command line. It returns
// the error text, and an empty string means the value was accepted.
zel::tools::Option Text(std::string name, std::string valueName, std::string help, std::string& target) {
  return {std::move(name), std::move(valueName), std::move(help), [&target](const char* value) {
            target = value;
            return std::string();
          }};
}

// Same contract as Text, except that ReadInt supplies the error text, when the value is not a
// number from min to max. The limits are captured by value because the parameters are gone by the
// time the option is read.
zel::tools::Option Int(std::string name, std::string valueName, std::string help, std::int64_t min, std::int64_t max,
                       std::int64_t& target) {
  return {std::move(name), std::move(valueName), std::move(help),
          [&target, min, max](const char* value) { return zel::tools::ReadInt(value, min, max, target); }};
}

// The options of the operator's commands beyond connecting and feeding:
// clusters, rotation, recordings, a feed's health.
// server-config's WebSocket listener for lobbies in web pages.
void AddWebsocketOptions(std::vector<std::pair<unsigned, zel::tools::Option>>& all, Options& options,
                         Numbers& numbers) {
  // The smallest accepted port is 1, so a 0 in the field reliably means that the option was not
  // given; Missing relies on this.
  all.emplace_back(kServer, Int("--websocket-port", "N",
                                "also a WebSocket listener on port N, for lobbies in web pages (the lobby user\n"
                                "only; default: none)",
                                1, 65535, numbers.websocketPort));
  all.push_back({kServer,
                 {"--allowed-origins", "LIST",
                  "the web pages' origins (scheme://host:port) the WebSocket listener admits,\n"
                  "comma-separated (default: " +
                      std::string(kDefaultWebOrigin) + ", the page server on loopback)",
                  [&options](const char* value) {
                    options.allowedOrigins = SplitList(value);
                    // A value of commas alone splits into nothing and is refused, since an empty
                    // list already stands for the default origin.
                    return options.allowedOrigins.empty() ? std::string("no origin given") : std::string();
                  }}});
  all.push_back({kServer,
                 {"--websocket-no-tls", "", "the WebSocket listener without TLS (only with a loopback --host)",
                  [&options](const char*) {
                    // Whether the host is a loopback one can be judged only after the whole line
                    // is read, as --host may follow; Missing does it.
                    options.websocketNoTls = true;
                    return std::string();
                  }}});
}

void AddOperatorOptions(std::vector<std::pair<unsigned, zel::tools::Option>>& all, Options& options, Numbers& numbers) {
  all.push_back({kCluster,
                 {"--servers", "HOST:PORT,...",
                  "the cluster's servers, each HOST:PORT[:CLUSTER_PORT[:MONITOR_PORT]]\n"
                  "(default ports of routes and monitoring: 6222 and 8222)",
                  [&options](const char* value) {
                    // Only split here: each address is parsed in ClusterConfig, which reports a
                    // malformed one as a usage error.
                    options.servers = SplitList(value);
                    return options.servers.empty() ? "'" + std::string(value) + "' names no server" : std::string();
                  }}});
  all.push_back(
      {kRotate,
       {"--role", "feed|lobby", "renew only the feeds' or only the lobbies' passwords", [&options](const char* value) {
          // Stored before it is checked, which does no harm because the returned error keeps the
          // command from running. The words must be those of RoleName, with which Rotate compares
          // them.
          options.rotateRole = value;
          return options.rotateRole == "feed" || options.rotateRole == "lobby"
                     ? std::string()
                     : "'" + std::string(value) + "' is neither feed nor lobby";
        }}});
  all.push_back(
      {kRotate, {"--certificate", "", "renew the server certificates too (with the same CA)", [&options](const char*) {
                   options.rotateCertificate = true;
                   return std::string();
                 }}});
  // Written straight into Options, because this field already is a 64-bit integer and needs no
  // stop in Numbers.
  all.emplace_back(kFeed, Int("--max-consumers", "N",
                              "the most consumers the bucket's stream may hold when the feed creates it\n(default: " +
                                  std::to_string(zel::casino::kDefaultMaxConsumers) + ")",
                              1, 1000000000, options.maxConsumers));
  all.emplace_back(
      kHealth, Int("--heartbeat", "S", "seconds between two writes of feed.heartbeat, 1 to 3600 (default: 5)", 1, 3600,
                   numbers.heartbeat));
  // As with the WebSocket port, 0 cannot be typed and is left to mean that no metrics are served.
  all.emplace_back(kHealth, Int("--metrics-port", "N", "serve Prometheus text metrics on 127.0.0.1:N (default: none)",
                                1, 65535, numbers.metricsPort));
  all.push_back({kRecording,
                 {"--speed", "X", "replay: X times the recorded pace, 0.01 to 1000 (default: 1)",
                  [&options](const char* value) { return zel::tools::ReadNumber(value, 0.01, 1000, options.speed); }}});
}

// Every option with the groups it belongs to, filling `options` and `numbers`.
std::vector<std::pair<unsigned, zel::tools::Option>> AllOptions(Options& options, Numbers& numbers) {
  // Built anew for each command line. The callbacks hold references into `options` and `numbers`,
  // so both must stay in place until parsing is over.
  std::vector<std::pair<unsigned, zel::tools::Option>> all;
  all.push_back({kConnection,
                 {"--nats", "URL[,URL...]", "the casino's servers (several separated by commas: a cluster)",
                  [&options](const char* value) {
                    // Replaces the list rather than adding to it: of two --nats the later one
                    // counts, and it also overrides the servers from an earlier --settings.
                    options.settings.servers = zel::casino::SplitServers(value);
                    return options.settings.servers.empty() ? "'" + std::string(value) + "' names no server"
                                                            : std::string();
                  }}});
  // One entry with two groups instead of two entries, so the name is registered once for each
  // command line.
  all.push_back({kConnection | kCasinoName,
                 {"--casino", "NAME",
                  "the casino's bucket, of A-Z a-z 0-9 _ - (default: zel_demo);\n"
                  "cluster-config and rotate take several: NAME,NAME...",
                  [&options](const char* value) -> std::string {
                    // Cleared first, so a repeated --casino replaces the earlier names. Several
                    // names are accepted here for each command; Missing then refuses them for
                    // those that work on one.
                    options.casinos.clear();
                    for (const std::string& name : SplitList(value)) {
                      if (!zel::casino::ValidCasinoName(name))
                        return "'" + name + "' is not a bucket name (A-Z a-z 0-9 _ -)";
                      options.casinos.push_back(name);
                    }
                    if (options.casinos.empty()) return "'" + std::string(value) + "' names no casino";
                    // Commands for one casino read the name from the settings, so the first name
                    // is put there as well: "a,b" fills the list with both and the settings with
                    // a.
                    options.settings.casino = options.casinos.front();
                    return "";
                  }}});
  all.push_back({kConnection,
                 {"--settings", "FILE",
                  "the connection from a casino settings file (server-config writes them);\n"
                  "options after it override it",
                  [&options](const char* value) {
                    std::string error;
                    auto settings = zel::casino::ReadSettingsFile(value, &error);
                    if (!settings) return error;
                    // Replaces the whole connection at once, so options given before --settings
                    // lose their effect and those after it win. The references held by the
                    // --creds, --user, --password and --tls-ca callbacks stay valid, because the
                    // assignment changes the members in place.
                    options.settings = std::move(*settings);
                    return std::string();
                  }}});
  all.emplace_back(kConnection, Text("--creds", "FILE", "a NATS credentials file", options.settings.credsFile));
  all.emplace_back(kConnection, Text("--user", "USER", "the user name, with --password", options.settings.user));
  all.emplace_back(kConnection, Text("--password", "PASSWORD", "the user's password", options.settings.password));
  all.emplace_back(kConnection,
                   Text("--tls-ca", "FILE", "trust only this CA for the servers' TLS", options.settings.tlsCa));
  all.emplace_back(kSimulation,
                   Text("--data", "FILE", "the casino data file to play (default: data/casino.txt)", options.data));
  // The upper limit is the largest 32-bit unsigned value, the type of the seed in Options.
  all.emplace_back(kSimulation, Int("--seed", "N", "the simulation's random seed, 0 to 4294967295 (default: 1)", 0,
                                    4294967295LL, numbers.seed));
  all.push_back({kSimulation,
                 {"--rate", "R", "how fast the players come and go, 0.01 to 100 (default: 1)",
                  [&options](const char* value) { return zel::tools::ReadNumber(value, 0.01, 100, options.rate); }}});
  all.emplace_back(kFeed, Int("--replicas", "N", "the bucket's replicas when the feed creates it, 1 to 5 (default: 1)",
                              1, 5, numbers.replicas));
  // The limit is 365 days, 31536000000 ms, which no longer fits in 32 bits. 0 is a valid duration
  // and differs from the default of -1.
  all.emplace_back(kDuration, Int("--for", "MS", "stop after MS milliseconds (default: run until stopped)", 0,
                                  86400000LL * 365, numbers.forMs));
  all.emplace_back(kCount, Int("--count", "N", "stop after N lines (default: run until stopped)", 0, 1000000000000LL,
                               numbers.count));
  // One entry for four groups that mean different things by it: a directory for the configuration
  // commands, a file for record. Whether it is required is decided in Missing.
  all.emplace_back(
      kServer | kCluster | kRotate | kRecording,
      Text("--out", "DIR|FILE",
           "where the configuration, the TLS files and the settings files go;\nrecord: the recording's file",
           options.out));
  all.emplace_back(kServer,
                   Text("--host", "HOST", "the address the server listens on (default: 0.0.0.0)", options.host));
  all.emplace_back(kServer,
                   Int("--port", "N", "the server's port, 1 to 65535 (default: 4222)", 1, 65535, numbers.port));
  all.push_back(
      {kUnregister, {"--unregister", "", "take the network casino out of the registry again", [&options](const char*) {
                       options.unregister = true;
                       return std::string();
                     }}});
  AddOperatorOptions(all, options, numbers);
  AddWebsocketOptions(all, options, numbers);
  return all;
}

// The options of `groups` into `line`; another command's option is refused
// by name (and not listed).
void AddOptions(zel::tools::CommandLine& line, unsigned groups, const std::string& command, Options& options,
                Numbers& numbers) {
  // Every option gets registered for every command, either with its real callback or with one that
  // refuses it, so a misplaced option is answered by name instead of as unknown.
  for (auto& [belongsTo, option] : AllOptions(options, numbers)) {
    if ((belongsTo & groups) != 0) {
      // Moving out of the entry is fine, as the vector is a temporary of this loop.
      line.Add(std::move(option));
    } else {
      // The command's name is captured by copy: Main passes a temporary string that is gone before
      // Parse calls this. The value's name is kept so that the option is still known as one that
      // takes a value, and the empty help text keeps it out of the list.
      line.Add({option.name, option.valueName, "", [command](const char*) {
                  return "not an option of " + command + " (zel-casino " + command + " --help lists them)";
                }});
    }
  }
}

// One row ties a command's name to its help, its option groups and its function, so adding a
// command to the parser takes only a row in the table, and a group when it has options of its own.
struct Command {
  const char* name;
  const char* synopsis;  // after "zel-casino "
  const char* about;
  unsigned groups;
  int (*run)(const Options&);
};

// Missing compares some of these names as text, so renaming a command here means changing them
// there.
constexpr Command kCommandTable[] = {
    {"serve", "serve --nats URL [OPTION]...",
     "Plays the casino simulation of a casino data file into the casino's bucket.",
     kConnection | kFeed | kSimulation | kDuration | kHealth, &Serve},
    {"load", "load --nats URL [OPTION]... FILE", "Writes the state of the casino data file FILE into the bucket once.",
     kConnection | kFeed, &Load},
    {"watch", "watch --nats URL [OPTION]...", "Prints every change of the casino's bucket as JSON Lines.",
     kConnection | kDuration | kCount, &Watch},
    {"server-config", "server-config --casino NAME --out DIR [OPTION]...",
     "Writes a nats-server configuration with JetStream, TLS files and a feed and a lobby user.", kCasinoName | kServer,
     &ServerConfig},
    {"cluster-config", "cluster-config --casino NAME[,NAME...] --servers HOST:PORT,... --out DIR",
     "Writes a cluster of servers: a configuration per server (routes, JetStream, monitoring on\n"
     "loopback, TLS naming every server), a feed and a lobby user per casino, and their settings.",
     kCasinoName | kCluster, &ClusterConfig},
    {"rotate", "rotate --out DIR [--role feed|lobby] [--casino NAME,...] [--certificate]",
     "Renews the passwords of a cluster-config cluster (and with --certificate its server\n"
     "certificates), keeping its CA; the servers then reload their configuration.",
     kRotate | kCasinoName, &Rotate},
    {"record", "record --nats URL --out FILE [OPTION]...",
     "Writes every change of the casino's bucket with its time to FILE as JSON Lines: what the\n"
     "stream still holds, then the live changes until stopped (--for, --count).",
     kConnection | kRecording | kDuration | kCount, &Record},
    {"replay", "replay --nats URL [OPTION]... FILE",
     "Writes the changes recorded in FILE into the casino's bucket at the recorded pace (--speed).",
     kConnection | kFeed | kRecording, &Replay},
    {"register", "register [--unregister]",
     "Enters the network casino into the component registry (ZEL_REGISTRY); hosts then create\n"
     "it for the lobby with the settings file named by ZEL_CASINO.",
     kUnregister, &Register},
};

// What a command needs beyond its options' own checks; "" when it can run.
std::string Missing(const Command& command, const Options& options) {
  // The checks run in order and the first that fails supplies the message, so the general needs
  // come before the particular ones.
  const std::string name = command.name;
  // Looks at the result and not at the option: servers that came from --settings satisfy it as
  // well.
  if ((command.groups & kConnection) != 0 && options.settings.servers.empty()) return name + " needs --nats URL";
  if ((name == "server-config" || name == "cluster-config" || name == "rotate") && options.out.empty())
    return name + " needs --out DIR";
  if (name == "cluster-config" && (options.casinos.empty() || options.servers.empty()))
    return "cluster-config needs --casino NAME[,NAME...] and --servers HOST:PORT,...";
  // Rotate may take several casinos or none, none meaning all of them; cluster-config has had its
  // list checked just above.
  if (options.casinos.size() > 1 && name != "cluster-config" && name != "rotate") return name + " takes one casino";
  // load and replay return here because they are the commands that take an operand; the last check
  // would refuse it.
  if (name == "load") return options.operands.size() == 1 ? "" : "load needs one casino data file";
  if (name == "replay") return options.operands.size() == 1 ? "" : "replay needs one recording";
  if (name == "record" && options.out.empty()) return "record needs --out FILE";
  // Both options only shape the WebSocket listener and would otherwise be ignored without a word.
  if (options.websocketPort == 0 && (options.websocketNoTls || !options.allowedOrigins.empty()))
    return "--websocket-no-tls and --allowed-origins need --websocket-port N";
  if (options.websocketNoTls && !IsLoopbackHost(options.host))
    return "--websocket-no-tls needs a loopback --host (127.0.0.1, ::1 or localhost): browsers' lobbies elsewhere "
           "need TLS";
  if (!options.operands.empty()) return name + " takes no operands";
  return "";
}

}  // namespace

std::string IsoTimeNow() {
  // Seconds and milliseconds come from one reading of the clock; two readings could straddle a
  // second and give a time that is almost a second off.
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // The rest after whole seconds: 1800000000123 ms since the epoch leaves 123.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  ::gmtime_r(&seconds, &utc);
  // Room for every int the fields could hold, so nothing is ever cut.
  char text[96];
  // tm counts years from 1900 and months from 0, so January 2027 is held as 127 and 0 and printed
  // as 2027-01.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms));
  return text;
}

// The line is put together first and inserted once, rather than in parts between which another
// thread's output could land.
void Say(const std::string& text) { std::cerr << IsoTimeNow() + " zel-casino: " + text + "\n" << std::flush; }

// For errors a command finds after parsing, as ClusterConfig does; while the command line is at
// hand, Main uses its UsageError instead.
int UsageError(const std::string& what) {
  std::cerr << "zel-casino: error: " << what << "\nTry 'zel-casino --help' for more information.\n";
  return kUsageError;
}

int Main(int argc, char** argv) {
  Options options;
  // Takes its start values from `options`, so it has to come after it and before the options are
  // parsed.
  Numbers numbers(options);
  const char* name = argc >= 2 ? argv[1] : "";
  const Command* command = nullptr;
  for (const Command& candidate : kCommandTable)
    if (std::strcmp(candidate.name, name) == 0) command = &candidate;
  if (command == nullptr) {
    // No command first: every option is known, so --help, --version and any
    // misspelt option answer as they would after a command.
    zel::tools::CommandLine line("zel-casino", kSynopsis, "");
    AddOptions(line, kAll, "", options, numbers);
    line.AddNotes(kCommands);
    // A lone "-" is not treated as an option and falls through to the unknown command below.
    if (argc >= 2 && argv[1][0] == '-' && argv[1][1] != '\0') {
      const zel::tools::Parsed parsed = line.Parse(argc, argv);
      if (!parsed.run) return parsed.status;
      // Reached when the options are fine but no command precedes them, as in `zel-casino --seed
      // 3`: their values are read and then dropped.
      return line.UsageError("no command given before the options");
    }
    return line.UsageError(argc < 2 ? "no command given" : "unknown command '" + std::string(name) + "'");
  }
  zel::tools::CommandLine line("zel-casino", command->synopsis, command->about);
  AddOptions(line, command->groups, command->name, options, numbers);
  const zel::tools::Parsed parsed = line.Parse(argc, argv, 2);
  // Parsing has already dealt with the line, for example with --help or a wrong option, and its
  // status becomes the exit status.
  if (!parsed.run) return parsed.status;
  options.operands.assign(parsed.operands.begin(), parsed.operands.end());
  // Until here the typed numbers exist only in `numbers`; without this step the command would run
  // with the defaults.
  numbers.MoveTo(options);
  // Last check before the command runs, made with operands and numbers in place since it looks at
  // both.
  if (const std::string missing = Missing(*command, options); !missing.empty()) return line.UsageError(missing);
  return command->run(options);
}

}  // namespace zel::casino_tool

namespace {

// The libraries' messages as the tool's own lines: each with its time.
void TimedSink(zel::log::Level, std::string_view text, void*) noexcept {
  // Goes to stderr like the tool's own lines, so stdout stays free for what a command prints
  // there.
  std::cerr << zel::casino_tool::IsoTimeNow() + " " + std::string(text) + "\n" << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  // Set before anything else, so messages logged while the command line is read carry a time too.
  zel::log::SetSink(&TimedSink, nullptr);
  const int status = zel::casino_tool::Main(argc, argv);
  // Comes after Main has returned, when the local objects of Main and of the command are
  // destroyed, and before the process ends; the status is kept in between.
  zel::casino::CloseClientLibrary();
  return status;
}
