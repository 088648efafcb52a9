#include "link/launch_command.h"

#include "platform/files/files.h"

namespace zel::link {
namespace {

std::string TableSeatCommand(std::int32_t tableId, std::int32_t seat) {
  return "/TABLE:" + std::to_string(tableId) + " /SEAT:" + std::to_string(seat);
}

}  // namespace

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

}  // namespace zel::link
