// A casino cluster as cluster-config lays it out and rotate renews it:
//
//   DIR/deployment          what was asked for (casinos, servers) and the
//                           users' password hashes; the operator's alone
//   DIR/ca/                 the CA (ca.pem, ca-key.pem); the key never leaves
//   DIR/server-N/           one folder per server, copied to its machine:
//                           nats-server.conf, server.pem, server-key.pem, ca.pem
//   DIR/<casino>/           per casino: feed.settings, feed.creds (for the
//                           feed's machine), lobby.settings, lobby.creds (for
//                           every lobby), ca.pem
//
// Paths inside the files are DIR's absolute paths, so DIR is made where the
// files will stand on the machines (for example /etc/zel-casino).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/zel-casino/casino_users.h"

namespace zel::casino_tool {

struct ServerAddress {
  std::string host;
  int port = 4222;         // clients
  int clusterPort = 6222;  // routes between the servers
  int monitorPort = 8222;  // HTTP monitoring, on the server's loopback only
};

// "host:port[:cluster_port[:monitor_port]]"; nullopt and *error when malformed.
std::optional<ServerAddress> ParseServerAddress(const std::string& text, std::string* error);

struct Deployment {
  std::filesystem::path dir;
  std::vector<std::string> casinos;
  std::vector<ServerAddress> servers;
  std::vector<CasinoUser> users;  // a feed and a lobby per casino; passwords only when just made

  std::filesystem::path ServerDir(std::size_t index) const;  // DIR/server-<index + 1>
  std::filesystem::path CasinoDir(const std::string& casino) const;
  std::vector<std::string> ServerUrls() const;  // tls://host:port of every server
};

// The deployment file's text, and back (nullopt and *error naming the line).
std::string DeploymentText(const Deployment& deployment);
std::optional<Deployment> ReadDeployment(const std::filesystem::path& dir, std::string* error);

// nats-server.conf of server `index`.
std::string ClusterServerConfig(const Deployment& deployment, std::size_t index);

// Writes every server's configuration, and the settings and credentials of
// every user whose password was just made. Certificates are not touched.
bool WriteDeploymentFiles(const Deployment& deployment, std::string* error);

}  // namespace zel::casino_tool
