/*
 * Starts a game at a table's seat: it builds the launch command, leaves it in the host's buffer,
 * and tells the host through an event.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "control/zel_ctrl.h"
#include "link/launch_command.h"
#include "link/table_info_line.h"
#include "room/room_rules.h"

namespace zel {

void CZELCtrl::LaunchGame(std::int32_t tableId, std::int32_t seat) {
  const std::string info = m_comm.GetTableInfo(std::to_string(tableId).c_str());
  const std::int32_t subtype = ScanTableInfoLine(info).subtype;
  const std::string command =
      zel::link::LaunchCommand(zel::room::GameOfTable(m_room.games, tableId), subtype, tableId, seat);

  if (m_host != nullptr) {
    // Bounded: the text always ends inside the field.
    const std::size_t length = std::min(command.size(), sizeof m_host->commandText - 1);
    // Written before the event fires, so a host reading the field in its handler finds this
    // command.
    std::memcpy(m_host->commandText, command.data(), length);
    m_host->commandText[length] = '\0';
  }
  // Table 12034 gives game 12.
  FireStartGame(static_cast<std::int16_t>(tableId / 1000));
  m_interaction.dialog = zel::render::DialogState::Closed;
  RequestHostRepaint();
}

}  // namespace zel
