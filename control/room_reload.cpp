// Reloading the room shown, for room authors editing it while the lobby runs:
// the script is tried first on a room of its own, so a broken edit leaves the
// last good room on the screen.
#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "control/zel_ctrl.h"
#include "platform/log/log.h"
#include "room/room_check.h"

namespace zel {

namespace {

void NoNotice(void*, const char*, const char*) {}

// Who sits where, as the component last said: kept across the reload for
// the seats the new room has too, so they do not stand empty until the
// component speaks again.
struct SeatState {
  char status = 'N';
  std::int32_t value = -1;
  std::string userName;
};
using SeatKey = std::pair<std::int32_t, std::int32_t>;  // table id, seat number

std::map<SeatKey, SeatState> SeatStates(const Room& room) {
  std::map<SeatKey, SeatState> states;
  for (const RoomSeat& seat : room.seats) {
    states.emplace(SeatKey{seat.tableId, seat.seatNo}, SeatState{seat.status, seat.value, seat.userName});
  }
  return states;
}

void CarrySeats(const std::map<SeatKey, SeatState>& states, Room& room) {
  for (RoomSeat& seat : room.seats) {
    const auto it = states.find(SeatKey{seat.tableId, seat.seatNo});
    if (it == states.end()) continue;
    seat.status = it->second.status;
    seat.value = it->second.value;
    seat.userName = it->second.userName;
  }
}

}  // namespace

void CZELCtrl::ReloadRoom() {
  // Only an active lobby shows its room; the resting one shows the dimmed picture.
  if (m_host == nullptr || m_game == 0) return;
  const std::string path = m_roomScript.empty() ? kFirstRoomScript : m_roomScript;

  // The trial has no viewport or sound card (nothing is shown or played) and
  // no modal notice: a missing include is one of its errors.
  zel::room::RoomDevices trialDevices;
  trialDevices.card = m_host->card;
  trialDevices.logDiagnostics = false;
  void* noticeContext = nullptr;
  const NoticeHook notice = CurrentNoticeHook(&noticeContext);
  SetNoticeHook(&NoNotice, nullptr);
  const Room trial = zel::room::LoadRoom(path.c_str(), trialDevices);
  SetNoticeHook(notice, noticeContext);
  const zel::room::RoomCheck check = zel::room::CheckRoom(trial);
  const bool broken = std::any_of(check.diagnostics.begin(), check.diagnostics.end(),
                                  [](const auto& d) { return d.severity == zel::room::Severity::Error; });
  if (broken) {
    zel::room::LogDiagnostics(check);
    zel::log::Write(zel::log::Level::Error, "reload: " + path + " has errors; the room shown stays as it was");
    return;
  }
  // As a navigation arrow to the same script does it (the load logs its
  // warnings), but the seats of tables in both rooms keep their players.
  const std::map<SeatKey, SeatState> seats = SeatStates(m_room);
  LoadRoom(path.c_str());
  CarrySeats(seats, m_room);
  RequestHostRepaint();
  zel::log::Write(zel::log::Level::Info, "reload: " + path + " loaded again");
}

}  // namespace zel
