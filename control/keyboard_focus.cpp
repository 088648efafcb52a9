// Keyboard focus: Tab and Shift+Tab walk the focusable items in reading order,
// the arrows go to the nearest item in their direction, Enter and Space do
// what a click on the focused item does, Escape leaves the table dialog. On
// the floor the items are the tables, machine tables and navigation arrows;
// in the open dialog its seats and its three buttons. Every focus change is
// announced with the item's name and description and drawn as a ring; a
// table's popup shows at the table as it does under the pointer.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "control/zel_ctrl.h"
#include "link/focus_text.h"
#include "link/indication_text.h"
#include "link/table_info_line.h"
#include "platform/text/messages.h"
#include "render/table_dialog_draw.h"
#include "room/lobby_size.h"
#include "room/room_name.h"
#include "room/room_rules.h"

namespace zel {

namespace {

using zel::render::Focus;
using zel::render::FocusKind;
using zel::win::Key;

constexpr unsigned kMsgStarOff = 912;
constexpr unsigned kMsgStarOn = 913;

bool InDialog(FocusKind kind) {
  return kind == FocusKind::Seat || kind == FocusKind::Button || kind == FocusKind::Offer || kind == FocusKind::Star;
}

const TableDialogLayout* LayoutOf(const Room& room, std::int32_t tableId) {
  for (const TableDialogLayout& layout : room.dialogLayouts) {
    if (layout.Covers(tableId)) return &layout;
  }
  return nullptr;
}

const RoomTable* TableById(const Room& room, std::int32_t tableId) {
  for (const RoomTable& table : room.tables) {
    if (table.id == tableId) return &table;
  }
  return nullptr;
}

Focus TableFocus(const Room& room, const RoomTable& table) {
  const RoomGame* game = zel::room::GameOfTable(room.games, table.id);
  const bool machine = game != nullptr && game->kind == GameKindMachine;
  return Focus{machine ? FocusKind::Machine : FocusKind::Table,
               table.id,
               table.hitX,
               table.hitY,
               table.hitWidth,
               table.hitHeight};
}

// Centres in 64 bits, so rectangles near the 32-bit range cannot overflow.
std::int64_t CentreX(const Focus& f) { return std::int64_t{f.x} + f.width / 2; }
std::int64_t CentreY(const Focus& f) { return std::int64_t{f.y} + f.height / 2; }

// The nearest item whose centre lies in the key's direction from the current
// one; the distance across the direction counts double, so the item straight
// ahead wins over one far to the side. -1 when none lies that way.
int NearestInDirection(const std::vector<Focus>& items, const Focus& from, Key key) {
  int best = -1;
  std::int64_t bestScore = std::numeric_limits<std::int64_t>::max();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::int64_t dx = CentreX(items[i]) - CentreX(from);
    const std::int64_t dy = CentreY(items[i]) - CentreY(from);
    std::int64_t along = 0;
    std::int64_t across = 0;
    switch (key) {
      case Key::Left: along = -dx, across = dy; break;
      case Key::Right: along = dx, across = dy; break;
      case Key::Up: along = -dy, across = dx; break;
      case Key::Down: along = dy, across = dx; break;
      default: return -1;
    }
    if (along <= 0) continue;
    const std::int64_t score = along + 2 * (across < 0 ? -across : across);
    if (score < bestScore) {
      bestScore = score;
      best = static_cast<int>(i);
    }
  }
  return best;
}

int IndexOf(const std::vector<Focus>& items, const Focus& focus) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].kind == focus.kind && items[i].id == focus.id) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::vector<Focus> CZELCtrl::FocusOrder() const {
  std::vector<Focus> items;
  if (m_interaction.DialogOpen()) {
    // Seats in their order, then the buttons.
    const DialogGeometry& g = m_room.dialogGeometry;
    if (const TableDialogLayout* layout = LayoutOf(m_room, m_interaction.dialogTable)) {
      const std::int32_t seats = std::clamp<std::int32_t>(layout->seatCount, 0, kMaxDialogSeats);
      for (std::int32_t k = 0; k < seats; ++k) {
        const DialogPoint at = layout->seatHitPos[static_cast<std::size_t>(k)];
        items.push_back(Focus{FocusKind::Seat, k + 1, g.dialogX + at.x, g.dialogY + at.y, layout->seatHitSize.x,
                              layout->seatHitSize.y});
      }
    }
    if (const CGyMultiSprite* first = m_room.dialogButtons[0].get()) {
      for (std::int32_t i = 0; i < 3; ++i) {
        items.push_back(Focus{FocusKind::Button, i, g.dialogX + g.buttonX + i * g.buttonSpace, g.dialogY + g.buttonY,
                              first->GetWidth(), first->GetHeight()});
      }
    }
    // Last, so the seats and buttons keep their places.
    const auto& offer = m_interaction.seatOffer;
    if (offer.shown && !offer.watching) {
      items.push_back(Focus{FocusKind::Offer, 0, offer.x, offer.y, offer.width, offer.height});
    }
    const auto& star = m_interaction.dialogStar;
    if (star.shown) items.push_back(Focus{FocusKind::Star, 0, star.x, star.y, star.width, star.height});
    return items;
  }
  for (const RoomTable& table : m_room.tables) items.push_back(TableFocus(m_room, table));
  for (std::size_t i = 0; i < m_room.navigators.size(); ++i) {
    const RoomNavigator& navigator = m_room.navigators[i];
    // Only arrows a click can follow.
    if (!navigator.sprite || navigator.target.empty()) continue;
    items.push_back(Focus{FocusKind::Navigator, static_cast<std::int32_t>(i), navigator.x, navigator.y,
                          navigator.sprite->GetWidth(), navigator.sprite->GetHeight()});
  }
  // Reading order: top to bottom, then left to right.
  std::stable_sort(items.begin(), items.end(),
                   [](const Focus& a, const Focus& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
  return items;
}

void CZELCtrl::OnKey(Key key) {
  if (m_game == 0 || m_interaction.navLock) return;
  if (OnFinderKey(key)) return;
  UpdateSeatOffer();
  const std::vector<Focus> items = FocusOrder();
  // A focus left over from the other mode (the pointer opened or closed the
  // dialog meanwhile) counts as none.
  Focus current = m_interaction.focus;
  if (current.Active() && InDialog(current.kind) != m_interaction.DialogOpen()) current = Focus{};
  const int at = current.Active() ? IndexOf(items, current) : -1;
  const int count = static_cast<int>(items.size());

  switch (key) {
    case Key::Tab:
      if (count > 0) MoveFocus(items[static_cast<std::size_t>(at < 0 ? 0 : (at + 1) % count)]);
      break;
    case Key::ShiftTab:
      if (count > 0) MoveFocus(items[static_cast<std::size_t>(at <= 0 ? count - 1 : at - 1)]);
      break;
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down: {
      if (count == 0) break;
      if (at < 0) {
        MoveFocus(items[0]);
        break;
      }
      const int next = NearestInDirection(items, items[static_cast<std::size_t>(at)], key);
      if (next >= 0) MoveFocus(items[static_cast<std::size_t>(next)]);
      break;
    }
    case Key::Enter:
    case Key::Space:
      if (at >= 0) ActivateFocus();
      break;
    case Key::Escape:
      if (m_interaction.DialogOpen()) {
        const std::int32_t table = m_interaction.dialogTable;
        PressDialogButton(2);
        FocusTable(table);
      }
      break;
    default: {
      // A digit names a seat of the open dialog.
      const int digit = static_cast<int>(key) - static_cast<int>(Key::Digit0);
      if (!m_interaction.DialogOpen() || digit < 1) break;
      const int seat = IndexOf(items, Focus{FocusKind::Seat, digit});
      if (seat >= 0) MoveFocus(items[static_cast<std::size_t>(seat)]);
      break;
    }
  }
}

void CZELCtrl::MoveFocus(const Focus& focus) {
  // The arrow that held the focus shows its resting frame again.
  if (m_interaction.focus.kind == FocusKind::Navigator) {
    const auto i = static_cast<std::size_t>(m_interaction.focus.id);
    if (i < m_room.navigators.size()) m_room.navigators[i].hover = NavigatorHover::None;
  }
  m_interaction.focus = focus;
  m_indicator.HideIndicator();
  // The arrow's hover is set below; a label of the arrow left goes now.
  if (focus.kind != FocusKind::Navigator) (void)UpdateNavigatorLabel();

  zel::link::FocusText text;
  switch (focus.kind) {
    case FocusKind::Table:
    case FocusKind::Machine: {
      const RoomTable* table = TableById(m_room, focus.id);
      if (table == nullptr) break;
      const TableInfoLine info = ScanTableInfoLine(m_comm.GetTableInfo(std::to_string(table->id).c_str()));
      const TableDialogLayout* layout = LayoutOf(m_room, table->id);
      const int seats = layout != nullptr ? std::clamp<std::int32_t>(layout->seatCount, 0, kMaxDialogSeats) : 0;
      const int taken = layout != nullptr ? zel::render::SeatingOf(m_room.seats, table->id).taken : 0;
      text = zel::link::TableFocusText(m_room, *table, info, taken, seats);
      ShowIndicationAtFocus(*table);
      break;
    }
    case FocusKind::Navigator: {
      const auto i = static_cast<std::size_t>(focus.id);
      if (i >= m_room.navigators.size()) break;
      RoomNavigator& navigator = m_room.navigators[i];
      navigator.hover = NavigatorHover::Pointed;
      (void)UpdateNavigatorLabel();
      text = zel::link::NavigatorFocusText(zel::room::RoomNameOfScript(navigator.target));
      break;
    }
    case FocusKind::Seat: {
      const zel::render::DialogSeating seating = zel::render::SeatingOf(m_room.seats, m_interaction.dialogTable);
      const auto k = static_cast<std::size_t>(focus.id - 1);
      const bool taken = k < seating.occupancy.size() && seating.occupancy[k] >= 0;
      std::string tableName;
      if (const RoomTable* table = TableById(m_room, m_interaction.dialogTable)) {
        tableName = zel::link::TableFocusText(m_room, *table, TableInfoLine{}, 0, 0).name;
      }
      text = zel::link::SeatFocusText(focus.id, taken ? &seating.names[k] : nullptr, tableName);
      break;
    }
    case FocusKind::Button: text = zel::link::ButtonFocusText(focus.id); break;
    case FocusKind::Offer: text.name = m_interaction.seatOffer.text; break;
    case FocusKind::Star:
      text.name = zel::text::MessageText(m_interaction.dialogStar.on ? kMsgStarOn : kMsgStarOff);
      break;
    case FocusKind::None: break;
  }
  m_focusName = text.name;
  m_focusDescription = text.description;
  RequestHostRepaint();
  FireFocusChanged(m_focusName.c_str(), m_focusDescription.c_str(), focus.x, focus.y, focus.width, focus.height);
}

void CZELCtrl::ShowIndicationAtFocus(const RoomTable& table) {
  if (!(m_lobbyActive && m_windowActive && m_indicator.Exists())) return;
  const TableInfoLine info = ScanTableInfoLine(m_comm.GetTableInfo(std::to_string(table.id).c_str()));
  const std::string text = zel::link::IndicationText(m_room, table, info);
  // Placed as if the pointer stood in the middle of the table.
  const zel::win::Point corner = m_window ? m_window->ScreenPosition() : zel::win::Point{};
  const zel::win::Point at{corner.x + table.hitX + table.hitWidth / 2, corner.y + table.hitY + table.hitHeight / 2};
  m_indicator.ShowIndicatorAt(text, m_window.get(), at);
}

void CZELCtrl::ActivateFocus() {
  const Focus focus = m_interaction.focus;
  switch (focus.kind) {
    case FocusKind::Table:
    case FocusKind::Machine: {
      const RoomTable* table = TableById(m_room, focus.id);
      if (table == nullptr) break;
      m_indicator.HideIndicator();
      ActivateTable(*table);
      // The dialog it opened takes the focus on its first item.
      if (m_interaction.DialogOpen()) FocusFirstItem();
      break;
    }
    case FocusKind::Navigator: {
      const auto i = static_cast<std::size_t>(focus.id);
      if (i >= m_room.navigators.size()) break;
      m_indicator.HideIndicator();
      FollowNavigatorTo(m_room.navigators[i].target);
      AnnounceRoomEntered();
      break;
    }
    case FocusKind::Seat: LaunchGame(m_interaction.dialogTable, focus.id); break;
    case FocusKind::Button: {
      const std::int32_t table = m_interaction.dialogTable;
      // As under the pointer: the watch button does nothing at an empty table.
      if (focus.id == 1 && zel::render::SeatingOf(m_room.seats, table).taken == 0) break;
      PressDialogButton(focus.id);
      if (focus.id == 2) FocusTable(table);
      break;
    }
    case FocusKind::Offer:
      if (WatchForSeat(m_interaction.dialogTable)) FocusFirstItem();
      break;
    case FocusKind::Star:
      (void)SetFavourite(m_interaction.dialogTable, !m_interaction.dialogStar.on);
      UpdateDialogStar();
      MoveFocus(focus);  // says what the star is now
      break;
    case FocusKind::None: break;
  }
}

void CZELCtrl::FocusTable(std::int32_t tableId) {
  if (m_interaction.DialogOpen()) return;
  if (const RoomTable* table = TableById(m_room, tableId)) MoveFocus(TableFocus(m_room, *table));
}

void CZELCtrl::FocusFirstItem() {
  const std::vector<Focus> items = FocusOrder();
  if (!items.empty()) MoveFocus(items.front());
}

// No item holds the focus in the new room, so the first Tab reaches its first
// item; the announcement covers the whole lobby and names the room.
void CZELCtrl::AnnounceRoomEntered() {
  m_interaction.focus = Focus{};
  const zel::link::FocusText text = zel::link::RoomEnteredText(zel::room::RoomNameOfScript(m_roomScript));
  m_focusName = text.name;
  m_focusDescription = text.description;
  RequestHostRepaint();
  FireFocusChanged(m_focusName.c_str(), m_focusDescription.c_str(), 0, 0, kLobbyWidth, kLobbyHeight);
}

void CZELCtrl::DropKeyboardFocus() {
  if (m_interaction.focus.kind == FocusKind::Navigator) {
    const auto i = static_cast<std::size_t>(m_interaction.focus.id);
    if (i < m_room.navigators.size()) m_room.navigators[i].hover = NavigatorHover::None;
  }
  m_interaction.focus = Focus{};
  (void)UpdateNavigatorLabel();
  RequestHostRepaint();
}

}  // namespace zel
