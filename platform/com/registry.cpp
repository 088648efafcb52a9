#include "platform/com/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace zel::com {
namespace {

// Dropping '\r' lets files with CRLF line ends load the same way. The result is a view into the
// caller's text.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Load and Save both apply this rule. Without '=', '#', '[' or blanks in a key, a written line
// splits back into the same key.
bool ValidKey(std::string_view key) {
  if (key.empty()) return false;
  for (char c : key) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// "/a/b" gives "/a", "/b" gives "/", and "b" gives ".". The last two results map to themselves,
// which ends the recursion in MakeDirectories.
std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// mkdir -p; true when the directory exists afterwards.
bool MakeDirectories(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    // Callers put strerror(errno) in their messages, and stat succeeded here, so the reason has to
    // be set by hand.
    errno = ENOTDIR;
    return false;
  }
  const std::string parent = DirectoryOf(dir);
  if (parent != dir && !MakeDirectories(parent)) return false;
  // EEXIST counts as success because another process may create the directory between the stat
  // above and this call.
  return ::mkdir(dir.c_str(), 0755) == 0 || errno == EEXIST;
}

// A write may take only part of the data, so the loop drops what was taken and goes on with the
// rest. An interrupted call is repeated; other errors return false with errno still set.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string Where(const std::string& path, int line) { return path + ":" + std::to_string(line) + ": "; }

}  // namespace

// The first usable setting wins. XDG_CONFIG_HOME counts only when it starts with '/', otherwise
// HOME is tried; with neither, the path is relative to the working directory.
std::string DefaultRegistryPath() {
  if (const char* env = std::getenv("ZEL_REGISTRY"); env != nullptr && *env != '\0') return env;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    return std::string(xdg) + "/zel/registry";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    return std::string(home) + "/.config/zel/registry";
  }
  return ".config/zel/registry";
}

std::optional<std::string> RegistrySection::Get(std::string_view key) const {
  for (const auto& [k, v] : values) {
    if (k == key) return v;
  }
  return std::nullopt;
}

// A key repeated within a section is no error: the later value replaces the earlier one at its old
// position.
void RegistrySection::Set(std::string_view key, std::string_view value) {
  for (auto& [k, v] : values) {
    if (k == key) {
      v = value;
      return;
    }
  }
  values.emplace_back(std::string(key), std::string(value));
}

// Reads line by line and stops at the first error. The returned object keeps the path even when
// nothing was loaded, so a missing file can be created by Save.
Registry Registry::Load(const std::string& path) {
  Registry reg;
  reg.path_ = path;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // Missing: an empty registry. Present but unreadable: rejected.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) reg.error_ = path + ": cannot be read";
    return reg;
  }
  reg.exists_ = true;
  std::string line;
  int number = 0;
  RegistrySection* current = nullptr;
  while (std::getline(in, line)) {
    ++number;
    const std::string_view text = Trim(line);
    // A comment mark counts only at the start of a line, so the value in "path = /a#b" keeps its
    // '#'.
    if (text.empty() || text.front() == '#' || text.front() == ';') continue;
    if (line.find('\0') != std::string::npos) {
      reg.error_ = Where(path, number) + "unexpected NUL byte";
      break;
    }
    if (text.front() == '[') {
      // This also catches a lone "[", whose size minus 2 would wrap around in the substr below.
      if (text.back() != ']') {
        reg.error_ = Where(path, number) + "section header without ']'";
        break;
      }
      const std::string_view inner = Trim(text.substr(1, text.size() - 2));
      // "class {id}" splits at its first space into the kind "class" and the identifier. A tab
      // between them does not count, and the header is refused.
      const std::size_t space = inner.find(' ');
      const std::string_view kind = inner.substr(0, space);
      if (space == std::string_view::npos || (kind != "typelib" && kind != "class")) {
        reg.error_ = Where(path, number) + "expected [typelib {id}] or [class {id}]";
        break;
      }
      const std::optional<GUID> id = GUID::Parse(Trim(inner.substr(space + 1)));
      if (!id) {
        reg.error_ = Where(path, number) + "bad identifier in section header";
        break;
      }
      // Kind and identifier together form the key, so a class and a type library may carry the
      // same identifier.
      if (reg.Find(kind, *id) != nullptr) {
        reg.error_ = Where(path, number) + "section listed twice";
        break;
      }
      RegistrySection section;
      section.kind = std::string(kind);
      section.id = *id;
      section.line = number;
      reg.sections_.push_back(std::move(section));
      // Taken again after each push_back, which may move the sections already stored.
      current = &reg.sections_.back();
      continue;
    }
    // Only the first '=' divides the line: "path = /a=b" gives the value "/a=b". An empty value is
    // accepted.
    const std::size_t eq = text.find('=');
    if (eq == std::string_view::npos) {
      reg.error_ = Where(path, number) + "expected key = value";
      break;
    }
    const std::string_view key = Trim(text.substr(0, eq));
    if (!ValidKey(key)) {
      reg.error_ = Where(path, number) + "bad key";
      break;
    }
    if (current == nullptr) {
      reg.error_ = Where(path, number) + "key outside a section";
      break;
    }
    current->Set(key, Trim(text.substr(eq + 1)));
  }
  // Loading is all or nothing, so no caller works with the part read before the error.
  if (!reg.error_.empty()) reg.sections_.clear();
  return reg;
}

namespace {

// Waits for and takes the writers' lock of the registry at `path`; null and
// *error when it cannot be had.
std::shared_ptr<const int> LockWriters(const std::string& path, std::string* error) {
  const std::string lockPath = path + ".lock";
  if (!MakeDirectories(DirectoryOf(path))) {
    *error = path + ": cannot create directory " + DirectoryOf(path) + ": " + std::strerror(errno);
    return nullptr;
  }
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = lockPath + ": cannot open the lock file: " + std::strerror(errno);
    return nullptr;
  }
  std::shared_ptr<const int> lock(new int(fd), [](const int* held) {
    ::close(*held);  // closing the last descriptor releases the flock
    delete held;
  });
  int rc = 0;
  while ((rc = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    *error = lockPath + ": cannot lock: " + std::strerror(errno);
    return nullptr;
  }
  return lock;
}

constexpr std::string_view kHeader = "# Component registry:";

bool TemporaryName(std::string_view name, std::string_view base) {
  if (name.size() != base.size() + 7 || name.substr(0, base.size()) != base || name[base.size()] != '.') return false;
  for (char c : name.substr(base.size() + 1)) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Every writer of the tools and libraries writes its temporary under the
// writers' lock, so one found while the lock is held was left by a writer that
// died before its rename. Only files
// that hold nothing or a registry text go: a person's "registry.backup" stays.
void RemoveStaleTemporaries(const std::string& path) {
  const std::string dir = DirectoryOf(path);
  const std::size_t slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  DIR* listing = ::opendir(dir.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    if (!TemporaryName(entry->d_name, base)) continue;
    const std::string candidate = dir + "/" + entry->d_name;
    struct stat st {};
    if (::lstat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    std::ifstream in(candidate, std::ios::binary);
    std::string start(kHeader.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(in.gcount()));
    if (start.empty() || start == kHeader) ::unlink(candidate.c_str());
  }
  ::closedir(listing);
}

}  // namespace

Registry Registry::LoadForUpdate(const std::string& path) {
  std::string lockError;
  std::shared_ptr<const int> lock = LockWriters(path, &lockError);
  Registry reg = Load(path);
  reg.lock_ = std::move(lock);
  reg.lockError_ = std::move(lockError);
  return reg;
}

const RegistrySection* Registry::Find(std::string_view kind, const GUID& id) const {
  for (const RegistrySection& s : sections_) {
    if (s.kind == kind && s.id == id) return &s;
  }
  return nullptr;
}

namespace {

// A class needs a non-empty path, while a missing progid becomes an empty string. The entry's
// section pointer leads into the registry, so use it only while the sections are unchanged.
std::optional<ClassEntry> EntryOf(const Registry& reg, const RegistrySection& s, std::string* error) {
  std::optional<std::string> path = s.Get("path");
  if (!path || path->empty()) {
    if (error != nullptr) {
      *error = Where(reg.Path(), s.line) + "class " + s.id.ToString() + " is not registered: it has no path";
    }
    return std::nullopt;
  }
  ClassEntry entry;
  entry.clsid = s.id;
  entry.path = *path;
  entry.progId = s.Get("progid").value_or("");
  entry.section = &s;
  return entry;
}

}  // namespace

std::optional<ClassEntry> Registry::FindClass(const CLSID& clsid, std::string* error) const {
  if (!Ok()) {
    if (error != nullptr) *error = error_ + " (class " + clsid.ToString() + " is not registered)";
    return std::nullopt;
  }
  const RegistrySection* s = Find("class", clsid);
  if (s == nullptr) {
    if (error != nullptr) *error = path_ + ": class " + clsid.ToString() + " is not registered";
    return std::nullopt;
  }
  return EntryOf(*this, *s, error);
}

std::optional<ClassEntry> Registry::FindProgId(std::string_view progId, std::string* error) const {
  if (!Ok()) {
    if (error != nullptr) *error = error_ + " (" + std::string(progId) + " is not registered)";
    return std::nullopt;
  }
  for (const RegistrySection& s : sections_) {
    // Case matters here, and a class without a progid matches nothing. The first match decides,
    // even when EntryOf then refuses it for lack of a path.
    if (s.kind == "class" && s.Get("progid") == progId) return EntryOf(*this, s, error);
  }
  if (error != nullptr) *error = path_ + ": program identifier " + std::string(progId) + " is not registered";
  return std::nullopt;
}

// Replaces the whole section, so old keys absent from the new one are gone. Its place in the file
// and its line number for messages are kept. Nothing reaches the disk until Save.
void Registry::Put(RegistrySection section) {
  for (RegistrySection& s : sections_) {
    if (s.kind == section.kind && s.id == section.id) {
      section.line = s.line;
      s = std::move(section);
      return;
    }
  }
  sections_.push_back(std::move(section));
}

bool Registry::Remove(std::string_view kind, const GUID& id) {
  for (auto it = sections_.begin(); it != sections_.end(); ++it) {
    if (it->kind == kind && it->id == id) {
      sections_.erase(it);
      return true;
    }
  }
  return false;
}

std::string Registry::Text() const {
  std::ostringstream out;
  out << kHeader
      << " which library holds which class and type library.\n"
         "# Written by the libraries' registration functions; edit with care.\n";
  for (const RegistrySection& s : sections_) {
    out << "\n[" << s.kind << " " << s.id.ToString() << "]\n";
    for (const auto& [k, v] : s.values) out << k << " = " << v << "\n";
  }
  return out.str();
}

bool Registry::Save(std::string* error) const {
  auto fail = [&](std::string why) {
    if (error != nullptr) *error = std::move(why);
    return false;
  };
  if (!Ok()) return fail(error_ + " (not overwritten)");
  if (!lockError_.empty()) return fail(lockError_);
  const std::string dir = DirectoryOf(path_);
  if (!MakeDirectories(dir)) return fail(path_ + ": cannot create directory " + dir + ": " + std::strerror(errno));
  for (const RegistrySection& s : sections_) {
    for (const auto& [k, v] : s.values) {
      if (v.find('\n') != std::string::npos || !ValidKey(k))
        return fail(path_ + ": value of " + k + " cannot be written");
    }
  }
  if (lock_) RemoveStaleTemporaries(path_);
  std::string temp = path_ + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return fail(path_ + ": cannot write: " + std::strerror(errno));
  const std::string text = Text();
  const bool written = WriteAll(fd, text) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
  const int savedErrno = errno;
  if (::close(fd) != 0 || !written) {
    ::unlink(temp.c_str());
    return fail(path_ + ": cannot write: " + std::strerror(written ? errno : savedErrno));
  }
  if (::rename(temp.c_str(), path_.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return fail(path_ + ": cannot replace: " + std::strerror(e));
  }
  // The rename itself is durable once the directory is flushed.
  if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

}  // namespace zel::com
