// One whole lobby for the fuzz targets that drive the control: the headless
// window system, a graphics and a memory sound card, the fixed-answer
// component, and the tests' small room (tests/common/small_room.h, with tiny
// pictures) written into a scratch directory, removed when the process exits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "control/zel_ctrl.h"
#include "include/zel/host_context.h"
#include "platform/comm/fixed_component.h"
#include "platform/gy/gy.h"
#include "platform/gysound/gysound.h"
#include "platform/win/headless.h"
#include "tests/common/small_room.h"

namespace zel::fuzz {

// The room's tables and places (tests/common/small_room.h).
using zel::test::kDialogTable;
using zel::test::kDialogTableX;
using zel::test::kDialogTableY;
using zel::test::kMachineTable;
using zel::test::kMachineTableX;
using zel::test::kMachineTableY;
using zel::test::kNavigatorX;
using zel::test::kNavigatorY;

class FuzzLobby : public ZelEventSink {
 public:
  // The one lobby of this process, made (and its room written) on first use.
  static FuzzLobby& Get();

  // A fresh control on the first room, with fresh window services (clock,
  // notices) and the answers reset.
  void Restart();
  // Ends the input's control and window services, so that an input frees
  // what it made (libFuzzer runs an input again, looking for a leak, whenever
  // its allocations and frees do not balance).
  void Finish();
  zel::win::HeadlessWindow& Window() { return *win->LastControlWindow(); }

  void StartGame(std::int16_t) override {}
  void BeginIndication(const char*, bool) override {}
  void EndIndication() override {}

  std::unique_ptr<zel::win::HeadlessServices> win;
  std::unique_ptr<CGyCard> card;
  std::unique_ptr<CGyViewport> viewport;
  std::unique_ptr<CMemorySoundCard> soundCard;
  HostContext ctx{};
  std::shared_ptr<zel::comm::FixedCommState> comm;
  std::unique_ptr<CZELCtrl> ctrl;

 private:
  FuzzLobby();
  std::string dir_;
};

}  // namespace zel::fuzz
