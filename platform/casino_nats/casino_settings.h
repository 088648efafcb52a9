// Where a lobby's or feed's casino lives and how to reach it. Hosts fill the
// record themselves, or name a settings file in ZEL_CASINO:
//
//   # one "key = value" per line; '#' starts a comment line
//   server = nats://casino-a.example:4222     (repeat for each server of a cluster)
//   server = nats://casino-b.example:4222
//   casino = zel_demo                         (the bucket; default zel_demo)
//   tls_ca = /etc/zel/casino-ca.pem           (trust only this CA; implies TLS)
//   creds = /etc/zel/lobby.creds              (a credentials file: a NATS user
//                                              JWT file, or user/password lines)
//   user = lobby                              (or a user and password)
//   password = ...
//   inbox_prefix = _INBOX_lobby_zel_demo      (the replies' subjects; a user the
//                                              server confines to its own inbox)
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zel::casino {

inline constexpr std::string_view kDefaultCasino = "zel_demo";

struct CasinoSettings {
  std::vector<std::string> servers;
  std::string casino = std::string(kDefaultCasino);
  std::string tlsCa;
  std::string credsFile;
  std::string user;
  std::string password;
  std::string inboxPrefix;  // empty: the library's own
};

// A casino name is a bucket name: 1 to 64 of A-Z a-z 0-9 _ -.
bool ValidCasinoName(std::string_view name);

// Comma-separated URLs ("nats://a:4222,nats://b:4222") as the server list.
std::vector<std::string> SplitServers(std::string_view urls);

// Reads a settings file; nullopt with *error "<file>:<line>: <what>" when it
// cannot be read, a line is not understood, or (with needServer) no server is given.
std::optional<CasinoSettings> ReadSettingsFile(const std::string& path, std::string* error, bool needServer = true);

}  // namespace zel::casino
