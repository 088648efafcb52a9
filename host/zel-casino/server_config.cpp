// server-config: a nats-server configuration for one casino, with JetStream,
// TLS (a CA and a server certificate made with openssl) and two users: the
// feed, which may write the casino's bucket, and the lobby, which may only
// read and watch it. Also the two settings files lobbies and feeds are given.
// With a WebSocket port, lobbies in web pages connect there as the lobby user.
// Every file is the owner's alone (0600, the folder 0700) whatever the umask.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "host/zel-casino/casino_tool.h"
#include "host/zel-casino/casino_users.h"
#include "host/zel-casino/private_files.h"
#include "host/zel-casino/tls_files.h"

namespace zel::casino_tool {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The name clients reach the server by: the listening address, unless the
// server listens on every address.
std::string ReachedAs(const std::string& host) {
  return host.empty() || host == "0.0.0.0" || host == "::" || host == "[::]" ? "localhost" : host;
}

// The listener for lobbies in web pages: TLS with the server's certificate
// unless asked for plain on loopback, only the listed pages' origins.
std::string WebsocketBlock(const Options& options, const std::string& cert, const std::string& key) {
  const std::vector<std::string> origins =
      options.allowedOrigins.empty() ? std::vector<std::string>{kDefaultWebOrigin} : options.allowedOrigins;
  std::string list;
  for (const std::string& origin : origins) list += (list.empty() ? "" : ", ") + Quoted(origin);
  const std::string tls =
      options.websocketNoTls ? "  no_tls: true\n"
                             : "  tls {\n    cert_file: " + Quoted(cert) + "\n    key_file: " + Quoted(key) + "\n  }\n";
  return "websocket {\n  host: " + Quoted(options.host) + "\n  port: " + std::to_string(options.websocketPort) + "\n" +
         tls + "  same_origin: false\n  allowed_origins: [" + list + "]\n}\n";
}

}  // namespace

int ServerConfig(const Options& options) {
  namespace fs = std::filesystem;
  const std::string& casino = options.settings.casino;
  const fs::path out = fs::absolute(options.out);
  const auto at = [&](const std::string& name) { return (out / name).string(); };
  const auto fail = [](const std::string& error) {
    std::cerr << "zel-casino: error: " << error << "\n";
    return 1;
  };
  std::string error;
  const std::string host = ReachedAs(options.host);
  if (!MakePrivateDirectory(out, &error) || !MakeCertificateAuthority(out, "zel casino " + casino + " CA", &error) ||
      !MakeServerCertificate(out, out, {host}, &error))
    return fail(error);

  const bool web = options.websocketPort != 0;
  std::vector<CasinoUser> users = {{casino, Role::Feed, "", ""}, {casino, Role::Lobby, "", ""}};
  for (CasinoUser& user : users)
    if (!NewPassword(user)) return fail("the system's crypt library makes no bcrypt hash");
  const std::string conf =
      "# nats-server configuration for the casino " + casino +
      " (written by zel-casino server-config)\nhost: " + Quoted(options.host) +
      "\nport: " + std::to_string(options.port) + "\njetstream {\n  store_dir: " + Quoted(at("store")) +
      "\n}\ntls {\n  cert_file: " + Quoted(at("server.pem")) + "\n  key_file: " + Quoted(at("server-key.pem")) +
      "\n  ca_file: " + Quoted(at("ca.pem")) + "\n  timeout: 2\n}\n" +
      (web ? WebsocketBlock(options, at("server.pem"), at("server-key.pem")) : std::string()) +
      AuthorizationBlock(users, web);
  if (!WritePrivateFile(out / "nats-server.conf", conf, &error)) return fail(error);
  const std::vector<std::string> servers = {"tls://" + host + ":" + std::to_string(options.port)};
  for (const CasinoUser& user : users) {
    const std::string role = RoleName(user.role);
    if (!WritePrivateFile(out / (role + ".creds"), CredentialsText(user), &error) ||
        !WritePrivateFile(out / (role + ".settings"), SettingsText(user, servers, at("ca.pem"), at(role + ".creds")),
                          &error))
      return fail(error);
  }
  std::cout << "wrote " << at("nats-server.conf") << " (run: nats-server -c " << at("nats-server.conf")
            << "), feed.settings, lobby.settings and their .creds files\n";
  return 0;
}

}  // namespace zel::casino_tool
