// The component's whole texts through a running lobby: a table list (the
// TablesUpdated event), a users answer, jackpot lines and a table info answer
// read by the popup, the dialog and the game launch. The first byte picks the
// kind, the second how far the rest is repeated (up to 1 MiB), so that short
// inputs make long texts and handling that is not linear in the text runs
// into the per-input time limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/lobby/lobby_host.h"
#include "include/zel/component.h"

using zel::CZELCtrl;
using zel::RoomJackpot;
using zel::RoomSeat;

namespace {

using zel::fuzz::FuzzLobby;

constexpr std::size_t kMaxText = std::size_t{1} << 20;

std::string Amplified(const std::uint8_t* data, std::size_t size, unsigned exponent) {
  std::string text(reinterpret_cast<const char*>(data), size);
  // Most inputs stay as they are (a second byte from 21 to 31 wants no
  // repeats); the others grow to 2^0 .. 2^20 bytes.
  exponent &= 0x1F;
  if (exponent > 20) exponent = 0;
  const std::size_t want = std::min(kMaxText, std::size_t{1} << exponent);
  if (text.empty()) return text;
  const std::string unit = text;
  while (text.size() < want) text += unit.substr(0, want - text.size());
  return text;
}

void CheckSeats(const CZELCtrl& ctrl) {
  for (const RoomSeat& seat : ctrl.room().seats) {
    if (seat.userName.size() > 299) std::abort();
  }
}

void Click(FuzzLobby& lobby, int x, int y) {
  lobby.win->DeliverPointerMove(lobby.Window(), x, y);
  lobby.win->DeliverPointerDown(lobby.Window(), x, y);
  lobby.win->DeliverPointerUp(lobby.Window(), x, y);
  lobby.win->PumpPosted();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  FuzzLobby& lobby = FuzzLobby::Get();
  lobby.Restart();
  const unsigned kind = data[0] % 4;
  const std::string text = Amplified(data + 2, size - 2, data[1]);
  zel::win::HeadlessWindow& window = lobby.Window();
  switch (kind) {
    case 0:  // a table list, as the event passes it (a C string)
      lobby.comm->FireTablesUpdated(text.c_str());
      lobby.win->PumpPosted();
      CheckSeats(*lobby.ctrl);
      break;
    case 1:  // the users answer to the lobby's GetUsers
      lobby.comm->defaultUsers = text;
      lobby.comm->FireTablesUpdated("2001\t22001");
      lobby.win->PumpPosted();
      CheckSeats(*lobby.ctrl);
      Click(lobby, zel::fuzz::kDialogTableX, zel::fuzz::kDialogTableY);  // the dialog shows the names
      break;
    case 2:  // jackpot lines, then the meters count and draw
      lobby.comm->FireJackpotsUpdated(text.c_str());
      lobby.win->Advance(200);
      lobby.win->PumpPosted();
      for (const RoomJackpot& jackpot : lobby.ctrl->room().jackpots) {
        if (jackpot.meter != nullptr && jackpot.meter->shown > jackpot.meter->target) std::abort();
      }
      break;
    default: {  // the table info answer: popup, dialog, launch
      lobby.comm->defaultTableInfo = text;
      lobby.win->DeliverPointerMove(window, zel::fuzz::kMachineTableX, zel::fuzz::kMachineTableY);
      lobby.win->Advance(300);
      lobby.win->PumpPosted();
      lobby.win->DeliverPointerMove(window, zel::fuzz::kDialogTableX, zel::fuzz::kDialogTableY);
      lobby.win->Advance(300);
      Click(lobby, zel::fuzz::kDialogTableX, zel::fuzz::kDialogTableY);
      lobby.ctrl->RenderFrame();
      lobby.win->DeliverHostMessage(window, zel::LobbyMsgCloseDialog, zel::kCloseDialogParam, 0);
      std::memset(lobby.ctx.commandText, 'z', sizeof lobby.ctx.commandText);
      Click(lobby, zel::fuzz::kMachineTableX, zel::fuzz::kMachineTableY);
      if (std::memchr(lobby.ctx.commandText, '\0', sizeof lobby.ctx.commandText) == nullptr) std::abort();
      break;
    }
  }
  lobby.Finish();
  return 0;
}
