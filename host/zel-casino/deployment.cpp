/*
 * Keeps a cluster's description as a text file and derives the servers' and clients' files from
 * it. DeploymentText and ReadDeployment are two halves of one format and must change together;
 * what they carry is enough to write each server configuration again without knowing a password.
 * WriteDeploymentFiles saves that description first, then the configurations, and then credentials
 * and settings for users that hold a clear password. File paths are built from the deployment's
 * directory, which has to be absolute by then.
 */
#include "host/zel-casino/deployment.h"

#include <charconv>
#include <sstream>

#include "host/zel-casino/private_files.h"
#include "platform/casino_nats/casino_settings.h"

namespace zel::casino_tool {

namespace fs = std::filesystem;

namespace {

// Nothing is escaped, so a quote in the text would end the string early; ParseServerAddress
// refuses one in a host.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

bool ReadPort(std::string_view text, int& port) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
  // The whole text has to be the number: "4222x" stops before the end, "70000" is out of range,
  // and an empty text or one too large for an int sets ec.
  return ec == std::errc() && end == text.data() + text.size() && port >= 1 && port <= 65535;
}

// Writes all four parts even where defaults were used, so "db1:4222" is stored as
// "db1:4222:6222:8222" and a later change of the defaults leaves existing clusters alone.
std::string AddressText(const ServerAddress& a) {
  return a.host + ":" + std::to_string(a.port) + ":" + std::to_string(a.clusterPort) + ":" +
         std::to_string(a.monitorPort);
}

}  // namespace

// Splits at every colon, so an IPv6 address cannot be given as the host. Ports left out keep the
// defaults of ServerAddress.
std::optional<ServerAddress> ParseServerAddress(const std::string& text, std::string* error) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
  ServerAddress address;
  // The count is tested first because the later terms index into `parts`; the third and fourth
  // port are looked at only when present.
  const bool ok = parts.size() >= 2 && parts.size() <= 4 && !parts[0].empty() &&
                  parts[0].find_first_of("/ \t\"") == std::string::npos && ReadPort(parts[1], address.port) &&
                  (parts.size() < 3 || ReadPort(parts[2], address.clusterPort)) &&
                  (parts.size() < 4 || ReadPort(parts[3], address.monitorPort));
  if (!ok) {
    *error = "'" + text + "' is not HOST:PORT[:CLUSTER_PORT[:MONITOR_PORT]]";
    return std::nullopt;
  }
  address.host = parts[0];
  return address;
}

// Folders count from one while indexes count from zero: index 0 is server-1.
fs::path Deployment::ServerDir(std::size_t index) const { return dir / ("server-" + std::to_string(index + 1)); }
fs::path Deployment::CasinoDir(const std::string& casino) const { return dir / casino; }

// The client port and not the route port, with the tls scheme because ClusterServerConfig gives
// the client listener a certificate.
std::vector<std::string> Deployment::ServerUrls() const {
  std::vector<std::string> urls;
  for (const ServerAddress& s : servers) urls.push_back("tls://" + s.host + ":" + std::to_string(s.port));
  return urls;
}

// Clear passwords are left out: from this file a password can be replaced but not recovered.
std::string DeploymentText(const Deployment& d) {
  std::string out =
      "# A casino cluster written by zel-casino cluster-config; zel-casino rotate reads it.\n"
      "# server = HOST:PORT:CLUSTER_PORT:MONITOR_PORT, hash = ROLE CASINO BCRYPT_HASH\n";
  for (const std::string& casino : d.casinos) out += "casino = " + casino + "\n";
  for (const ServerAddress& server : d.servers) out += "server = " + AddressText(server) + "\n";
  for (const CasinoUser& user : d.users)
    out += std::string("hash = ") + RoleName(user.role) + " " + user.casino + " " + user.hash + "\n";
  return out;
}

std::optional<Deployment> ReadDeployment(const fs::path& dir, std::string* error) {
  Deployment d;
  d.dir = fs::absolute(dir);
  const fs::path file = d.dir / "deployment";
  std::istringstream in(ReadWholeFile(file));
  // Asked separately so that a missing file gets its own hint instead of the complaint about
  // missing entries further down.
  if (!fs::exists(file)) {
    *error = file.string() + ": no such file (write it with zel-casino cluster-config)";
    return std::nullopt;
  }
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counts comments and blank lines too, so the number in an error is the one an editor shows.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::size_t eq = line.find(" = ");
    // Without " = " the whole line becomes the key and the value stays empty, so a stray line ends
    // up as "not understood".
    const std::string key = line.substr(0, eq), value = eq == std::string::npos ? "" : line.substr(eq + 3);
    std::string why;
    if (key == "casino") {
      // A bad name is still appended, but `why` makes the function return before the list is used.
      if (!zel::casino::ValidCasinoName(value)) why = "not a casino name";
      d.casinos.push_back(value);
    } else if (key == "server") {
      // On failure the parser puts its message into `why`, which is then reported with the file
      // and the line.
      if (auto address = ParseServerAddress(value, &why)) d.servers.push_back(*address);
    } else if (key == "hash") {
      // The three words are separated by blanks, which neither a casino's name nor a bcrypt hash
      // contains. The password stays empty, so WriteDeploymentFiles writes no credentials for this
      // user unless it is renewed.
      std::istringstream words(value);
      std::string role, casino, hash;
      words >> role >> casino >> hash;
      if ((role == "feed" || role == "lobby") && !hash.empty())
        d.users.push_back({casino, role == "feed" ? Role::Feed : Role::Lobby, "", hash});
      else why = "expected ROLE CASINO HASH";
    } else {
      why = "not understood";
    }
    if (!why.empty()) {
      *error = file.string() + ":" + std::to_string(number) + ": " + why;
      return std::nullopt;
    }
  }
  // Two hashes per casino, one for each role: two casinos need four.
  if (d.casinos.empty() || d.servers.empty() || d.users.size() != 2 * d.casinos.size()) {
    *error = file.string() + ": needs its casinos, servers and a feed and a lobby hash per casino";
    return std::nullopt;
  }
  return d;
}

std::string ClusterServerConfig(const Deployment& d, std::size_t index) {
  const ServerAddress& self = d.servers[index];
  const fs::path dir = d.ServerDir(index);
  // The same certificate, key and CA serve both the client listener and the routes, so this text
  // is put into the configuration twice.
  const std::string tls = "cert_file: " + Quoted((dir / "server.pem").string()) +
                          "\n    key_file: " + Quoted((dir / "server-key.pem").string()) +
                          "\n    ca_file: " + Quoted((dir / "ca.pem").string()) + "\n    timeout: 2";
  std::string routes;
  for (std::size_t i = 0; i < d.servers.size(); ++i) {
    // A server needs no route to itself: of three servers, the one with index 1 lists server 1 and
    // server 3. A cluster of one gets an empty list.
    if (i == index) continue;
    routes +=
        "    " + Quoted("nats-route://" + d.servers[i].host + ":" + std::to_string(d.servers[i].clusterPort)) + "\n";
  }
  // Clients and routes listen on all interfaces, while monitoring is bound to loopback. The
  // advertised addresses use the host from the deployment, since that is the name in the
  // certificate. All servers get the same authorization block, so a user can log in at whichever
  // it reaches; no WebSocket listener is written, hence the default for `webLobby`.
  return "# nats-server configuration of server " + std::to_string(index + 1) + " of " +
         std::to_string(d.servers.size()) +
         " (written by zel-casino cluster-config)\nserver_name: " + Quoted("zel-" + std::to_string(index + 1)) +
         "\nhost: \"0.0.0.0\"\nport: " + std::to_string(self.port) +
         "\n# what clients learn of this server: the name its certificate holds\nclient_advertise: " +
         Quoted(self.host + ":" + std::to_string(self.port)) +
         "\n# monitoring (/varz /connz /routez /jsz /healthz) on this machine only\nhttp: " +
         Quoted("127.0.0.1:" + std::to_string(self.monitorPort)) +
         "\njetstream {\n  store_dir: " + Quoted((dir / "store").string()) + "\n}\ntls {\n    " + tls +
         "\n}\ncluster {\n  name: \"zel\"\n  listen: " + Quoted("0.0.0.0:" + std::to_string(self.clusterPort)) +
         "\n  advertise: " + Quoted(self.host + ":" + std::to_string(self.clusterPort)) + "\n  tls {\n    " + tls +
         "\n  }\n  routes: [\n" + routes + "  ]\n}\n" + AuthorizationBlock(d.users);
}

// Stops at the first failure with `error` filled. cluster-config and rotate both end with it, so
// it makes the folders it needs itself.
bool WriteDeploymentFiles(const Deployment& d, std::string* error) {
  if (!WritePrivateFile(d.dir / "deployment", DeploymentText(d), error)) return false;
  for (std::size_t i = 0; i < d.servers.size(); ++i) {
    if (!MakePrivateDirectory(d.ServerDir(i), error) ||
        !WritePrivateFile(d.ServerDir(i) / "nats-server.conf", ClusterServerConfig(d, i), error))
      return false;
  }
  for (const CasinoUser& user : d.users) {
    // Only a hash is known for this user, so its existing credentials file still holds the right
    // password and must not be overwritten.
    if (user.password.empty()) continue;
    const fs::path dir = d.CasinoDir(user.casino);
    const std::string role = RoleName(user.role);
    if (!MakePrivateDirectory(dir, error) || !WritePrivateFile(dir / (role + ".creds"), CredentialsText(user), error) ||
        !WritePrivateFile(
            dir / (role + ".settings"),
            SettingsText(user, d.ServerUrls(), (dir / "ca.pem").string(), (dir / (role + ".creds")).string()), error))
      return false;
  }
  return true;
}

}  // namespace zel::casino_tool
