// zel-casino: the casino operator's tool.
//
//   zel-casino serve --nats URL [--casino NAME] [--data FILE] [--seed N] [--rate R]
//                    [--creds FILE | --user U --password P] [--tls-ca FILE] [--replicas N] [--for MS]
//   zel-casino load --nats URL [--casino NAME] [connection options] FILE
//   zel-casino watch --nats URL [--casino NAME] [connection options] [--count N] [--for MS]
//   zel-casino server-config --casino NAME --out DIR [--host H] [--port N]
//   zel-casino register [--unregister]
//
// --settings FILE reads the connection from a casino settings file (what
// server-config writes for the feed); options after it override it.
// --nats takes one URL or several separated by commas (a cluster).
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "host/common/tool_args.h"
#include "host/zel-casino/casino_tool.h"
#include "platform/log/log.h"

namespace zel::casino_tool {

namespace {

constexpr const char* kUsage =
    "usage: zel-casino serve --nats URL [--casino NAME] [--data FILE] [--seed N] [--rate R] [--replicas N]\n"
    "                        [--creds FILE | --user USER --password PASSWORD] [--tls-ca FILE] [--for MS]\n"
    "       zel-casino load --nats URL [--casino NAME] [connection options] FILE\n"
    "       zel-casino watch --nats URL [--casino NAME] [connection options] [--count N] [--for MS]\n"
    "       zel-casino server-config --casino NAME --out DIR [--host HOST] [--port N]\n"
    "       zel-casino register [--unregister]\n"
    "\n"
    "serve          plays the casino simulation (DATA: a casino data file) into the casino's bucket\n"
    "load           writes the state of a casino data file into the bucket once\n"
    "watch          prints every change of the bucket as JSON Lines\n"
    "server-config  writes a nats-server configuration with JetStream, TLS files and a feed and a lobby user\n"
    "register       enters the network casino into the component registry (ZEL_REGISTRY); hosts then\n"
    "               create it for the lobby with the settings file named by ZEL_CASINO\n"
    "\n"
    "--nats URL[,URL...]  the casino's servers; --casino NAME  the bucket (default zel_demo)\n"
    "--settings FILE      the connection from a casino settings file (server-config writes them)\n";

bool ParseNumber(const char* text, long long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && errno == 0;
}

}  // namespace

int UsageError(const std::string& what) {
  std::cerr << "zel-casino: error: " << what << "\nTry 'zel-casino --help' for more information.\n";
  return kUsageError;
}

}  // namespace zel::casino_tool

int main(int argc, char** argv) {
  using namespace zel::casino_tool;
  zel::log::SetSink(&zel::log::StderrSink, nullptr);
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kUsage;
    return 0;
  }
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << "zel-casino " << zel::tools::Version() << "\n";
    return 0;
  }
  if (argc < 2) return UsageError("no command given");
  const std::string command = argv[1];
  Options options;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    const bool takesValue = arg == "--nats" || arg == "--casino" || arg == "--data" || arg == "--seed" ||
                            arg == "--rate" || arg == "--creds" || arg == "--tls-ca" || arg == "--user" ||
                            arg == "--password" || arg == "--replicas" || arg == "--for" || arg == "--count" ||
                            arg == "--out" || arg == "--port" || arg == "--host" || arg == "--settings";
    if (takesValue) {
      if (i + 1 >= argc) return UsageError("option " + arg + " needs a value");
      const char* value = argv[++i];
      long long n = 0;
      if (arg == "--settings") {
        std::string error;
        auto settings = zel::casino::ReadSettingsFile(value, &error);
        if (!settings) return UsageError(error);
        options.settings = std::move(*settings);
      } else if (arg == "--host") {
        options.host = value;
      } else if (arg == "--nats") {
        options.settings.servers = zel::casino::SplitServers(value);
      } else if (arg == "--casino") {
        if (!zel::casino::ValidCasinoName(value))
          return UsageError(std::string("casino name '") + value + "' is not a bucket name (A-Z a-z 0-9 _ -)");
        options.settings.casino = value;
      } else if (arg == "--data") {
        options.data = value;
      } else if (arg == "--creds") {
        options.settings.credsFile = value;
      } else if (arg == "--tls-ca") {
        options.settings.tlsCa = value;
      } else if (arg == "--user") {
        options.settings.user = value;
      } else if (arg == "--password") {
        options.settings.password = value;
      } else if (arg == "--out") {
        options.out = value;
      } else if (arg == "--rate") {
        char* end = nullptr;
        options.rate = std::strtod(value, &end);
        if (end == value || *end != '\0' || !(options.rate > 0))
          return UsageError(std::string("--rate wants a positive number, not '") + value + "'");
      } else if (!ParseNumber(value, n) || n < 0) {
        return UsageError("option " + arg + " wants a number, not '" + value + "'");
      } else if (arg == "--seed") {
        options.seed = static_cast<std::uint32_t>(n);
      } else if (arg == "--replicas") {
        if (n < 1 || n > 5) return UsageError("--replicas wants 1 to 5");
        options.replicas = static_cast<int>(n);
      } else if (arg == "--for") {
        options.forMs = n;
      } else if (arg == "--count") {
        options.count = n;
      } else if (arg == "--port") {
        if (n < 1 || n > 65535) return UsageError("--port wants 1 to 65535");
        options.port = static_cast<int>(n);
      }
    } else if (arg == "--unregister") {
      options.unregister = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option " + arg);
    } else {
      options.operands.push_back(arg);
    }
  }
  const bool needsServer = command == "serve" || command == "load" || command == "watch";
  if (needsServer && options.settings.servers.empty()) return UsageError(command + " needs --nats URL");
  if (command == "serve") {
    if (!options.operands.empty()) return UsageError("serve takes no operands");
    return Serve(options);
  }
  if (command == "load") {
    if (options.operands.size() != 1) return UsageError("load needs one casino data file");
    return Load(options);
  }
  if (command == "watch") {
    if (!options.operands.empty()) return UsageError("watch takes no operands");
    return Watch(options);
  }
  if (command == "server-config") {
    if (options.out.empty()) return UsageError("server-config needs --out DIR");
    if (!options.operands.empty()) return UsageError("server-config takes no operands");
    return ServerConfig(options);
  }
  if (command == "register") {
    if (!options.operands.empty()) return UsageError("register takes no operands");
    return Register(options);
  }
  return UsageError("unknown command '" + command + "'");
}
