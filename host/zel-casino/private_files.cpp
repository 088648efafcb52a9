/*
 * Keeps secrets in owner-only files, generates and hashes them, and runs outside programs. The
 * functions share no state and can be called in any order. Those returning bool fill *error on
 * failure, while ReadWholeFile and BcryptHash signal it only by an empty string and
 * MakeFilesPrivate ignores it.
 */
#include "host/zel-casino/private_files.h"

#include <crypt.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zel::casino_tool {

namespace fs = std::filesystem;

bool MakePrivateDirectory(const fs::path& dir, std::string* error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  // Set explicitly because create_directories is subject to the umask and leaves the mode of an
  // existing directory alone. Parents keep the mode they have.
  if (!ec) fs::permissions(dir, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) *error = "cannot make " + dir.string() + ": " + ec.message();
  return !ec;
}

// Written beside and renamed over, so that a reader (a lobby reading its
// credentials again) sees the old file or the new one.
bool WritePrivateFile(const fs::path& path, const std::string& text, std::string* error) {
  const std::string temp = path.string() + ".new";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  // The mode given to open counts only when the file is created, so a leftover .new file is
  // tightened here, before any secret is written to it.
  bool ok = fd >= 0 && ::fchmod(fd, 0600) == 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  const int savedErrno = errno;
  // Closed before the rename because close can still report a failed write; the old file then
  // stays in place.
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    *error = "cannot write " + path.string() + ": " + std::strerror(savedErrno != 0 ? savedErrno : errno);
    ::unlink(temp.c_str());
  }
  return ok;
}

void MakeFilesPrivate(const fs::path& dir) {
  std::error_code ec;
  // Not recursive; a directory that cannot be opened gives an empty loop through ec.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    if (entry.is_regular_file(ec)) fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write, ec);
  }
}

// A file that cannot be opened reads as "", the same as an empty one.
std::string ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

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

std::string BcryptHash(const std::string& password) {
  // Cost 11: about 0.1 s of one core per connection the server admits.
  char setting[CRYPT_GENSALT_OUTPUT_SIZE] = {};
  // With no random bytes passed in, the library draws the salt from the system itself.
  if (::crypt_gensalt_rn("$2b$", 11, nullptr, 0, setting, sizeof setting) == nullptr) return "";
  crypt_data data{};
  const char* hash = ::crypt_r(password.c_str(), setting, &data);
  // crypt_r may report failure as a string starting with "*" rather than null, hence the test for
  // "$".
  if (hash == nullptr || hash[0] != '$') return "";
  return hash;
}

bool RunProgram(const std::vector<std::string>& args, std::string* error) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  // The pointers refer to the strings in args, which must outlive the exec. args needs the program
  // and at least one argument, since the failure message reads both.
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
    execvp(argv[0], argv.data());
    // _exit skips the exit handlers and stdio buffers inherited from the parent. The status 127 is
    // recognised below as a program that could not be started.
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
  *error = args[0] + " " + args[1] + " failed" +
           (WIFEXITED(status) && WEXITSTATUS(status) == 127 ? std::string(" (is openssl installed?)") : std::string());
  return false;
}

}  // namespace zel::casino_tool
