/*
 * Composes the text in two stages: a name first, then, if the info line belongs to this table, a
 * message that wraps the name with kind, number and amounts.
 */
#include "link/indication_text.h"

#include "platform/text/messages.h"
#include "platform/text/safe_format.h"
#include "room/lobby_texts.h"
#include "room/room_rules.h"

namespace zel::link {

std::string IndicationText(const Room& room, const RoomTable& table, const TableInfoLine& info) {
  using namespace zel::room;
  std::string name = table.label;
  const std::int32_t defaultName = DefaultGameNameOfTable(table.id);
  if (name.empty() && defaultName >= 0) name = zel::text::MessageText(defaultName);
  // Amounts read for another id must not appear under this table, so the bare name goes out, which
  // may be empty.
  if (info.id != table.id) return name;
  const RoomGame* game = GameOfTable(room.games, table.id);
  const bool machine = game != nullptr && game->kind == GameKindMachine;
  const std::string kind = zel::text::MessageText(static_cast<int>(machine ? kMsgKindMachine : kMsgKindMultiplayer));
  return zel::text::SafeFormat(zel::text::MessageText(static_cast<int>(kMsgTableInfo)), name, kind, table.id % 1000,
                               FormatAmount(info.first), FormatAmount(info.second));
}

}  // namespace zel::link
