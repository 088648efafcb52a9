// zel-session [--root DIR] [--casino URL [--casino-name NAME] [--casino-creds FILE] [--casino-ca FILE]] SESSION
//
// --casino: the lobby's component is the network casino at URL (several
// URLs separated by commas) instead of the fixed-answer one.
// Plays a session file against a lobby hosted headless (virtual clock, memory
// sound card, fixed-answer component) and prints what the lobby tells the
// outside as JSON Lines on stdout. The lobby runs in DIR (default: the current
// directory), where it finds scripts\room.dsc; the session file and relative
// snapshot paths are taken from the directory the runner was started in.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "host/zel-session/network_casino.h"
#include "host/zel-session/session.h"
#include "platform/log/log.h"
#include "platform/text/messages.h"

namespace {

int Usage() {
  std::cerr << "usage: zel-session [--root DIR] [--casino URL [--casino-name NAME] [--casino-creds FILE] "
               "[--casino-ca FILE]] SESSION\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // The libraries' messages, as lines on stderr.
  zel::log::SetSink(&zel::log::StderrSink, nullptr);
  std::string root;
  std::string sessionPath;
  zel::casino::CasinoSettings casino;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--root") {
      if (i + 1 >= argc) return Usage();
      root = argv[++i];
    } else if (arg == "--casino" || arg == "--casino-name" || arg == "--casino-creds" || arg == "--casino-ca") {
      if (i + 1 >= argc) return Usage();
      const std::string value = argv[++i];
      if (arg == "--casino") casino.servers = zel::casino::SplitServers(value);
      if (arg == "--casino-name") {
        if (!zel::casino::ValidCasinoName(value)) return Usage();
        casino.casino = value;
      }
      if (arg == "--casino-creds") casino.credsFile = value;
      if (arg == "--casino-ca") casino.tlsCa = value;
    } else if (sessionPath.empty() && !(arg.size() > 1 && arg[0] == '-')) {
      sessionPath = arg;
    } else {
      return Usage();
    }
  }
  if (sessionPath.empty()) return Usage();
  if (!casino.servers.empty()) zel::session::UseNetworkCasino(casino);

  std::ifstream file(sessionPath, std::ios::binary);
  if (!file) {
    std::cerr << "zel-session: cannot read " << sessionPath << "\n";
    return 2;
  }
  std::ostringstream text;
  text << file.rdbuf();

  std::error_code error;
  const std::string startDir = std::filesystem::current_path(error).string();
  if (!root.empty() && chdir(root.c_str()) != 0) {
    std::cerr << "zel-session: cannot enter " << root << ": " << std::strerror(errno) << "\n";
    return 2;
  }

  // As the lobby's module does at start: texts come from the message library.
  zel::text::MessageLibrary messages;
  messages.Load();
  zel::text::SetMessageSource(&messages);

  int status = 0;
  {
    zel::session::Session session(std::cout, startDir);
    status = session.Run(text.str(), std::cerr);
  }
  zel::text::SetMessageSource(nullptr);
  std::cout.flush();
  return status;
}
