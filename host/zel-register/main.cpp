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
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "host/common/install_paths.h"
#include "platform/com/com.h"
#include "platform/com/registry.h"
#include "platform/log/log.h"

#ifndef ZEL_VERSION
#define ZEL_VERSION "unknown"
#endif

namespace {

constexpr const char* kUsage =
    "usage: zel-register [--registry FILE] register [LIBRARY]\n"
    "       zel-register [--registry FILE] unregister [LIBRARY]\n"
    "       zel-register [--registry FILE] list\n"
    "       zel-register --help | --version\n"
    "register and unregister call the library's DllRegisterServer / DllUnregisterServer;\n"
    "LIBRARY defaults to the lobby library installed beside this program. FILE defaults\n"
    "to $ZEL_REGISTRY, else ~/.config/zel/registry.\n";

int Usage(const char* why) {
  if (why != nullptr) std::fprintf(stderr, "zel-register: %s\n", why);
  std::fprintf(stderr, "%s", kUsage);
  return 2;
}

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
  std::string registry;
  std::string command;
  std::string library;
  int operands = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      std::printf("%s", kUsage);
      return 0;
    }
    if (arg == "--version") {
      std::printf("zel-register %s\n", ZEL_VERSION);
      return 0;
    }
    if (arg == "--registry") {
      if (i + 1 >= argc || *argv[i + 1] == '\0') return Usage("--registry needs a file");
      registry = argv[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage(("unknown option " + arg).c_str());
    } else if (operands == 0) {
      command = arg;
      ++operands;
    } else if (operands == 1) {
      library = arg;
      ++operands;
    } else {
      return Usage("too many operands");
    }
  }
  if (command.empty()) return Usage("no command");
  if (command != "register" && command != "unregister" && command != "list") {
    return Usage(("unknown command " + command).c_str());
  }
  if (command == "list" && !library.empty()) return Usage("list takes no library");
  // The entry points write the registry the environment names.
  if (!registry.empty()) ::setenv("ZEL_REGISTRY", registry.c_str(), 1);
  if (command == "list") return List();

  if (library.empty()) {
    library = zel::tools::FindLobbyPaths().library;
    if (library.empty()) {
      std::fprintf(stderr, "zel-register: no lobby library beside the program; name the LIBRARY\n");
      return 1;
    }
  }
  return command == "register" ? CallEntryPoint(library, "DllRegisterServer", "registered")
                               : CallEntryPoint(library, "DllUnregisterServer", "unregistered");
}
