// The dialog's favourite star lives here too: both are small items of the
// table dialog that the lobby adds over the room's own pictures.
// Seat alerts: at a table whose every seat is taken the player may ask to be
// told when one frees. When the component's next users text shows a free
// seat there, the lobby shows a note, announces it like a focus change and
// tells the host (SeatFree); the alert then ends, or after its time.
#include <algorithm>
#include <string>

#include "control/zel_ctrl.h"
#include "link/focus_text.h"
#include "platform/files/files.h"
#include "platform/text/messages.h"
#include "platform/text/safe_format.h"
#include "render/table_dialog_draw.h"

namespace zel {

namespace {

constexpr unsigned kMsgSeatFree = 920;
constexpr std::uint32_t kSeatNoteMs = 5000;
constexpr unsigned kMsgSeatOffer = 921;
constexpr unsigned kMsgSeatOfferTaken = 922;
constexpr std::int32_t kSeatOfferGap = 20, kSeatOfferWidth = 220, kSeatOfferHeight = 18;
constexpr std::int32_t kStarOffsetX = 80, kStarSize = 22;
using InteractionState_SeatOffer = zel::render::InteractionState::SeatOffer;

const TableDialogLayout* DialogOf(const Room& room, std::int32_t tableId) {
  for (const TableDialogLayout& layout : room.dialogLayouts) {
    if (layout.Covers(tableId)) return &layout;
  }
  return nullptr;
}

// The first free seat (1..) of the table's dialog, or 0 when all are taken.
std::int32_t FirstFreeSeat(const Room& room, std::int32_t tableId) {
  const TableDialogLayout* layout = DialogOf(room, tableId);
  if (layout == nullptr) return 0;
  const zel::render::DialogSeating seating = zel::render::SeatingOf(room.seats, tableId);
  const std::int32_t seats = std::clamp<std::int32_t>(layout->seatCount, 0, kMaxDialogSeats);
  for (std::int32_t k = 0; k < seats; ++k) {
    if (seating.occupancy[static_cast<std::size_t>(k)] < 0) return k + 1;
  }
  return 0;
}

}  // namespace

void CZELCtrl::UpdateDialogStar() {
  auto& star = m_interaction.dialogStar;
  const TableDialogLayout* layout = m_interaction.DialogOpen() ? DialogOf(m_room, m_interaction.dialogTable) : nullptr;
  // Only in rooms that ask for it: the dialog's picture stays as it was.
  if (layout == nullptr || !m_showDialogStar) {
    star = {};
    return;
  }
  const DialogGeometry& g = m_room.dialogGeometry;
  // Beside the table number.
  star = {true,
          m_favourites.Contains(m_interaction.dialogTable),
          g.dialogX + layout->tableNoTextPos.x + kStarOffsetX,
          g.dialogY + layout->tableNoTextPos.y - 4,
          kStarSize,
          kStarSize};
}

void CZELCtrl::UpdateSeatOffer() {
  UpdateDialogStar();
  InteractionState_SeatOffer& offer = m_interaction.seatOffer;
  const TableDialogLayout* layout = m_interaction.DialogOpen() ? DialogOf(m_room, m_interaction.dialogTable) : nullptr;
  if (layout == nullptr || FirstFreeSeat(m_room, m_interaction.dialogTable) != 0 || layout->seatCount <= 0) {
    offer = {};
    return;
  }
  const std::int32_t tableId = m_interaction.dialogTable;
  const bool watching = std::any_of(m_seatAlerts.begin(), m_seatAlerts.end(),
                                    [tableId](const SeatAlert& a) { return a.tableId == tableId; });
  const DialogGeometry& g = m_room.dialogGeometry;
  // Under the dialog's amount lines.
  offer = {true,
           watching,
           g.dialogX + layout->text3Pos.x,
           g.dialogY + layout->text3Pos.y + kSeatOfferGap,
           kSeatOfferWidth,
           kSeatOfferHeight,
           zel::text::MessageText(watching ? kMsgSeatOfferTaken : kMsgSeatOffer)};
}

bool CZELCtrl::WatchForSeat(std::int32_t tableId) {
  if (m_game == 0) return false;
  const auto table = std::find_if(m_room.tables.begin(), m_room.tables.end(),
                                  [tableId](const RoomTable& t) { return t.id == tableId; });
  // Only where a seat can be chosen, and none is free now.
  if (table == m_room.tables.end() || DialogOf(m_room, tableId) == nullptr || FirstFreeSeat(m_room, tableId) != 0) {
    return false;
  }
  std::erase_if(m_seatAlerts, [tableId](const SeatAlert& a) { return a.tableId == tableId; });
  m_seatAlerts.push_back({tableId, zel::files::TickCount() + m_seatAlertMs});
  UpdateSeatOffer();
  RequestHostRepaint();
  return true;
}

void CZELCtrl::CheckSeatAlerts() {
  for (std::size_t i = 0; i < m_seatAlerts.size();) {
    const std::int32_t tableId = m_seatAlerts[i].tableId;
    const std::int32_t seat = FirstFreeSeat(m_room, tableId);
    if (seat == 0) {
      ++i;
      continue;
    }
    m_seatAlerts.erase(m_seatAlerts.begin() + static_cast<std::ptrdiff_t>(i));
    const auto table = std::find_if(m_room.tables.begin(), m_room.tables.end(),
                                    [tableId](const RoomTable& t) { return t.id == tableId; });
    if (table == m_room.tables.end()) continue;
    const std::string name = zel::link::TableFocusText(m_room, *table, TableInfoLine{}, 0, 0).name;
    const std::string text = zel::text::SafeFormat(zel::text::MessageText(kMsgSeatFree), name, seat);
    m_interaction.seatNote = text;
    m_seatNoteUntil = zel::files::TickCount() + kSeatNoteMs;
    RequestHostRepaint();
    FireFocusChanged(text.c_str(), "", table->hitX, table->hitY, table->hitWidth, table->hitHeight);
    const auto sinks = m_sinks;
    for (ZelEventSink* sink : sinks) sink->SeatFree(tableId, seat, text.c_str());
  }
}

bool CZELCtrl::StepSeatAlerts() {
  const std::uint32_t now = zel::files::TickCount();
  const std::size_t ended =
      std::erase_if(m_seatAlerts, [now](const SeatAlert& a) { return static_cast<std::int32_t>(now - a.until) >= 0; });
  // An open dialog of a table whose alert ended offers it again.
  if (ended > 0) UpdateSeatOffer();
  if (m_interaction.seatNote.empty() || static_cast<std::int32_t>(now - m_seatNoteUntil) < 0) return ended > 0;
  m_interaction.seatNote.clear();
  return true;
}

}  // namespace zel
