// Pointer handling: hover over navigators, tables and dialog buttons, presses
// and releases that open the dialog, follow an arrow or launch a game (what a
// click activates, the keys activate too: control/keyboard_focus.cpp). The
// pointer never draws: it asks the host for a repaint.
#include <cstdint>
#include <string>
#include <utility>

#include "control/zel_ctrl.h"
#include "link/indication_text.h"
#include "link/table_info_line.h"
#include "room/room_rules.h"

namespace zel {

namespace {

using zel::render::ButtonState;
using zel::render::DialogState;

// Edges are compared in 64 bits, so positions and sizes near the 32-bit range cannot overflow.
bool InClosed(std::int64_t value, std::int64_t low, std::int64_t extent) {
  return low <= value && value <= low + extent;
}

bool NavigatorHit(const RoomNavigator& navigator, int x, int y) {
  if (!navigator.sprite || navigator.target.empty()) return false;
  return InClosed(x, navigator.x, navigator.sprite->GetWidth()) &&
         InClosed(y, navigator.y, navigator.sprite->GetHeight());
}

bool TableHit(const RoomTable& table, int x, int y) {
  return InClosed(x, table.hitX, table.hitWidth) && InClosed(y, table.hitY, table.hitHeight);
}

void SetCursor(zel::win::Cursor cursor) {
  if (zel::win::WindowServices* services = zel::win::Services()) services->SetCursor(cursor);
}

// Dialog button 0, 1 or 2 under the point, or -1. All three have the size of
// button 0; without its picture no button can be hit.
std::int32_t DialogButtonHit(const Room& room, int x, int y) {
  const CGyMultiSprite* first = room.dialogButtons[0].get();
  if (first == nullptr) return -1;
  const DialogGeometry& g = room.dialogGeometry;
  const std::int64_t localX = std::int64_t{x} - g.dialogX;
  const std::int64_t localY = std::int64_t{y} - g.dialogY;
  for (std::int32_t i = 0; i < 3; ++i) {
    const std::int64_t left = g.buttonX + std::int64_t{i} * g.buttonSpace;
    if (InClosed(localX, left, first->GetWidth()) && InClosed(localY, g.buttonY, first->GetHeight())) return i;
  }
  return -1;
}

bool CoveredByALayout(const Room& room, std::int32_t tableId) {
  for (const TableDialogLayout& layout : room.dialogLayouts) {
    if (layout.Covers(tableId)) return true;
  }
  return false;
}

}  // namespace

void CZELCtrl::OnPointerMove(int x, int y) {
  // The finder's panel covers the floor: nothing under it answers.
  if (m_game == 0 || m_interaction.navLock || m_interaction.finder.open) return;
  // The pointer takes over from the keys.
  if (m_interaction.focus.Active()) DropKeyboardFocus();
  SetCursor(zel::win::Cursor::Arrow);
  if (!m_interaction.DialogOpen()) {
    for (RoomNavigator& navigator : m_room.navigators) navigator.hover = NavigatorHover::None;
    for (RoomNavigator& navigator : m_room.navigators) {
      if (!NavigatorHit(navigator, x, y)) continue;
      // An indication already shown stays until a move that hits nothing.
      navigator.hover = NavigatorHover::Pointed;
      (void)UpdateNavigatorLabel();
      RequestHostRepaint();
      return;
    }
    if (UpdateNavigatorLabel()) RequestHostRepaint();
    for (const RoomTable& table : m_room.tables) {
      if (!TableHit(table, x, y)) continue;
      ShowTableIndication(table);
      return;
    }
  }
  m_indicator.HideIndicator();
  if (m_interaction.DialogOpen()) {
    const std::int32_t hit = DialogButtonHit(m_room, x, y);
    if (hit != m_interaction.hoverIndex) {
      m_interaction.button = ButtonState::Hovered;
      m_interaction.hoverIndex = hit;
      RequestHostRepaint();
    }
  }
}

void CZELCtrl::ShowTableIndication(const RoomTable& table) {
  const TableInfoLine info = ScanTableInfoLine(m_comm.GetTableInfo(std::to_string(table.id).c_str()));
  const std::string text = zel::link::IndicationText(m_room, table, info);
  if (m_lobbyActive && m_windowActive && m_indicator.Exists()) m_indicator.ShowIndicator(text, m_window.get());
}

void CZELCtrl::OnPointerDown(int x, int y) {
  if (m_game == 0 || m_interaction.navLock || m_interaction.finder.open) return;
  m_indicator.HideIndicator();
  if (m_interaction.DialogOpen()) {
    const std::int32_t hit = DialogButtonHit(m_room, x, y);
    if (hit < 0) return;
    m_interaction.hoverIndex = hit;
    m_interaction.button = ButtonState::Pressed;
    RequestHostRepaint();
    return;
  }
  for (RoomNavigator& navigator : m_room.navigators) navigator.hover = NavigatorHover::None;
  for (RoomNavigator& navigator : m_room.navigators) {
    if (!NavigatorHit(navigator, x, y)) continue;
    navigator.hover = NavigatorHover::Pressed;
    RequestHostRepaint();
    return;
  }
}

void CZELCtrl::OnPointerUp(int x, int y) {
  if (m_game == 0 || m_interaction.navLock || OnFinderPointerUp(x, y)) return;
  m_indicator.HideIndicator();
  if (m_interaction.DialogOpen()) {
    PointerUpInDialog(x, y);
    return;
  }
  if (FollowNavigator(x, y)) return;
  for (const RoomTable& table : m_room.tables) {
    if (!TableHit(table, x, y)) continue;
    ActivateTable(table);
    return;
  }
}

void CZELCtrl::ActivateTable(const RoomTable& table) {
  if (!CoveredByALayout(m_room, table.id)) {
    // Copied: the launch may run host code that changes the room.
    const std::int32_t id = table.id;
    const std::int32_t subtype = table.subtype;
    LaunchGame(id, subtype);
  } else {
    m_interaction.dialog = DialogState::Open;
    m_interaction.hoverIndex = -1;
    m_interaction.dialogTable = table.id;
    RequestHostRepaint();
  }
}

void CZELCtrl::PressDialogButton(std::int32_t index) {
  const std::int32_t table = m_interaction.dialogTable;
  switch (index) {
    case 0: {
      // Play alone: the same table number in the game's first alternative.
      const RoomGame* game = zel::room::GameOfTable(m_room.games, table);
      if (game != nullptr && !game->numbers.empty()) {
        const std::int64_t id = std::int64_t{game->numbers[0]} * 1000 + table % 1000;
        LaunchGame(static_cast<std::int32_t>(id), 0);
      }
      break;
    }
    case 1: LaunchGame(table, 0); break;
    case 2:
      m_interaction.dialog = DialogState::Closed;
      RequestHostRepaint();
      break;
    default: break;
  }
}

void CZELCtrl::PointerUpInDialog(int x, int y) {
  const std::int32_t table = m_interaction.dialogTable;
  UpdateSeatOffer();
  if (m_interaction.dialogStar.Hit(x, y)) {
    (void)SetFavourite(table, !m_interaction.dialogStar.on);
    UpdateDialogStar();
    RequestHostRepaint();
    return;
  }
  if (m_interaction.seatOffer.Hit(x, y)) {
    (void)WatchForSeat(table);
    return;
  }
  if (m_interaction.hoverIndex >= 0 && m_interaction.button == ButtonState::Pressed) {
    PressDialogButton(m_interaction.hoverIndex);
    return;
  }
  // Indexed, not iterated: a launch runs host code that may replace the room.
  for (std::size_t i = 0; i < m_room.dialogLayouts.size(); ++i) {
    const TableDialogLayout& layout = m_room.dialogLayouts[i];
    if (!layout.Covers(table)) continue;
    const std::int32_t seat = layout.HitSeat(m_room.dialogGeometry, x, y);
    if (seat >= 0) LaunchGame(table, seat);
  }
}

bool CZELCtrl::FollowNavigator(int x, int y) {
  for (const RoomNavigator& navigator : m_room.navigators) {
    if (!NavigatorHit(navigator, x, y)) continue;
    FollowNavigatorTo(navigator.target);
    return true;
  }
  return false;
}

void CZELCtrl::FollowNavigatorTo(std::string target) {
  SetCursor(zel::win::Cursor::Wait);
  // The target is a copy: loading the room replaces the navigators.
  m_roomScript = std::move(target);
  LoadRoom(m_roomScript.c_str());
  m_interaction.navLock = true;
  if (m_window) m_window->SetTimer(kTimerNavLock, 300);
  RequestHostRepaint();
  SetCursor(zel::win::Cursor::Arrow);
}

}  // namespace zel
