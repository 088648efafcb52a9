#include "fuzz/lobby/lobby_host.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/common/files_fixture.h"
#include "tests/common/small_room.h"

namespace zel::fuzz {
namespace {

// The small room with its jackpot panel shrunk to a few pixels on screen and
// its pictures made smaller still (the navigator's and the dialog buttons'
// pictures, whose sizes are their pointer areas, still cover the places the
// drive target presses): the meter is still counted, composed and drawn
// through its perspective quad, but a frame and a room load no longer cost
// most of an input's time.
void WriteFuzzRoom() {
  zel::test::WriteSmallRoom({}, zel::test::RoomMedia::Tiny);
  zel::test::WriteBmp24("pics/button.bmp", zel::test::GridPicture(12, 8, 3, 1, {0x606060, 0x909090, 0xB0B0B0}));
  zel::test::WriteBmp24("pics/arrow.bmp", zel::test::GridPicture(16, 16, 3, 1, {0xC0C000, 0xFFFF00, 0x808000}));
  for (int n = 1; n <= 3; ++n) {
    zel::test::WriteBmp24("pics/room" + std::to_string(n) + ".bmp",
                          zel::test::GridPicture(5, 8, 4, 1, {0x800000u * n, 0x008000, 0x000080, 0x808080}));
  }
  zel::test::WriteBmp24("pics/bg.bmp", zel::test::SolidPicture(40, 24, 0x102030));
  zel::test::WriteBmp24("pics/tab.bmp", zel::test::SolidPicture(42, 6, 0x303060));
  zel::test::WriteBmp24("pics/jp_face.bmp", zel::test::SolidPicture(24, 6, 0x202020));
  zel::test::WriteBmp24("pics/jp_pattern.bmp", zel::test::SolidPicture(24, 6, 0x804000));
  std::string script = zel::test::SmallRoomScript();
  const std::string panel = "rect3 Panel : at (0.35, 1.3, 5.0,  2.8, 1.5, 6.2,  2.8, 1.2, 6.2,  0.35, 1.0, 5.0);";
  const std::size_t at = script.find(panel);
  if (at == std::string::npos) std::abort();  // the small room changed: shrink its panel again here
  script.replace(at, panel.size(),
                 "rect3 Panel : at (0.35, 1.3, 5.0,  0.5, 1.32, 5.1,  0.5, 1.22, 5.1,  0.35, 1.2, 5.0);");
  zel::test::WriteFile("scripts/room.dsc", script);
  zel::test::WriteFile("scripts/other.dsc", script);
}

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
  WriteFuzzRoom();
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

void FuzzLobby::Finish() {
  ctrl.reset();
  zel::win::SetServices(nullptr);
  win.reset();
}

void FuzzLobby::Restart() {
  Finish();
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
