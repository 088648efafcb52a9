/*
 * Makes a casino's CA and its server certificates by running openssl and leaving the results as
 * PEM files. The CA comes first, because the server certificate is signed with the ca.pem and
 * ca-key.pem found in the CA's folder. Both functions tighten the file modes at the end whether or
 * not openssl succeeded, and return false when a step failed.
 */
#include "host/zel-casino/tls_files.h"

#include <arpa/inet.h>

#include <algorithm>

#include "host/zel-casino/private_files.h"

namespace zel::casino_tool {

namespace fs = std::filesystem;

namespace {

// The P-256 curve, for the CA's key and the servers' keys alike.
constexpr const char* kCurve = "ec_paramgen_curve:prime256v1";

// Only whether the text parses matters; the 16 bytes are scratch space, large enough for an IPv6
// address.
bool IsAddress(const std::string& name) {
  unsigned char bytes[16];
  return ::inet_pton(AF_INET, name.c_str(), bytes) == 1 || ::inet_pton(AF_INET6, name.c_str(), bytes) == 1;
}

std::string SubjectAltNames(const std::vector<std::string>& given) {
  std::vector<std::string> names(given);
  names.emplace_back("localhost");
  names.emplace_back("127.0.0.1");
  std::vector<std::string> once;
  for (const std::string& name : names)
    if (std::find(once.begin(), once.end(), name) == once.end()) once.push_back(name);
  std::string out;
  for (const std::string& name : once)
    out += (out.empty() ? "" : ",") + std::string(IsAddress(name) ? "IP:" : "DNS:") + name;
  return out;
}

}  // namespace

bool MakeCertificateAuthority(const fs::path& dir, const std::string& name, std::string* error) {
  const bool made = RunProgram(
      {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", kCurve, "-nodes", "-keyout",
       (dir / "ca-key.pem").string(), "-out", (dir / "ca.pem").string(), "-days", "3650", "-subj", "/CN=" + name},
      error);
  // The key is written without a passphrase (-nodes), so the file modes are what guards it, also
  // when openssl failed halfway.
  MakeFilesPrivate(dir);
  return made;
}

bool MakeServerCertificate(const fs::path& caDir, const fs::path& dir, const std::vector<std::string>& names,
                           std::string* error) {
  const fs::path ext = dir / "server-ext.cnf", csr = dir / "server.csr";
  // The order matters: the request needs a new key, and signing needs both the request and the
  // extension file. The first failure skips the rest.
  const bool made =
      WritePrivateFile(ext, "subjectAltName=" + SubjectAltNames(names) + "\nextendedKeyUsage=serverAuth,clientAuth\n",
                       error) &&
      RunProgram({"openssl", "req", "-newkey", "ec", "-pkeyopt", kCurve, "-nodes", "-keyout",
                  (dir / "server-key.pem").string(), "-out", csr.string(), "-subj",
                  "/CN=" + (names.empty() ? std::string("localhost") : names.front())},
                 error) &&
      RunProgram({"openssl", "x509", "-req", "-in", csr.string(), "-CA", (caDir / "ca.pem").string(), "-CAkey",
                  (caDir / "ca-key.pem").string(), "-CAcreateserial", "-out", (dir / "server.pem").string(), "-days",
                  "825", "-extfile", ext.string()},
                 error);
  // With an error code the removals do not throw, and their failure does not change the result.
  std::error_code ec;
  fs::remove(csr, ec);
  fs::remove(ext, ec);
  MakeFilesPrivate(dir);
  MakeFilesPrivate(caDir);
  return made;
}

}  // namespace zel::casino_tool
