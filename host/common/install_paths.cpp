/*
 * Locates the lobby's library, data and registry by joining relative paths to the folder of the
 * running executable and keeping those that exist. The library alone decides between the installed
 * and the build layout, and the environment is consulted last so that it overrides either.
 */
#include "host/common/install_paths.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <system_error>

// From the program's folder; set by host/common/CMakeLists.txt.
#ifndef ZEL_INSTALLED_LIBRARY
#define ZEL_INSTALLED_LIBRARY "../lib/libzel.so.5"
#endif
#ifndef ZEL_INSTALLED_DATA
#define ZEL_INSTALLED_DATA "../share/zel"
#endif
#ifndef ZEL_BUILD_TOP
#define ZEL_BUILD_TOP "../.."
#endif
#ifndef ZEL_BUILD_LIBRARY
#define ZEL_BUILD_LIBRARY "control/module/libzel.so.5"
#endif

namespace zel::tools {

std::string ProgramDir() {
  char self[PATH_MAX];
  // readlink adds no terminator, so the string is built from the returned length.
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  const std::string path(self, static_cast<std::size_t>(n));
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // A program directly under the root, such as "/tool", has its slash at 0 and would otherwise
  // give an empty folder, which means unknown.
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string FromProgram(const std::string& relative) {
  const std::string dir = ProgramDir();
  if (dir.empty()) return {};
  std::error_code error;
  const std::filesystem::path path = std::filesystem::path(dir) / relative;
  // With an error code, a failed lookup counts as missing instead of throwing.
  if (!std::filesystem::exists(path, error)) return {};
  return path.lexically_normal().string();
}

LobbyPaths FindLobbyPaths() {
  LobbyPaths paths;
  paths.library = FromProgram(ZEL_INSTALLED_LIBRARY);
  if (!paths.library.empty()) {
    paths.installed = true;
    paths.data = FromProgram(ZEL_INSTALLED_DATA);
  } else {
    // The build tree: the programs are in <build>/host/<tool>/.
    const std::string top = FromProgram(ZEL_BUILD_TOP);
    if (!top.empty()) {
      paths.library = FromProgram(std::string(ZEL_BUILD_TOP) + "/" + ZEL_BUILD_LIBRARY);
      paths.data = FromProgram(std::string(ZEL_BUILD_TOP) + "/demo");
      paths.registry = top + "/zel-registry";
    }
  }
  if (const char* env = std::getenv("ZEL_DATA_DIR"); env != nullptr && *env != '\0') paths.data = env;
  return paths;
}

}  // namespace zel::tools
