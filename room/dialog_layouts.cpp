// Step 16 of the room load: the table dialog's geometry, its layouts by
// table range and its pictures.
#include <algorithm>
#include <cstdint>

#include "control/zel_ctrl.h"
#include "room/room_reading.h"

namespace {

using zel::room::ConstItems;
using zel::room::Item;
using zel::room::ParseDecimal;

// Point k of the list goes to element k; points beyond the layout's seats are
// ignored. True when the list held more than fit.
bool FillPoints(const CScript& script, const std::string& name, std::array<DialogPoint, kMaxDialogSeats>& out) {
  std::vector<Vect2> points;
  script.Find("vect2", name.c_str()).GetVect2List(points);
  for (std::size_t k = 0; k < points.size() && k < out.size(); ++k) out[k] = DialogPoint{points[k].x, points[k].y};
  return points.size() > out.size();
}

bool FillNumbers(const std::vector<std::string>& items, std::array<std::int32_t, kMaxDialogSeats>& out) {
  for (std::size_t k = 0; k < items.size() && k < out.size(); ++k) out[k] = ParseDecimal(items[k]);
  return items.size() > out.size();
}

DialogPoint PointOf(const CScript& script, const std::string& name) {
  const Vect2 p = zel::room::Vect2Of(script, name);
  return DialogPoint{p.x, p.y};
}

}  // namespace

void CZELCtrl::LoadDialogLayouts() {
  for (TableDialogLayout& layout : m_dialogTables) layout = TableDialogLayout{};
  m_dialogTableCount = 0;

  DialogGeometry& geometry = g_dialogGeometry;
  const Vect2 dialog = m_script.Find("vect2", "DialogPosition").GetVect2();
  geometry.dialogX = dialog.x;
  geometry.dialogY = dialog.y;
  geometry.tableWidth = m_script.Find("const", "TableWidth").GetInt(0);
  const Vect2 button = m_script.Find("vect2", "ButtonPosition").GetVect2();
  geometry.buttonX = button.x;
  geometry.buttonY = button.y;
  geometry.buttonSpace = m_script.Find("const", "ButtonSpace").GetInt(0);
  const Vect2 table = m_script.Find("vect2", "TablePosition").GetVect2();
  geometry.tableX = table.x;
  geometry.tableY = table.y;

  std::vector<std::string> names = ConstItems(m_script, "DialogTable");
  if (names.size() > static_cast<std::size_t>(kMaxDialogLayouts)) {
    zel::room::WarnCapacity("table dialog layouts", kMaxDialogLayouts);
    names.resize(kMaxDialogLayouts);
  }
  bool tooManySeats = false;
  for (const std::string& name : names) {
    const std::vector<std::string> items = ConstItems(m_script, name);
    TableDialogLayout& layout = m_dialogTables[static_cast<std::size_t>(m_dialogTableCount++)];
    layout.firstTableId = ParseDecimal(Item(items, 0));
    layout.lastTableId = ParseDecimal(Item(items, 1));
    layout.tableSprite.reset(LoadSprite(Item(items, 2).c_str()));
    layout.idleDealer = m_idleDealerInDialog.get();
    layout.playingDealer = m_playingDealerInDialog.get();
    layout.characters = m_dialogCharacters.data();
    layout.dealerFrame = ParseDecimal(Item(items, 3));
    const std::vector<std::string> frames = ConstItems(m_script, Item(items, 4));
    layout.seatCount = static_cast<std::int32_t>(std::min<std::size_t>(frames.size(), kMaxDialogSeats));
    tooManySeats |= FillNumbers(frames, layout.seatFrames);
    tooManySeats |= FillPoints(m_script, Item(items, 5), layout.characterPos);
    layout.dealerPos = PointOf(m_script, Item(items, 6));
    tooManySeats |= FillPoints(m_script, Item(items, 7), layout.seatHitPos);
    layout.seatHitSize = PointOf(m_script, Item(items, 8));
    tooManySeats |= FillPoints(m_script, Item(items, 9), layout.namePos);
    tooManySeats |= FillNumbers(ConstItems(m_script, Item(items, 10)), layout.nameAlign);
    layout.tableNoTextPos = PointOf(m_script, Item(items, 11));
    layout.text2Pos = PointOf(m_script, Item(items, 12));
    layout.text3Pos = PointOf(m_script, Item(items, 13));
  }
  if (tooManySeats) zel::room::WarnCapacity("seats in a table dialog layout", kMaxDialogSeats);

  if (m_dialogTableCount > 0) {
    m_tabSeatSelection.reset(LoadSprite("TabSeatSelection"));
    m_tabBackground.reset(LoadSprite("TabBackground"));
    // Summed wide: a script's extreme position must not overflow.
    const std::int64_t bottom =
        std::int64_t{geometry.dialogY} + (m_tabSeatSelection ? m_tabSeatSelection->GetHeight() : 0);
    geometry.tabBottom = static_cast<std::int32_t>(std::clamp<std::int64_t>(bottom, INT32_MIN, INT32_MAX));
    m_dialogButtons[0].reset(LoadSprite("ButtonPlayAlone"));
    m_dialogButtons[1].reset(LoadSprite("ButtonWatch"));
    m_dialogButtons[2].reset(LoadSprite("ButtonCasinoFloor"));
  }
}
