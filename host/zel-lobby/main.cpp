// zel-lobby: the reference host. Shows the lobby in a real window on its
// built-in demo casino, as a host casino client would embed it: a host of the
// C API (zel.h) in the SDL backend's window (zel_sdl.h).
//
//   zel-lobby [OPTION]...      (zel-lobby --help lists them and the keys)
//
// Every StartGame is printed on stdout as one line:
//   StartGame GameNo=2 commandText=/TABLE:2001 /SEAT:3
#include <cstdint>
#include <cstdio>
#include <string>

#include "host/common/guarded_main.h"
#include "host/common/install_paths.h"
#include "host/zel-lobby/lobby_host.h"
#include "host/zel-lobby/lobby_options.h"
#include "host/zel-lobby/process_start.h"
#include "host/zel-lobby/snapshot_names.h"

namespace {

// The demo casino beside zel-lobby (installed or built) when no --root is given.
bool FindRoot(zel::host::LobbyOptions& options) {
  if (!options.root.empty()) return true;
  const zel::tools::LobbyPaths paths = zel::tools::FindLobbyPaths();
  if (paths.data.empty()) {
    std::fprintf(stderr,
                 "zel-lobby: error: no demo casino beside zel-lobby; name one with --root DIR or ZEL_DATA_DIR\n");
    return false;
  }
  options.root = paths.data + "/casino";
  return true;
}

int Main(int argc, char** argv) {
  const std::int64_t processStart = zel::host::ProcessStartMs();
  zel::host::LobbyOptions options;
  if (const zel::tools::Parsed parsed = zel::host::ParseLobbyOptions(argc, argv, options); !parsed.run) {
    return parsed.status;
  }
  if (!FindRoot(options)) return 1;
  // Snapshots go where zel-lobby was started (or --snapshot-dir from there), not into the casino's folder.
  const zel::host::SnapshotNames snapshotNames(options.snapshotDir);
  zel::host::LobbyHost host(options, snapshotNames);
  if (const int status = host.Open(); status != 0) return status;
  const int status = host.Run();
  if (options.timing) host.ReportTiming(processStart);
  return status;
}

}  // namespace

int main(int argc, char** argv) { return zel::tools::GuardedMain("zel-lobby", &Main, argc, argv); }
