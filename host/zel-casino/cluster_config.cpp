// cluster-config: a cluster of casino servers from one command (see
// deployment.h for the files), and rotate: new passwords (and on request new
// server certificates) for a cluster made that way, keeping its CA, so that
// lobbies trusting the CA go on trusting the servers.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "host/zel-casino/casino_tool.h"
#include "host/zel-casino/deployment.h"
#include "host/zel-casino/private_files.h"
#include "host/zel-casino/tls_files.h"

namespace zel::casino_tool {

namespace fs = std::filesystem;

namespace {

// Exit status 1 for work that failed, apart from the 2 that UsageError returns for a wrong command
// line.
int Fail(const std::string& error) {
  std::cerr << "zel-casino: error: " << error << "\n";
  return 1;
}

// Every server's certificate names every server's host, so a client that
// reaches any of them by name or address, and each route, checks out.
bool MakeServerCertificates(const Deployment& d, std::string* error) {
  std::vector<std::string> names;
  for (const ServerAddress& server : d.servers) names.push_back(server.host);
  for (std::size_t i = 0; i < d.servers.size(); ++i) {
    // The key and certificate go into the server's own folder, signed by the CA in DIR/ca, which
    // must exist by now; Rotate calls this again without making a new CA.
    if (!MakePrivateDirectory(d.ServerDir(i), error) ||
        !MakeServerCertificate(d.dir / "ca", d.ServerDir(i), names, error))
      return false;
  }
  return true;
}

// ca.pem beside every server's and every casino's files.
bool CopyCa(const Deployment& d, std::string* error) {
  // Read once and written everywhere, so MakeCertificateAuthority must have run before.
  const std::string ca = ReadWholeFile(d.dir / "ca" / "ca.pem");
  for (std::size_t i = 0; i < d.servers.size(); ++i)
    if (!WritePrivateFile(d.ServerDir(i) / "ca.pem", ca, error)) return false;
  for (const std::string& casino : d.casinos)
    if (!MakePrivateDirectory(d.CasinoDir(casino), error) ||
        !WritePrivateFile(d.CasinoDir(casino) / "ca.pem", ca, error))
      return false;
  return true;
}

}  // namespace

int ClusterConfig(const Options& options) {
  Deployment d;
  // Made absolute because the path is written into the configurations and settings, where a
  // relative one would depend on the directory a program is started in.
  d.dir = fs::absolute(options.out);
  d.casinos = options.casinos;
  for (const std::string& text : options.servers) {
    std::string error;
    auto address = ParseServerAddress(text, &error);
    // Malformed addresses end the command here, before anything is written.
    if (!address) return UsageError("--servers: " + error);
    d.servers.push_back(*address);
  }
  for (const std::string& casino : d.casinos) {
    // Two users per casino, the number ReadDeployment later insists on: three casinos give six
    // hash lines.
    for (Role role : {Role::Feed, Role::Lobby}) {
      CasinoUser user{casino, role, "", ""};
      // All passwords are made in memory first, so a failing hash leaves no half-written cluster
      // behind.
      if (!NewPassword(user)) return Fail("the system's crypt library makes no bcrypt hash");
      d.users.push_back(user);
    }
  }
  std::string error;
  // The order matters: the CA signs the server certificates and is then copied from DIR/ca, and
  // the configurations that name these files come last. The first step to fail stops the chain and
  // its message is reported.
  if (!MakePrivateDirectory(d.dir / "ca", &error) ||
      !MakeCertificateAuthority(d.dir / "ca", "zel casino cluster CA", &error) || !MakeServerCertificates(d, &error) ||
      !CopyCa(d, &error) || !WriteDeploymentFiles(d, &error))
    return Fail(error);
  std::cout << "wrote a cluster of " << d.servers.size() << " servers for " << d.casinos.size() << " casino"
            << (d.casinos.size() == 1 ? "" : "s") << " in " << d.dir.string()
            << ": copy server-N/ to server N and run nats-server -c " << (d.ServerDir(0) / "nats-server.conf").string()
            << " (and so on); feeds and lobbies take <casino>/feed.settings and <casino>/lobby.settings\n";
  return 0;
}

int Rotate(const Options& options) {
  std::string error;
  // Users come back with their hashes but with empty passwords; a password that is filled later
  // therefore marks a renewed user.
  auto d = ReadDeployment(options.out, &error);
  if (!d) return Fail(error);
  int renewed = 0;
  for (CasinoUser& user : d->users) {
    // An absent filter matches everything, and both must match: with casinos a and b, `--role
    // lobby --casino a` renews one user of four.
    const bool chosen = (options.rotateRole.empty() || options.rotateRole == RoleName(user.role)) &&
                        (options.casinos.empty() || std::find(options.casinos.begin(), options.casinos.end(),
                                                              user.casino) != options.casinos.end());
    if (!chosen) continue;
    if (!NewPassword(user)) return Fail("the system's crypt library makes no bcrypt hash");
    ++renewed;
  }
  // A mistyped casino is thus an error, not a silent success. The check stands before the
  // certificates, so those are renewed only together with at least one password.
  if (renewed == 0) return Fail("no user of " + (d->dir / "deployment").string() + " matches");
  // Every server's configuration is written again, as each holds all users' hashes, but
  // credentials go out for the renewed users alone. ca.pem needs no new copy because the CA has
  // not changed.
  if ((options.rotateCertificate && !MakeServerCertificates(*d, &error)) || !WriteDeploymentFiles(*d, &error))
    return Fail(error);
  std::cout << "renewed " << renewed << " password" << (renewed == 1 ? "" : "s")
            << (options.rotateCertificate ? " and the server certificates" : "") << " in " << d->dir.string()
            << ": copy server-N/ to its server and restart the servers one at a time (a reload may leave a server "
               "deaf to what its routes had already asked for; docs/operations.md), then hand out the new .creds "
               "files\n";
  return 0;
}

}  // namespace zel::casino_tool
