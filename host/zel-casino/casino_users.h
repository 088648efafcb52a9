// The users of a casino on its servers: the feed, which writes the casino's
// bucket, and the lobby, which may only read it and watch it through
// short-lived consumers. Each casino has its own pair (feed_<casino>,
// lobby_<casino>) with its own inbox prefix, so casinos sharing a server
// neither collide nor read each other's replies.
#pragma once

#include <string>
#include <vector>

namespace zel::casino_tool {

enum class Role { Feed, Lobby };

struct CasinoUser {
  std::string casino;
  Role role = Role::Lobby;
  std::string password;  // in the clear: for the credentials file only
  std::string hash;      // what the server configuration holds
};

const char* RoleName(Role role);  // "feed", "lobby"
std::string UserName(const CasinoUser& user);
std::string InboxPrefix(const CasinoUser& user);

// A new random password and its hash; false when no hash could be made.
bool NewPassword(CasinoUser& user);

// The server configuration's authorization block for `users`. With
// `webLobby`, the lobby users may also connect through the WebSocket
// listener, and nobody else may.
std::string AuthorizationBlock(const std::vector<CasinoUser>& users, bool webLobby = false);
// A credentials file ("user = ...", "password = ...").
std::string CredentialsText(const CasinoUser& user);
// A settings file naming the servers, the CA, the credentials file and the inbox prefix.
std::string SettingsText(const CasinoUser& user, const std::vector<std::string>& servers, const std::string& caFile,
                         const std::string& credsFile);

}  // namespace zel::casino_tool
