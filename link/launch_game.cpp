#include <algorithm>
#include <cstring>
#include <string>

#include "control/zel_ctrl.h"
#include "link/table_info_line.h"
#include "platform/files/files.h"
#include "render/game_slots.h"

namespace {

std::string TableSeatCommand(std::int32_t tableId, std::int32_t seat) {
  return "/TABLE:" + std::to_string(tableId) + " /SEAT:" + std::to_string(seat);
}

// The command text the host reads while it handles StartGame.
std::string LaunchCommand(const RoomGame* game, std::int32_t subtype, std::int32_t tableId, std::int32_t seat) {
  // A table id without a game slot has nothing to launch with.
  if (game == nullptr) return {};
  if (subtype == 0 && game->kind == GameKindMachine) {
    if (seat > 0) {
      subtype = seat;
      seat = 0;
    } else if (game->numbers.empty()) {
      // A machine game with no subtypes to choose from.
      return {};
    } else {
      const std::uint32_t tick = zel::files::TickCount();
      subtype = game->numbers[tick % game->numbers.size()];
    }
  }
  if (subtype != 0) return "/SUBTYPE:" + std::to_string(subtype);
  if (seat != 0) return TableSeatCommand(tableId, seat);
  if (game->kind == GameKindMultiplayer) return TableSeatCommand(tableId, 0);
  return {};
}

}  // namespace

void CZELCtrl::LaunchGame(std::int32_t tableId, std::int32_t seat) {
  const std::string info = m_comm.GetTableInfo(std::to_string(tableId).c_str());
  const std::int32_t subtype = ScanTableInfoLine(info).subtype;
  const std::string command = LaunchCommand(zel::lobby::GameOfTable(m_games, tableId), subtype, tableId, seat);

  if (m_host != nullptr) {
    // Bounded: the text always ends inside the field.
    const std::size_t length = std::min(command.size(), sizeof m_host->commandText - 1);
    std::memcpy(m_host->commandText, command.data(), length);
    m_host->commandText[length] = '\0';
  }
  FireStartGame(static_cast<std::int16_t>(tableId / 1000));
  m_dialogState = 0;
  RequestHostRepaint();
}
