/*
 * Turns pointer moves, presses and releases into hover and pressed pictures, the text popup, room
 * changes and game launches. m_dialogState decides what the pointer tests: navigators and then
 * tables while it is 0, dialog buttons and seats while it is 1. A press only marks a button or
 * navigator, and the release does the work. All three handlers return at once without a game or
 * while m_navLock is set, and they share the hit tests, so a hover and a click agree on the area.
 */
#include <cstdint>
#include <string>

#include "control/zel_ctrl.h"
#include "link/table_info_line.h"
#include "platform/gy/gy.h"
#include "platform/text/messages.h"
#include "platform/text/safe_format.h"
#include "render/game_slots.h"

namespace {

// Edges are compared in 64 bits, so positions and sizes near the 32-bit range cannot overflow.
bool InClosed(std::int64_t value, std::int64_t low, std::int64_t extent) { return low <= value && value <= low + extent; }
// Leaves out the far edge: a seat at 50 with extent 10 takes 50 to 59, where InClosed would also
// take 60.
bool InHalfOpen(std::int64_t value, std::int64_t low, std::int64_t extent) { return low <= value && value < low + extent; }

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

}  // namespace

// Gives the seat number from 1 up, or -1. Where seat areas overlap, the lower seat number wins.
std::int32_t TableDialogLayout::HitSeat(std::int32_t x, std::int32_t y) const {
  const DialogGeometry& g = g_dialogGeometry;
  const std::int32_t count = seatCount < 0 ? 0 : (seatCount > kMaxDialogSeats ? kMaxDialogSeats : seatCount);
  for (std::int32_t i = 0; i < count; ++i) {
    const DialogPoint& at = seatHitPos[static_cast<std::size_t>(i)];
    if (InHalfOpen(x, std::int64_t{g.dialogX} + at.x, seatHitSize.x) &&
        InHalfOpen(y, std::int64_t{g.dialogY} + at.y, seatHitSize.y)) {
      return i + 1;
    }
  }
  return -1;
}

namespace {

// Dialog button 0, 1 or 2 under the point, or -1. All three have the size of
// button 0; without its picture no button can be hit.
std::int32_t DialogButtonHit(const std::array<std::unique_ptr<CGyMultiSprite>, 3>& buttons, int x, int y) {
  const CGyMultiSprite* first = buttons[0].get();
  if (first == nullptr) return -1;
  const DialogGeometry& g = g_dialogGeometry;
  const std::int64_t localX = std::int64_t{x} - g.dialogX;
  const std::int64_t localY = std::int64_t{y} - g.dialogY;
  for (std::int32_t i = 0; i < 3; ++i) {
    const std::int64_t left = g.buttonX + std::int64_t{i} * g.buttonSpace;
    if (InClosed(localX, left, first->GetWidth()) && InClosed(localY, g.buttonY, first->GetHeight())) return i;
  }
  return -1;
}

}  // namespace

void CZELCtrl::OnPointerMove(int x, int y) {
  if (m_game == 0 || m_navLock != 0) return;
  SetCursor(zel::win::Cursor::Arrow);
  if (m_dialogState == 0) {
    for (RoomNavigator& navigator : m_navigators) navigator.hover = 0;
    for (RoomNavigator& navigator : m_navigators) {
      if (!NavigatorHit(navigator, x, y)) continue;
      // An indication already shown stays until a move that hits nothing.
      navigator.hover = 1;
      RequestHostRepaint();
      return;
    }
    for (const RoomTable& table : m_tables) {
      if (!TableHit(table, x, y)) continue;
      const TableInfoLine info = ScanTableInfoLine(m_comm.GetTableInfo(std::to_string(table.id).c_str()));
      std::string name = table.label;
      std::string text;
      const std::int32_t defaultName = zel::lobby::DefaultGameNameOfTable(table.id);
      if (name.empty() && defaultName >= 0) name = zel::text::MessageText(defaultName);
      // The amounts are shown only if the line received is for this very table; otherwise the
      // popup has just the name.
      if (info.id == table.id) {
        const RoomGame* game = zel::lobby::GameOfTable(m_games, table.id);
        const bool machine = game != nullptr && game->kind == GameKindMachine;
        const std::string kind = zel::text::MessageText(static_cast<int>(machine ? kMsgKindMachine : kMsgKindMultiplayer));
        text = zel::text::SafeFormat(zel::text::MessageText(static_cast<int>(kMsgTableInfo)), name, kind,
                                     table.id % 1000, FormatAmount(info.first), FormatAmount(info.second));
      } else {
        text = name;
      }
      if (m_lobbyActive != 0 && m_windowActive != 0 && m_indicator.Exists()) ShowIndicator(text);
      return;
    }
  }
  HideIndicator();
  if (m_dialogState == 1) {
    const std::int32_t hit = DialogButtonHit(m_dialogButtons, x, y);
    // Nothing changes while the pointer stays on the same button, so a pressed one stays pressed.
    // Leaving it sets the state to 2, and coming back does not make it 1 again, so a release then
    // does not fire the button.
    if (hit != m_hoverIndex) {
      m_buttonState = 2;
      m_hoverIndex = hit;
      RequestHostRepaint();
    }
  }
}

void CZELCtrl::OnPointerDown(int x, int y) {
  if (m_game == 0 || m_navLock != 0) return;
  HideIndicator();
  if (m_dialogState == 1) {
    const std::int32_t hit = DialogButtonHit(m_dialogButtons, x, y);
    if (hit < 0) return;
    m_hoverIndex = hit;
    m_buttonState = 1;
    RequestHostRepaint();
    return;
  }
  if (m_dialogState == 0) {
    for (RoomNavigator& navigator : m_navigators) navigator.hover = 0;
    for (RoomNavigator& navigator : m_navigators) {
      if (!NavigatorHit(navigator, x, y)) continue;
      navigator.hover = 2;
      RequestHostRepaint();
      return;
    }
  }
}

void CZELCtrl::OnPointerUp(int x, int y) {
  if (m_game == 0 || m_navLock != 0) return;
  HideIndicator();
  if (m_dialogState == 1) {
    // The release point is not tested again for buttons. This relies on OnPointerMove having
    // dropped the pressed state when the pointer left.
    if (m_hoverIndex >= 0 && m_buttonState == 1) {
      switch (m_hoverIndex) {
        case 0: {
          // Play alone: the same table number in the game's first alternative.
          const RoomGame* game = zel::lobby::GameOfTable(m_games, m_dialogTable);
          if (game != nullptr && !game->numbers.empty()) {
            // Table 12034 with a first alternative of 15 becomes 15 * 1000 + 34 = 15034.
            const std::int64_t id = std::int64_t{game->numbers[0]} * 1000 + m_dialogTable % 1000;
            LaunchGame(static_cast<std::int32_t>(id), 0);
          }
          break;
        }
        case 1:
          LaunchGame(m_dialogTable, 0);
          break;
        case 2:
          m_dialogState = 0;
          RequestHostRepaint();
          break;
        default:
          break;
      }
      return;
    }
    const std::int32_t table = m_dialogTable;
    const std::int32_t count = m_dialogTableCount < 0 ? 0
                               : m_dialogTableCount > kMaxDialogLayouts ? kMaxDialogLayouts
                                                                        : m_dialogTableCount;
    for (std::int32_t i = 0; i < count; ++i) {
      const TableDialogLayout& layout = m_dialogTables[static_cast<std::size_t>(i)];
      if (!layout.Covers(table)) continue;
      const std::int32_t seat = layout.HitSeat(x, y);
      if (seat >= 0) LaunchGame(table, seat);
    }
    return;
  }
  if (m_dialogState != 0) return;

  // Navigators come before tables here as in OnPointerMove, so one lying over a table takes the
  // click.
  for (const RoomNavigator& navigator : m_navigators) {
    if (!NavigatorHit(navigator, x, y)) continue;
    SetCursor(zel::win::Cursor::Wait);
    // The target is copied first: loading the room replaces the navigators.
    m_roomScript = navigator.target;
    // After this call `navigator` may refer to a replaced element, so nothing below uses it and
    // the loop is left by return.
    LoadRoom(m_roomScript.c_str());
    // For 300 ms the pointer handlers do nothing, so a quick second click cannot act on whatever
    // the new room has at the same place.
    m_navLock = 1;
    if (m_window) m_window->SetTimer(kTimerNavLock, 300);
    RequestHostRepaint();
    SetCursor(zel::win::Cursor::Arrow);
    return;
  }
  for (const RoomTable& table : m_tables) {
    if (!TableHit(table, x, y)) continue;
    const std::int32_t count = m_dialogTableCount < 0 ? 0
                               : m_dialogTableCount > kMaxDialogLayouts ? kMaxDialogLayouts
                                                                        : m_dialogTableCount;
    bool covered = false;
    for (std::int32_t i = 0; i < count && !covered; ++i) covered = m_dialogTables[static_cast<std::size_t>(i)].Covers(table.id);
    // A table without a dialog layout starts at once; one with a layout only opens the dialog.
    if (!covered) {
      // Copied: the launch may run host code that changes the room.
      const std::int32_t id = table.id;
      const std::int32_t subtype = table.subtype;
      LaunchGame(id, subtype);
    } else {
      m_dialogState = 1;
      // m_buttonState may still be 1 from an earlier use of the dialog, for it is not reset here.
      // Index -1 keeps the next release from firing a button.
      m_hoverIndex = -1;
      m_dialogTable = table.id;
      RequestHostRepaint();
    }
    return;
  }
}

void CZELCtrl::ShowIndicator(const std::string& text) {
  zel::win::Window* popup = m_indicator.Window();
  if (popup == nullptr) return;
  if (m_indicator.card != nullptr) m_indicator.card->AddWindow(popup);
  popup->KillTimer(kTimerIndicator);
  popup->SetText(text);

  // Measured in the popup's own font, all lines.
  GyBitmap scratch(1, 1);
  // DT_CALCRECT only measures and draws nothing, so a bitmap of one pixel is enough.
  GyDC dc(&scratch);
  dc.SelectFont(GyFont::AnsiVarFont());
  GyRect extent{0, 0, 0, 0};
  dc.DrawText(text, extent, DT_LEFT | DT_TOP | DT_CALCRECT);
  const int w = extent.Width();
  const int h = extent.Height();

  zel::win::Point pointer;
  if (zel::win::WindowServices* services = zel::win::Services()) pointer = services->PointerScreenPosition();
  const zel::win::Point corner = m_window ? m_window->ScreenPosition() : zel::win::Point{};
  // Next to the pointer, but never past the control's right or bottom edge.
  int x = pointer.x;
  // With w 100 and the pointer 700 from the control's left edge, 700 + 100 + 10 passes 800, so x
  // becomes 690 from that edge and the popup, 110 wide, ends at 800.
  if (pointer.x - corner.x + w + 10 >= 800) x = corner.x + 790 - w;
  int y = pointer.y;
  // Likewise with h 20 and the pointer at 420: y becomes 415, and with the 20 added below and a
  // height of 30 the popup ends at 465.
  if (pointer.y - corner.y + h + 30 >= 465) y = corner.y + 435 - h;
  popup->MoveSize(x, y + 20, w + 10, h + 10);
  popup->Invalidate();
  // Each call stops and restarts the timer, so its 250 ms count from the last move over a table.
  popup->SetTimer(kTimerIndicator, 250);
}
