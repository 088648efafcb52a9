// The TLS files of a casino's servers, made with openssl: a CA (kept by the
// operator, its key never copied to a server) and server certificates that
// name every host name and address the servers are reached by.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zel::casino_tool {

// ca.pem and ca-key.pem in `dir`.
bool MakeCertificateAuthority(const std::filesystem::path& dir, const std::string& name, std::string* error);
// server.pem and server-key.pem in `dir`, signed by the CA in `caDir`, for
// `names` (host names and IP addresses; localhost and 127.0.0.1 are always
// added for the servers' own tools). Good for servers and, between servers of
// a cluster, for clients.
bool MakeServerCertificate(const std::filesystem::path& caDir, const std::filesystem::path& dir,
                           const std::vector<std::string>& names, std::string* error);

}  // namespace zel::casino_tool
