// Any bytes as the registry file: it is read whole or rejected with its path,
// lookups never fail on it, and what a read file would be saved as reads back
// to the same sections.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/com/registry.h"

namespace {

std::string& Dir() {
  static std::string dir;
  return dir;
}

void RemoveDir() {
  std::error_code ignored;
  if (!Dir().empty()) std::filesystem::remove_all(Dir(), ignored);
}

const std::string& Path() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zel-fuzz-registry-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    Dir() = pattern;
    std::atexit(&RemoveDir);
    return Dir() + "/registry";
  }();
  return path;
}

void Write(const std::string& path, std::string_view bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using zel::com::Registry;
  const std::string& path = Path();
  Write(path, std::string_view(reinterpret_cast<const char*>(data), size));
  const Registry reg = Registry::Load(path);
  if (!reg.Ok()) {
    if (!reg.Sections().empty() || reg.Error().rfind(path, 0) != 0) std::abort();
    std::string error;
    if (reg.FindProgId("ZEL.ZELCtrl.1", &error) || error.empty()) std::abort();
    return 0;
  }
  for (const zel::com::RegistrySection& s : reg.Sections()) {
    if (s.kind != "class" && s.kind != "typelib") std::abort();
    if (reg.Find(s.kind, s.id) != &s) std::abort();  // no section twice
    std::string error;
    if (s.kind == "class") {
      // Found exactly when it names its library.
      const bool hasPath = !s.Get("path").value_or("").empty();
      if (reg.FindClass(s.id, &error).has_value() != hasPath) std::abort();
      if (const auto progId = s.Get("progid"); progId && !progId->empty()) (void)reg.FindProgId(*progId, &error);
    }
  }
  // What Save would write reads back to the same sections and values.
  Write(path, reg.Text());
  const Registry again = Registry::Load(path);
  if (!again.Ok() || again.Sections().size() != reg.Sections().size()) std::abort();
  for (std::size_t i = 0; i < reg.Sections().size(); ++i) {
    const auto& a = reg.Sections()[i];
    const auto& b = again.Sections()[i];
    if (a.kind != b.kind || !(a.id == b.id) || a.values != b.values) std::abort();
  }
  return 0;
}
