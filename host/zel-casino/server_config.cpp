// server-config: a nats-server configuration for one casino, with JetStream,
// TLS (a CA and a server certificate made with openssl) and two users: the
// feed, which may write the casino's bucket, and the lobby, which may only
// read and watch it. Also the two settings files lobbies and feeds are given.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "host/zel-casino/casino_tool.h"

namespace zel::casino_tool {
namespace {

// Runs a program (no shell), its output kept away unless it fails.
bool RunProgram(const std::vector<std::string>& args, std::string* error) {
  // The pointers lead into args' own strings, which outlive the exec. execvp finds the end of the
  // list by the null entry.
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    *error = std::string("cannot start ") + args[0] + ": " + std::strerror(errno);
    return false;
  }
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    // Returns only on failure. _exit then ends the child without flushing the stdio buffers it
    // inherited, which would print the parent's pending output twice. 127 is the shells' status
    // for a command not found, and the parent turns it into the openssl hint.
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait before the child ends. Without the retry, status would still
  // be 0 and read as success.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal counts as failed too. The message names the first two arguments, as
  // in "openssl req failed", so args needs at least two entries.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *error = args[0] + " " + args[1] + " failed" +
           (WIFEXITED(status) && WEXITSTATUS(status) == 127 ? std::string(" (is openssl installed?)") : std::string());
  return false;
}

// Turns 18 random bytes into 36 hex digits, high half first: 0xA7 becomes "a7". Hex digits need no
// escaping inside the quoted strings of the configuration.
std::string RandomSecret() {
  unsigned char bytes[18] = {};
  std::ifstream random("/dev/urandom", std::ios::binary);
  random.read(reinterpret_cast<char*>(bytes), sizeof bytes);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// Replaces the file's content. On false, *error names the path, whether the opening or the writing
// failed.
bool WriteFile(const std::filesystem::path& path, const std::string& text, bool secret, std::string* error) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    *error = "cannot write " + path.string();
    return false;
  }
  file << text;
  // Closed before the result is tested, because buffered text may reach the disk only now and a
  // full disk would show only here.
  file.close();
  if (secret)
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // The comma expression sets the message and then yields false.
  return static_cast<bool>(file) || (*error = "cannot write " + path.string(), false);
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Two subjects a and b give ["a", "b"], the array form of the server's configuration.
std::string List(const std::vector<std::string>& subjects) {
  std::string out = "[";
  for (std::size_t i = 0; i < subjects.size(); ++i) out += (i ? ", " : "") + Quoted(subjects[i]);
  return out + "]";
}

}  // namespace

// Makes the directory, the certificates, the passwords and then the files that refer to them. Each
// run creates a new CA and new passwords, so the files of one run belong together: settings handed
// out earlier no longer match a server started with the new configuration.
int ServerConfig(const Options& options) {
  namespace fs = std::filesystem;
  const std::string& casino = options.settings.casino;
  // Made absolute because the paths end up in files read by other programs, which may run in
  // another directory.
  const fs::path out = fs::absolute(options.out);
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) {
    std::cerr << "zel-casino: error: cannot make " << out.string() << ": " << ec.message() << "\n";
    return 1;
  }
  const auto at = [&](const char* name) { return (out / name).string(); };
  std::string error;
  const std::string curve = "ec_paramgen_curve:prime256v1";
  const bool made =
      RunProgram({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-keyout", at("ca-key.pem"),
                  "-out", at("ca.pem"), "-days", "3650", "-subj", "/CN=zel casino " + casino + " CA"},
                 &error) &&
      WriteFile(out / "server-ext.cnf", "subjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\n",
                false, &error) &&
      RunProgram({"openssl", "req", "-newkey", "ec", "-pkeyopt", curve, "-nodes", "-keyout", at("server-key.pem"),
                  "-out", at("server.csr"), "-subj", "/CN=localhost"},
                 &error) &&
      RunProgram({"openssl", "x509", "-req", "-in", at("server.csr"), "-CA", at("ca.pem"), "-CAkey", at("ca-key.pem"),
                  "-CAcreateserial", "-out", at("server.pem"), "-days", "825", "-extfile", at("server-ext.cnf")},
                 &error);
  if (!made) {
    std::cerr << "zel-casino: error: " << error << "\n";
    return 1;
  }
  // Whoever holds the CA's key can sign certificates that clients given ca.pem accept.
  fs::permissions(out / "ca-key.pem", fs::perms::owner_read | fs::perms::owner_write, ec);
  fs::permissions(out / "server-key.pem", fs::perms::owner_read | fs::perms::owner_write, ec);

  // JetStream keeps a key-value bucket in a stream named with this prefix: zel_demo lives in
  // KV_zel_demo, and its keys are subjects under $KV.zel_demo.
  const std::string stream = "KV_" + casino;
  const std::string feedPassword = RandomSecret();
  const std::string lobbyPassword = RandomSecret();
  // What reading and watching the bucket needs: stream lookups, reads of the
  // last value, watchers (ordered consumers) and the republished changes.
  const std::vector<std::string> readApi = {"$JS.API.INFO",
                                            "$JS.API.STREAM.NAMES",
                                            "$JS.API.STREAM.INFO." + stream,
                                            "$JS.API.STREAM.MSG.GET." + stream,
                                            "$JS.API.DIRECT.GET." + stream,
                                            "$JS.API.DIRECT.GET." + stream + ".>",
                                            "$JS.API.CONSUMER.CREATE." + stream,
                                            "$JS.API.CONSUMER.CREATE." + stream + ".>",
                                            "$JS.API.CONSUMER.DELETE." + stream + ".>",
                                            "$JS.API.CONSUMER.INFO." + stream + ".>",
                                            "$JS.FC." + stream + ".>"};
  // The feed gets all the lobby's rights, plus creating and updating the stream and publishing
  // keys. The lobby lacks these three, which is what keeps it read-only.
  std::vector<std::string> feedPublish = readApi;
  feedPublish.push_back("$JS.API.STREAM.CREATE." + stream);
  feedPublish.push_back("$JS.API.STREAM.UPDATE." + stream);
  feedPublish.push_back("$KV." + casino + ".>");
  // Replies to API requests arrive on _INBOX subjects, so without that entry even permitted
  // requests would get no answer.
  const std::vector<std::string> subscribe = {"_INBOX.>", "zel.casino." + casino + ".>"};

  const std::string conf = "# nats-server configuration for the casino " + casino +
                           " (written by zel-casino server-config)\n"
                           "host: " +
                           Quoted(options.host) + "\nport: " + std::to_string(options.port) +
                           "\n"
                           "jetstream {\n  store_dir: " +
                           Quoted((out / "store").string()) +
                           "\n}\n"
                           "tls {\n  cert_file: " +
                           Quoted(at("server.pem")) + "\n  key_file: " + Quoted(at("server-key.pem")) +
                           "\n  ca_file: " + Quoted(at("ca.pem")) +
                           "\n  timeout: 2\n}\n"
                           "authorization {\n  users = [\n"
                           "    { user: \"feed\", password: " +
                           Quoted(feedPassword) + ",\n      permissions: { publish: { allow: " + List(feedPublish) +
                           " }, subscribe: { allow: " + List(subscribe) +
                           " } } }\n"
                           "    { user: \"lobby\", password: " +
                           Quoted(lobbyPassword) + ",\n      permissions: { publish: { allow: " + List(readApi) +
                           " }, subscribe: { allow: " + List(subscribe) +
                           " } } }\n"
                           "  ]\n}\n";
  // localhost is a name the certificate carries. --host sets only the address the server listens
  // on and does not appear here.
  const std::string server = "tls://localhost:" + std::to_string(options.port);
  // Holds the path of the credentials file, not the password, so it is written without the secret
  // flag. For "feed" the last line names feed.creds in the output directory.
  const auto settings = [&](const char* user) {
    return "# casino settings for the " + std::string(user) + " (ZEL_CASINO=this file)\nserver = " + server +
           "\ncasino = " + casino + "\ntls_ca = " + at("ca.pem") + "\ncreds = " + (out / user).string() + ".creds\n";
  };
  const auto creds = [&](const char* user, const std::string& password) {
    return "# credentials of the " + std::string(user) + " user\nuser = " + user + "\npassword = " + password + "\n";
  };
  // The configuration contains both passwords in clear text, hence its secret flag. The user names
  // here must match those in the configuration and the file names that settings() builds. Files
  // written before a failure stay in place.
  if (!WriteFile(out / "nats-server.conf", conf, true, &error) ||
      !WriteFile(out / "feed.creds", creds("feed", feedPassword), true, &error) ||
      !WriteFile(out / "lobby.creds", creds("lobby", lobbyPassword), true, &error) ||
      !WriteFile(out / "feed.settings", settings("feed"), false, &error) ||
      !WriteFile(out / "lobby.settings", settings("lobby"), false, &error)) {
    std::cerr << "zel-casino: error: " << error << "\n";
    return 1;
  }
  // The request served only for signing. A failed removal does not fail the command.
  fs::remove(out / "server.csr", ec);
  std::cout << "wrote " << at("nats-server.conf") << " (run: nats-server -c " << at("nats-server.conf")
            << "), feed.settings, lobby.settings and their .creds files\n";
  return 0;
}

}  // namespace zel::casino_tool
