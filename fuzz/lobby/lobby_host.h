// One whole lobby for the fuzz targets that drive the control: the headless
// window system, a graphics and a memory sound card, the fixed-answer
// component, and a small room written into a scratch directory (a
// Multiplayer table with five seats and a dialog layout, a Machine table,
// characters, a navigator to a second room, an animation with a sound, a
// jackpot meter). The directory is removed when the process exits.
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

namespace zel::fuzz {

inline constexpr int kDialogTable = 2001;  // covered by the dialog layout
inline constexpr int kMachineTable = 22001;
inline constexpr int kDialogTableX = 200, kDialogTableY = 150;
inline constexpr int kMachineTableX = 520, kMachineTableY = 140;
inline constexpr int kNavigatorX = 705, kNavigatorY = 405;

class FuzzLobby : public ZelEventSink {
 public:
  // The one lobby of this process, made (and its room written) on first use.
  static FuzzLobby& Get();

  // A fresh control on the first room, with fresh window services (clock,
  // notices) and the answers reset.
  void Restart();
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
