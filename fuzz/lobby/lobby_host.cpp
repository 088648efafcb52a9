#include "fuzz/lobby/lobby_host.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/common/small_room.h"

namespace zel::fuzz {
namespace {

std::string& ScratchDir() {
  static std::string dir;
  return dir;
}

void RemoveScratchDir() {
  if (ScratchDir().empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(ScratchDir(), ignored);
}

}  // namespace

FuzzLobby& FuzzLobby::Get() {
  // Never destroyed: the process ends with the fuzzer, and the control's
  // timers and windows must not outlive the services in a static teardown.
  static FuzzLobby* lobby = new FuzzLobby();
  return *lobby;
}

FuzzLobby::FuzzLobby() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zel-fuzz-lobby-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
  dir_ = pattern;
  ScratchDir() = dir_;
  std::atexit(&RemoveScratchDir);
  // Small pictures: the lobby's work per event matters, not their size.
  zel::test::WriteSmallRoom({}, zel::test::RoomMedia::tiny);
  CGyEngine::Init(0);
  card = std::make_unique<CGyCard>();
  viewport = std::make_unique<CGyViewport>(card.get());
  viewport->Create(800, 465, 0);
  soundCard = std::make_unique<CMemorySoundCard>();
  std::memset(&ctx, 0, sizeof ctx);
  ctx.card = card.get();
  ctx.soundCard = soundCard.get();
  ctx.viewport = viewport.get();
  ctx.soundEnabled = 1;
  comm = std::make_shared<zel::comm::FixedCommState>();
  zel::comm::RegisterFixedComponent(comm);
  Restart();
}

void FuzzLobby::Restart() {
  ctrl.reset();
  zel::win::SetServices(nullptr);
  win = std::make_unique<zel::win::HeadlessServices>();
  zel::win::SetServices(win.get());
  comm->tableInfo.clear();
  comm->users.clear();
  comm->defaultTableInfo = "22001\t500\t50000\t7\tword";
  comm->defaultUsers = "2001\t1\tS\tAnn\t2\n2001\t3\tW\tBob\t1\n";
  comm->calls.clear();
  std::memset(ctx.commandText, 0, sizeof ctx.commandText);
  ctrl = std::make_unique<CZELCtrl>();
  ctrl->AttachEvents(this);
  if (!ctrl->CreateControlWindow()) std::abort();
  ctrl->InitGame(1, &ctx);
  win->PumpPosted();
}

}  // namespace zel::fuzz

// Fontconfig keeps its configuration for the life of the process, made on the
// first text drawn; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
