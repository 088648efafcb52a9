// A room driven by a sequence of events decoded from the input: pointer moves,
// presses and releases anywhere or on the room's tables, seats, buttons and
// navigator; the host's messages; activation; component events with a few
// table lists, users answers and jackpot amounts; timer advances; paints; and
// the entry operations (exit, init, room switch, quit). Each input starts on
// a fresh control in the first room.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/lobby/lobby_host.h"
#include "include/zel/component.h"

namespace {

using zel::fuzz::FuzzLobby;

// Reads the input one byte at a time; zeros past its end.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool More() const { return pos_ < size_; }
  std::uint8_t Next() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::uint32_t Next32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | Next();
    return v;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

struct Point {
  int x, y;
};

// Where the room has something: tables, seats in the room, the navigator, the
// dialog's buttons and seats (at their dialog places), and outside the window.
constexpr Point kTargets[] = {
    {zel::fuzz::kDialogTableX, zel::fuzz::kDialogTableY},
    {zel::fuzz::kMachineTableX, zel::fuzz::kMachineTableY},
    {zel::fuzz::kNavigatorX, zel::fuzz::kNavigatorY},
    {120, 225},
    {150, 230},
    {180, 235},  // seats in the room
    {185, 413},
    {345, 413},
    {505, 413},  // dialog buttons
    {556, 208},
    {478, 260},
    {400, 272},
    {322, 260},
    {244, 208},  // dialog seats
    {-5, -5},
    {799, 464},
    {800, 465},
    {100000, -100000},
};

const char* const kTableLists[] = {"2001", "22001", "2001\t22001", "", "\t", "9999\t2001\t", "-1"};
const char* const kUsers[] = {
    "",
    "2001\t1\tS\tAnn\t2\n2001\t3\tW\tBob\t1\n",
    "2001\t2\tP\tCy\t3\n2001\t5\tP\tDee\t9\n",
    "2001\t9\tP\tNobody\t1\n22001\t1\tP\tMachine\t1\n",
    "2001\t1\n2001\t4\tS\n",
};

void Lifecycle(FuzzLobby& lobby, std::uint8_t which) {
  switch (which % 6) {
    case 0: lobby.ctrl->ExitGame(0); break;
    case 1: lobby.ctrl->InitGame(static_cast<std::int16_t>(which / 6), &lobby.ctx); break;
    case 2: lobby.ctrl->LoadRoom("scripts\\other.dsc"); break;
    case 3: lobby.ctrl->Quit(); break;
    case 4: lobby.ctrl->Init(); break;
    default: lobby.ctrl->LoadRoom("scripts\\missing.dsc"); break;
  }
}

// Virtual time is the costly part (every 50 ms tick may draw a frame): an
// input gets at most this much of it, enough for the timers of a press, a
// popup and a few meter steps, so that inputs run fast and grow long.
constexpr std::uint64_t kVirtualMsPerInput = 1'000;

void AdvanceWithin(FuzzLobby& lobby, std::uint64_t ms, std::uint64_t& budget) {
  ms = std::min(ms, budget);
  budget -= ms;
  lobby.win->Advance(ms);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzLobby& lobby = FuzzLobby::Get();
  lobby.Restart();
  Bytes in(data, size);
  std::uint64_t budget = kVirtualMsPerInput;
  for (int steps = 0; in.More() && steps < 64; ++steps) {
    zel::win::HeadlessWindow& window = lobby.Window();
    const std::uint8_t op = in.Next();
    switch (op % 14) {
      case 0: lobby.win->DeliverPointerMove(window, in.Next() * 4 - 100, in.Next() * 2 - 20); break;
      case 1: lobby.win->DeliverPointerDown(window, in.Next() * 4 - 100, in.Next() * 2 - 20); break;
      case 2: lobby.win->DeliverPointerUp(window, in.Next() * 4 - 100, in.Next() * 2 - 20); break;
      case 3: {  // a press and release on something, perhaps moved a little in between
        const Point p = kTargets[in.Next() % std::size(kTargets)];
        const int dx = static_cast<std::int8_t>(in.Next()) / 16;
        lobby.win->DeliverPointerMove(window, p.x, p.y);
        lobby.win->DeliverPointerDown(window, p.x, p.y);
        lobby.win->DeliverPointerUp(window, p.x + dx, p.y);
        break;
      }
      case 4: {
        const std::uint8_t m = in.Next();
        const unsigned messages[] = {zel::LobbyMsgSuspend, zel::LobbyMsgSoundChanged, zel::LobbyMsgCloseDialog,
                                     3000u + m};
        const std::uintptr_t wParam = (m & 0x10) != 0 ? zel::kCloseDialogParam : in.Next();
        lobby.win->DeliverHostMessage(window, messages[m % 4], wParam, static_cast<std::int8_t>(in.Next()));
        break;
      }
      case 5: lobby.ctx.soundEnabled = in.Next() % 2; break;
      case 6: {
        const std::uint8_t b = in.Next();
        lobby.comm->defaultUsers = kUsers[(b / 8) % std::size(kUsers)];
        lobby.comm->FireTablesUpdated(kTableLists[b % std::size(kTableLists)]);
        break;
      }
      case 7: {
        const std::string lines =
            std::to_string(in.Next() % 3) + "\t" + std::to_string(static_cast<std::int32_t>(in.Next32()));
        lobby.comm->FireJackpotsUpdated(lines.c_str());
        break;
      }
      case 8: AdvanceWithin(lobby, std::uint64_t{in.Next()} * 10, budget); break;
      case 9: AdvanceWithin(lobby, std::uint64_t{in.Next()} % 32 * 250, budget); break;
      case 10: lobby.win->DeliverDraw(window); break;
      case 11: lobby.win->PumpPosted(); break;
      case 12: lobby.win->DeliverActivate(window, in.Next() % 3); break;
      default: Lifecycle(lobby, in.Next()); break;
    }
    if (std::memchr(lobby.ctx.commandText, '\0', sizeof lobby.ctx.commandText) == nullptr) std::abort();
    lobby.comm->calls.clear();
  }
  lobby.win->PumpPosted();
  lobby.Finish();
  return 0;
}
