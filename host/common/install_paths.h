// Where a program of the lobby finds its library and data without any path
// compiled into it: relative to the program's own folder, in the installed
// tree (bin/ beside lib/ and share/zel/) or, failing that, in the build tree
// it was built in; ZEL_DATA_DIR names the data folder outright.
#pragma once

#include <string>

namespace zel::tools {

// The folder holding the running program (no trailing slash); empty when unknown.
std::string ProgramDir();

// `relative` (a path from the program's folder) as an absolute path when it
// exists; empty otherwise.
std::string FromProgram(const std::string& relative);

struct LobbyPaths {
  bool installed = false;  // the program runs from an installed tree
  std::string library;     // the lobby's component library; empty when not found
  std::string data;        // the data folder (holding casino/); empty when not found
  std::string registry;    // a private registry of the build; empty: the user's registry
};

// The installed tree's paths when the program's folder has them, else the
// build tree's (whose private registry is also named). ZEL_DATA_DIR, when
// set, replaces the data folder in both.
LobbyPaths FindLobbyPaths();

}  // namespace zel::tools
