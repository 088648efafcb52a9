// zel-session [--root DIR] SESSION   (zel-session --help for all options)
//
// Plays a session file against a lobby hosted headless (virtual clock, memory
// sound card, fixed-answer component) and prints what the lobby tells the
// outside as JSON Lines on stdout. The lobby runs in DIR (default: the current
// directory), where it finds scripts\room.dsc; the session file and relative
// snapshot paths are taken from the directory the runner was started in.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "host/common/guarded_main.h"
#include "host/common/tool_args.h"
#include "host/zel-session/network_casino.h"
#include "host/zel-session/session.h"
#include "platform/casino_nats/nats_link.h"
#include "platform/gy/picture_load.h"
#include "platform/log/log.h"
#include "platform/text/messages.h"

namespace {

// The network casino's options: a URL with its bucket, credentials and CA, or
// a settings file (whose values those options, when given, stand instead of).
struct CasinoOptions {
  zel::casino::CasinoSettings settings;
  std::string url;
  std::string settingsFile;
  bool nameGiven = false;

  void Add(zel::tools::CommandLine& line) {
    line.AddText("--casino", "URL",
                 "the lobby's component is the casino served over NATS at URL (several\n"
                 "separated by commas) instead of the fixed-answer one",
                 url);
    line.Add({"--casino-name", "NAME", "the casino's bucket (default: zel_demo)", [this](const char* value) {
                if (!zel::casino::ValidCasinoName(value))
                  return "'" + std::string(value) + "' is not a bucket name (A-Z a-z 0-9 _ -)";
                settings.casino = value;
                nameGiven = true;
                return std::string();
              }});
    line.AddText("--casino-creds", "FILE", "the lobby's credentials file", settings.credsFile);
    line.AddText("--casino-ca", "FILE", "trust only this CA for the casino's TLS", settings.tlsCa);
    line.AddText("--casino-settings", "FILE",
                 "the lobby's component is the casino a settings file describes (servers,\n"
                 "bucket, credentials, CA, inbox prefix...); not with --casino. --casino-name,\n"
                 "--casino-creds and --casino-ca, when given, stand instead of the file's",
                 settingsFile);
  }

  // Reads the settings file, if one is named; false (said on stderr) when it cannot be read.
  bool Resolve() {
    if (!settingsFile.empty()) {
      std::string error;
      std::optional<zel::casino::CasinoSettings> read = zel::casino::ReadSettingsFile(settingsFile, &error);
      if (!read) {
        std::cerr << "zel-session: " << error << "\n";
        return false;
      }
      if (nameGiven) read->casino = settings.casino;
      if (!settings.credsFile.empty()) read->credsFile = settings.credsFile;
      if (!settings.tlsCa.empty()) read->tlsCa = settings.tlsCa;
      settings = *read;
    } else {
      settings.servers = zel::casino::SplitServers(url);
    }
    // Relative to where the runner was started, not to --root (entered later).
    for (std::string* path : {&settings.credsFile, &settings.tlsCa}) {
      std::error_code ignored;
      if (!path->empty()) *path = std::filesystem::absolute(*path, ignored).lexically_normal().string();
    }
    return true;
  }
};

int Main(int argc, char** argv) {
  // The libraries' messages, as lines on stderr.
  zel::log::SetSink(&zel::log::StderrSink, nullptr);
  std::string root;
  zel::tools::CommandLine line("zel-session", "[OPTION]... SESSION",
                               "Plays a session file against a lobby hosted headless (virtual clock, memory sound\n"
                               "card, fixed-answer component) and prints what the lobby tells the outside as JSON\n"
                               "Lines on stdout.");
  line.AddText("--root", "DIR",
               "run the lobby in DIR, where it finds scripts\\room.dsc\n(default: the current directory)", root);
  CasinoOptions casino;
  casino.Add(line);
  std::int64_t maxPixels = static_cast<std::int64_t>(zel::gy::kDefaultPictureBudget);
  line.AddInt("--max-pixels", "N", "decode at most N pixels of pictures for a room (default 67108864)", 1,
              std::int64_t{1} << 40, maxPixels);
  line.AddNotes(
      "SESSION and relative snapshot paths are taken from the directory the runner was started in.\n"
      "Status: 0 when the session ran to its end, 2 for a bad line (named on stderr).\n\n" +
      zel::session::SessionCommandsHelp());
  const zel::tools::Parsed parsed = line.Parse(argc, argv);
  if (!parsed.run) return parsed.status;
  if (parsed.operands.size() != 1) return line.UsageError("expected one SESSION file");
  const std::string sessionPath = parsed.operands[0];
  zel::gy::SetPictureBudget(static_cast<std::uint64_t>(maxPixels));
  if (!casino.url.empty() && !casino.settingsFile.empty())
    return line.UsageError("--casino and --casino-settings name two casinos; give one");
  if (!casino.Resolve()) return 2;
  if (!casino.settings.servers.empty()) zel::session::UseNetworkCasino(casino.settings);

  errno = 0;
  std::ifstream file(sessionPath, std::ios::binary);
  if (!file) {
    std::cerr << "zel-session: cannot read " << sessionPath << ": "
              << (errno != 0 ? std::strerror(errno) : "cannot be opened") << "\n";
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
  // In English whatever the environment says, so that traces do not depend on
  // it; a session's `lang` line chooses another language.
  zel::text::MessageLibrary messages;
  messages.Load();
  zel::text::SetMessageSource(&messages);

  int status = 0;
  {
    zel::session::Session session(std::cout, startDir);
    session.messages = &messages;
    status = session.Run(text.str(), std::cerr);
  }
  zel::text::SetMessageSource(nullptr);
  std::cout.flush();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = zel::tools::GuardedMain("zel-session", &Main, argc, argv);
  zel::casino::CloseClientLibrary();
  return status;
}
