// zel-register: registers a component library into the component registry
// (and takes it out again) through the library's own entry points, and lists
// what the registry holds.
//
//   zel-register [--registry FILE] register [LIBRARY]
//   zel-register [--registry FILE] unregister [LIBRARY]
//   zel-register [--registry FILE] list
//
// LIBRARY defaults to the lobby library installed beside the program (or
// built with it). FILE defaults to the registry every host uses
// ($ZEL_REGISTRY, else ~/.config/zel/registry). Exit status: 0 done, 1 failed,
// 2 bad usage.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/common/install_paths.h"
#include "host/common/tool_args.h"
#include "platform/com/com.h"
#include "platform/com/registry.h"
#include "platform/log/log.h"

namespace {

// A library named as a file that exists is loaded from that file (a bare
// name would otherwise be searched for on the library path only).
std::string LibraryToLoad(const std::string& name) {
  std::error_code error;
  if (name.find('/') == std::string::npos && std::filesystem::exists(name, error)) {
    return std::filesystem::absolute(name, error).lexically_normal().string();
  }
  return name;
}

int CallEntryPoint(const std::string& library, const char* entry, const char* done) {
  const std::string path = LibraryToLoad(library);
  void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    std::fprintf(stderr, "zel-register: cannot load %s: %s\n", library.c_str(), ::dlerror());
    return 1;
  }
  auto fn = reinterpret_cast<zel::com::DllRegisterServerFn>(::dlsym(handle, entry));
  if (fn == nullptr) {
    std::fprintf(stderr, "zel-register: %s is not a component library: it has no %s\n", library.c_str(), entry);
    ::dlclose(handle);
    return 1;
  }
  const zel::com::HRESULT hr = fn();
  // The library stays loaded: its module may still be tearing down state it made.
  if (zel::com::Failed(hr)) {
    std::fprintf(stderr, "zel-register: %s of %s failed (0x%08X) in %s\n", entry, library.c_str(),
                 static_cast<unsigned>(hr), zel::com::DefaultRegistryPath().c_str());
    return 1;
  }
  std::printf("%s %s in %s\n", done, library.c_str(), zel::com::DefaultRegistryPath().c_str());
  return 0;
}

int List() {
  const zel::com::Registry reg = zel::com::Registry::Load(zel::com::DefaultRegistryPath());
  if (!reg.Ok()) {
    std::fprintf(stderr, "zel-register: %s\n", reg.Error().c_str());
    return 1;
  }
  if (reg.Sections().empty()) {
    std::printf("%s: nothing registered\n", reg.Path().c_str());
    return 0;
  }
  for (const zel::com::RegistrySection& s : reg.Sections()) {
    const std::string path = s.Get("path").value_or("");
    std::error_code error;
    const bool present = !path.empty() && std::filesystem::exists(path, error);
    std::string what;
    if (s.kind == "class") {
      what = s.Get("progid").value_or("(no program identifier)");
    } else {
      what = s.Get("name").value_or("(no name)") + " " + s.Get("version").value_or("?");
    }
    std::printf("%s %s %s %s%s\n", s.kind.c_str(), s.id.ToString().c_str(), what.c_str(),
                path.empty() ? "(no path)" : path.c_str(), present || path.empty() ? "" : " (missing)");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The libraries' messages (why a registration failed), as lines on stderr.
  zel::log::SetSink(&zel::log::StderrSink, nullptr);
  zel::tools::CommandLine line("zel-register", "[OPTION]... register|unregister [LIBRARY] | list",
                               "Registers a component library into the component registry through its own\n"
                               "DllRegisterServer, takes it out through its DllUnregisterServer, or lists what\n"
                               "the registry holds (marking libraries that are gone).");
  std::string registry;
  line.AddText("--registry", "FILE", "the registry file (default: $ZEL_REGISTRY, else ~/.config/zel/registry)",
               registry);
  line.AddNotes(
      "LIBRARY defaults to the lobby library installed beside zel-register (or built with it).\n"
      "Exit status: 0 done, 1 failed, 2 bad usage.");
  const zel::tools::Parsed parsed = line.Parse(argc, argv);
  if (!parsed.run) return parsed.status;
  if (parsed.operands.empty()) return line.UsageError("no command (register, unregister or list)");
  const std::string command = parsed.operands[0];
  if (command != "register" && command != "unregister" && command != "list") {
    return line.UsageError("unknown command '" + command + "'");
  }
  if (parsed.operands.size() > (command == "list" ? 1u : 2u)) {
    return line.UsageError("unexpected operand '" + std::string(parsed.operands.back()) + "'");
  }
  // The entry points write the registry the environment names.
  if (!registry.empty()) ::setenv("ZEL_REGISTRY", registry.c_str(), 1);
  if (command == "list") return List();

  std::string library = parsed.operands.size() > 1 ? parsed.operands[1] : "";
  if (library.empty()) {
    library = zel::tools::FindLobbyPaths().library;
    if (library.empty()) {
      std::fprintf(stderr, "zel-register: error: no lobby library beside zel-register; name the LIBRARY\n");
      return 1;
    }
  }
  return command == "register" ? CallEntryPoint(library, "DllRegisterServer", "registered")
                               : CallEntryPoint(library, "DllUnregisterServer", "unregistered");
}
