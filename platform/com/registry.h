// The component registry: one text file that says which library holds which
// class and type library, so a host can find a component by its program
// identifier or class identifier.
//
// Where: the path in the environment variable ZEL_REGISTRY, else
// $XDG_CONFIG_HOME/zel/registry, else ~/.config/zel/registry.
//
// Format (readable and editable by hand):
//
//   # comment
//   [typelib {GUID}]
//   name = ZELLib
//   version = 1.0
//   locale = 0x409
//   path = /usr/lib/libzel.so
//
//   [class {GUID}]
//   progid = ZEL.ZELCtrl.1
//   path = /usr/lib/libzel.so
//   ...
//
// A section header is "[typelib {GUID}]" or "[class {GUID}]"; inside it every
// line is "key = value" (spaces around '=' and at both ends are dropped).
// Blank lines and lines starting with '#' or ';' are ignored. A class needs
// `path`; a type library needs `path` and `version`.
//
// Every change rewrites the file atomically: a temporary file in the same
// directory is written, flushed to disk and renamed over the old one, so a
// crash leaves either the old or the new registry, never half of one.
//
// Writers (LoadForUpdate ... Save) hold an advisory lock (flock on the file
// "<registry>.lock" beside it) from the load to the registry's destruction, so
// two processes registering at once cannot both start from the same old file
// and drop each other's sections. Readers (Load) take no lock: they see the
// last complete file. The temporary file ("<registry>.XXXXXX") of a writer
// killed before its rename is removed by the next Save that holds the lock.
//
// A file that cannot be read as a whole (a line that is neither comment,
// section nor key = value, a key outside a section, a bad identifier) is
// rejected with its path and line in the error text; lookups in it report
// "not registered", and changes refuse to overwrite it so that nothing a
// person wrote is lost.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/com.h"
#include "platform/export.h"

namespace zel::com {

// The registry file this process uses now (see above).
ZEL_EXPORT std::string DefaultRegistryPath();

struct ZEL_EXPORT RegistrySection {
  std::string kind;  // "typelib" or "class"
  GUID id;
  int line = 0;  // where its header stands in the file (0: not read from a file)
  std::vector<std::pair<std::string, std::string>> values;

  // The value of `key`, or nullopt.
  std::optional<std::string> Get(std::string_view key) const;
  void Set(std::string_view key, std::string_view value);
};

// What a lookup found: the class's library and values.
struct ZEL_EXPORT ClassEntry {
  CLSID clsid;
  std::string path;  // the library holding the class
  std::string progId;
  const RegistrySection* section = nullptr;
};

class ZEL_EXPORT Registry {
 public:
  // Reads the file. A missing file is an empty registry (ok); any unreadable
  // part makes the whole file rejected: Ok() false and Error() names file and line.
  static Registry Load(const std::string& path);
  // Load for a change: waits for and holds the writers' lock (see above) as
  // long as this registry or a copy of it lives. When the lock cannot be had
  // (its directory cannot be made, the lock file cannot be opened) the
  // registry still loads, and Save refuses with the reason.
  static Registry LoadForUpdate(const std::string& path);

  bool Ok() const { return error_.empty(); }
  // "<file>:<line>: <what>", or "<file>: <what>"; empty when Ok().
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }
  bool Exists() const { return exists_; }

  const std::vector<RegistrySection>& Sections() const { return sections_; }
  const RegistrySection* Find(std::string_view kind, const GUID& id) const;

  // Class lookups. On failure nullopt and *error says why, e.g.
  // "<file>:<line>: class {..} is not registered: it has no path" or
  // "<file>: program identifier X is not registered".
  std::optional<ClassEntry> FindClass(const CLSID& clsid, std::string* error = nullptr) const;
  std::optional<ClassEntry> FindProgId(std::string_view progId, std::string* error = nullptr) const;

  // Changes in memory; Save writes them. Put replaces the whole section.
  void Put(RegistrySection section);
  // False when there was no such section.
  bool Remove(std::string_view kind, const GUID& id);

  // Writes the registry atomically to Path(), creating the directory when
  // missing. Refuses (false) when the file was rejected on Load. *error says why.
  bool Save(std::string* error = nullptr) const;

  // The file text Save writes.
  std::string Text() const;

 private:
  std::string path_;
  std::string error_;
  bool exists_ = false;
  std::vector<RegistrySection> sections_;
  std::shared_ptr<const int> lock_;  // the locked file's descriptor, closed (unlocked) with the last copy
  std::string lockError_;            // why LoadForUpdate holds no lock
};

}  // namespace zel::com
