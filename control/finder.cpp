// The table finder over the floor (F3, or the host's call): it reads every
// room the arrows reach, registers their tables with the component while it
// is open (and the room's own again when it closes), lists them filtered and
// sorted, and a chosen row goes to that room and opens that table's dialog.
// Each row the keyboard reaches is announced as a focus change.
#include <algorithm>
#include <cctype>
#include <string>

#include "control/zel_ctrl.h"
#include "link/focus_text.h"
#include "platform/text/messages.h"
#include "platform/text/safe_format.h"
#include "render/finder_draw.h"
#include "room/lobby_texts.h"

namespace zel {

namespace {

constexpr unsigned kMsgFinderTitle = 900;
constexpr unsigned kMsgFinderFilter = 901;
constexpr unsigned kMsgFinderEveryKind = 902;
constexpr unsigned kMsgFinderStakes = 903;
constexpr unsigned kMsgFinderNoMatch = 904;
constexpr unsigned kMsgFinderRowName = 905;
constexpr unsigned kMsgFinderStakeRange = 906;
constexpr unsigned kMsgFinderSeats = 907;
constexpr unsigned kMsgFinderButton = 908;
constexpr unsigned kMsgFinderFavouritesOnly = 909;
constexpr unsigned kMsgFavouriteOn = 910;
constexpr unsigned kMsgFavouriteOff = 911;
constexpr unsigned kMsgFinderMachineFree = 914;
constexpr unsigned kMsgFinderKeys = 915;

using zel::text::MessageText;
using zel::text::SafeFormat;

// Compares names without regard to case; different lengths never match. The casts matter because
// tolower is undefined for negative char values.
bool SameScript(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

std::string FilterText(const zel::control::FinderFilter& filter) {
  std::string what = filter.kind.empty() ? MessageText(kMsgFinderEveryKind) : filter.kind;
  if (filter.favouritesOnly) what += ", " + MessageText(kMsgFinderFavouritesOnly);
  // Zero and the largest 32-bit value stand for no limit; the range is mentioned as soon as either
  // bound differs from these.
  if (filter.minStake > 0 || filter.maxStake < std::numeric_limits<std::int32_t>::max()) {
    what += ", " + SafeFormat(MessageText(kMsgFinderStakeRange), zel::room::FormatAmount(filter.minStake),
                              zel::room::FormatAmount(filter.maxStake));
  }
  return SafeFormat(MessageText(kMsgFinderFilter), what);
}

}  // namespace

// The position takes two lookups: the "FinderButton" constant holds the name of a vect2 entry, and
// that entry holds the point. The button is cleared first, so a room without the constant does not
// keep the previous room's button.
void CZELCtrl::PlaceFinderButton() {
  zel::render::FinderButton& button = m_interaction.finderButton;
  button = {};
  const CScriptEntry& entry = m_room.script.Find("const", "FinderButton");
  const std::string at(entry.GetString("").text());
  if (at.empty()) return;
  const Vect2 position = m_room.script.Find("vect2", at.c_str()).GetVect2();
  button = {true,
            position.x,
            position.y,
            zel::render::kFinderButtonWidth,
            zel::render::kFinderButtonHeight,
            MessageText(kMsgFinderButton)};
}

const std::string& CZELCtrl::CurrentRoomScript() const {
  // Static because the function returns a reference, which must outlive the call. An empty
  // m_roomScript means the first room.
  static const std::string first = kFirstRoomScript;
  return m_roomScript.empty() ? first : m_roomScript;
}

// Returns false when no game is set or the finder is already open. The order counts: Collect
// gathers the tables, their registration text goes to the component, and only then does Refresh
// read from it.
bool CZELCtrl::OpenFinder() {
  if (m_game == 0 || m_interaction.finder.open) return false;
  if (m_interaction.DialogOpen()) PressDialogButton(2);
  m_indicator.HideIndicator();
  DropKeyboardFocus();
  m_finder.Collect(CurrentRoomScript());
  const std::string registration = m_finder.RegistrationText();
  if (!registration.empty()) m_comm.RegisterTables(registration.c_str());
  m_finder.Refresh(m_comm);
  m_interaction.finder.open = true;
  m_interaction.finder.selected = 0;
  // Zero asks for no particular table, so the selection starts at the first row.
  RebuildFinderView(0);
  AnnounceFinderRow();
  return true;
}

void CZELCtrl::CloseFinder() {
  if (!m_interaction.finder.open) return;
  // Clears the rows and the selection along with the open flag, so references to rows are dead
  // after this. m_finder is not touched here.
  m_interaction.finder = {};
  // The room's own tables again, as it registered them on entering.
  const std::string registration = zel::room::RegistrationText(m_room);
  if (!registration.empty()) m_comm.RegisterTables(registration.c_str());
  RequestHostRepaint();
}

// May be called while the finder is closed; the filter is then only stored, with nothing rebuilt
// or announced.
void CZELCtrl::SetFinderFilter(zel::control::FinderFilter filter) {
  m_finder.SetFilter(std::move(filter));
  if (!m_interaction.finder.open) return;
  RebuildFinderView(0);
  AnnounceFinderRow();
}

// Left and Right step the kind filter through the kinds of the tables read;
// the new filter is said first, then the row that is now selected.
void CZELCtrl::StepFinderKind(int step) {
  zel::control::FinderFilter filter = m_finder.filter();
  filter.kind = m_finder.NextKind(filter.kind, step);
  m_finder.SetFilter(std::move(filter));
  RebuildFinderView(0);
  const zel::render::FinderView& view = m_interaction.finder;
  const auto at = static_cast<std::size_t>(view.selected);
  // With no matching rows, the no-match text takes the place of the first row.
  const std::string first = at < view.rows.size()
                                ? SafeFormat(MessageText(kMsgFinderRowName), view.rows[at].game, view.rows[at].room)
                                : view.empty;
  // Filter and row go out as the name and description of one event, which is why AnnounceFinderRow
  // is not called as well. The area is the whole finder, not the row.
  FireFocusChanged(view.filter.c_str(), first.c_str(), zel::render::kFinderLeft, zel::render::kFinderTop,
                   zel::render::kFinderWidth, zel::render::kFinderHeight);
}

// Rebuilds all texts and rows from m_finder and selects keepTable's row, or the first one if that
// table is no longer listed. It announces nothing; callers do that when the change came from the
// user.
void CZELCtrl::RebuildFinderView(std::int32_t keepTable) {
  // The marks are renewed before Rows is asked, so the list is built from the current favourites.
  m_finder.MarkFavourites([this](std::int32_t id) { return m_favourites.Contains(id); });
  zel::render::FinderView& view = m_interaction.finder;
  view.title = MessageText(kMsgFinderTitle);
  view.filter = FilterText(m_finder.filter());
  view.empty = MessageText(kMsgFinderNoMatch);
  view.keys = MessageText(kMsgFinderKeys);
  view.rows.clear();
  std::int32_t selected = 0;
  for (const zel::control::FinderTable* table : m_finder.Rows()) {
    // The size before the row is added is that row's index: for the third row it is 2.
    if (table->tableId == keepTable) selected = static_cast<std::int32_t>(view.rows.size());
    // Stakes the component has not given stay blank rather than read "$0.00".
    const bool known = table->minBet != 0 || table->maxBet != 0;
    view.rows.push_back({table->tableId, table->name, table->roomName,
                         known ? SafeFormat(MessageText(kMsgFinderStakes), zel::room::FormatAmount(table->minBet),
                                            zel::room::FormatAmount(table->maxBet))
                               : std::string(),
                         table->machine ? MessageText(kMsgFinderMachineFree)
                                        : SafeFormat(MessageText(kMsgFinderSeats), table->taken, table->seats),
                         table->favourite});
  }
  view.selected = selected;
  RequestHostRepaint();
}

// Runs when the component reports changed tables. The selection is remembered by table id, not
// index, because new data can reorder or drop rows. The row is not announced again, so updates do
// not interrupt the user.
void CZELCtrl::RefreshFinder() {
  if (!m_interaction.finder.open) return;
  const auto& rows = m_interaction.finder.rows;
  const auto at = static_cast<std::size_t>(m_interaction.finder.selected);
  const std::int32_t keep = at < rows.size() ? rows[at].tableId : 0;
  m_finder.Refresh(m_comm);
  RebuildFinderView(keep);
}

void CZELCtrl::AnnounceFinderRow() {
  const zel::render::FinderView& view = m_interaction.finder;
  const auto at = static_cast<std::size_t>(view.selected);
  // An empty list still gets an announcement: the no-match text as name and the filter as
  // description.
  if (at >= view.rows.size()) {
    FireFocusChanged(view.empty.c_str(), view.filter.c_str(), zel::render::kFinderLeft, zel::render::kFinderTop,
                     zel::render::kFinderWidth, zel::render::kFinderHeight);
    return;
  }
  const zel::render::FinderRow& row = view.rows[at];
  const std::string name = SafeFormat(MessageText(kMsgFinderRowName), row.game, row.room);
  const std::string description = row.stakes.empty() ? row.seats : row.seats + ", " + row.stakes;
  const GyRect area = zel::render::FinderRowArea(view, view.selected);
  // The row area holds edges while the event wants a size: left 10 and right 110 give a width of
  // 100.
  FireFocusChanged(name.c_str(), description.c_str(), area.left, area.top, area.right - area.left,
                   area.bottom - area.top);
}

// Returns whether the key was used up. While the finder is closed only FindTable is taken, even if
// opening is refused; while it is open every key is taken, so none reaches the room behind it.
bool CZELCtrl::OnFinderKey(zel::win::Key key) {
  using zel::win::Key;
  zel::render::FinderView& view = m_interaction.finder;
  if (!view.open) {
    if (key != Key::FindTable) return false;
    (void)OpenFinder();
    return true;
  }
  const auto count = static_cast<std::int32_t>(view.rows.size());
  switch (key) {
    case Key::Down:
    case Key::Tab:
    case Key::Up:
    case Key::ShiftTab: {
      if (count == 0) break;
      // Going back adds count - 1 instead of subtracting 1, because % of a negative number is
      // negative. With 5 rows, Up from row 0 gives (0 + 4) % 5 = 4, and Down from row 4 gives 0.
      // The check above keeps count from being a zero divisor.
      const int step = key == Key::Down || key == Key::Tab ? 1 : count - 1;
      view.selected = (view.selected + step) % count;
      RequestHostRepaint();
      AnnounceFinderRow();
      break;
    }
    case Key::Left:
    case Key::Right: StepFinderKind(key == Key::Right ? 1 : -1); break;
    case Key::Enter: (void)ChooseFinderRow(view.selected, true); break;
    case Key::Space:
      // Space stars the row's table, or takes its star away.
      if (static_cast<std::size_t>(view.selected) < view.rows.size()) {
        // This reference dies inside SetFavourite, which rebuilds the rows; only its copied
        // arguments may be relied on after that, so row must not be read after the call.
        const zel::render::FinderRow& row = view.rows[static_cast<std::size_t>(view.selected)];
        (void)SetFavourite(row.tableId, !row.favourite);
      }
      break;
    case Key::Escape:
    case Key::FindTable: CloseFinder(); break;
    default: break;
  }
  return true;
}

bool CZELCtrl::IsFavourite(std::int32_t tableId) { return m_favourites.Contains(tableId); }

// Returns false, without a word to the user, when the store changed nothing or is full.
bool CZELCtrl::SetFavourite(std::int32_t tableId, bool favourite) {
  if (!m_favourites.Set(tableId, favourite)) return false;
  if (m_interaction.finder.open) {
    // Keeps the selection on this table. If a favourites-only filter drops it after its star is
    // removed, the selection falls back to the first row.
    RebuildFinderView(tableId);
    const std::string said = SafeFormat(MessageText(favourite ? kMsgFavouriteOn : kMsgFavouriteOff), tableId);
    FireFocusChanged(said.c_str(), "", zel::render::kFinderLeft, zel::render::kFinderTop, zel::render::kFinderWidth,
                     zel::render::kFinderHeight);
  }
  return true;
}

// While the finder is open every release is used up, even outside the rows, so the room does not
// react to it. While closed, the button works only if no dialog is open.
bool CZELCtrl::OnFinderPointerUp(int x, int y) {
  if (!m_interaction.finder.open) {
    if (m_interaction.DialogOpen() || !m_interaction.finderButton.Hit(x, y)) return false;
    (void)OpenFinder();
    return true;
  }
  const int row = zel::render::FinderRowAt(m_interaction.finder, x, y);
  if (row >= 0) (void)ChooseFinderRow(row, false);
  return true;
}

// Closes the finder, moves to the table's room if needed and opens the table there. A false result
// can come after the finder has closed and the room has changed, if that room does not hold the
// table.
bool CZELCtrl::ChooseFinderRow(std::int32_t index, bool byKeyboard) {
  const zel::render::FinderView& view = m_interaction.finder;
  if (!view.open || index < 0 || static_cast<std::size_t>(index) >= view.rows.size()) return false;
  const std::int32_t tableId = view.rows[static_cast<std::size_t>(index)].tableId;
  const auto table = std::find_if(m_finder.tables().begin(), m_finder.tables().end(),
                                  [tableId](const zel::control::FinderTable& t) { return t.tableId == tableId; });
  if (table == m_finder.tables().end()) return false;
  // Copied, like the id above, so that neither depends on the finder's data once it closes and the
  // room changes.
  const std::string script = table->roomScript;
  CloseFinder();
  if (!SameScript(script, CurrentRoomScript())) FollowNavigatorTo(script);
  // Searched only after the move, when m_room holds the tables of the room that was entered.
  const auto inRoom = std::find_if(m_room.tables.begin(), m_room.tables.end(),
                                   [tableId](const RoomTable& t) { return t.id == tableId; });
  if (inRoom == m_room.tables.end()) return false;
  ActivateTable(*inRoom);
  // Only a keyboard choice moves the focus into the dialog; a pointer choice leaves it alone.
  if (byKeyboard && m_interaction.DialogOpen()) FocusFirstItem();
  return true;
}

}  // namespace zel
