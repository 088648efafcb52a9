// The table dialog's geometry, its layouts by table range and its pictures,
// and the seat areas a layout offers to the pointer.
#include <algorithm>
#include <cstdint>

#include "room/definition_schema.h"
#include "room/room.h"
#include "room/room_reading.h"

namespace zel {

namespace {

using zel::room::ParseDecimal;

// Point k of the list goes to element k; points beyond the layout's seats are
// ignored. True when the list held more than fit.
bool FillPoints(const CScript& script, const std::string& name, std::array<DialogPoint, kMaxDialogSeats>& out) {
  // Elements past the end of a short list keep what they held.
  std::vector<Vect2> points;
  script.Find("vect2", name.c_str()).GetVect2List(points);
  for (std::size_t k = 0; k < points.size() && k < out.size(); ++k) out[k] = DialogPoint{points[k].x, points[k].y};
  return points.size() > out.size();
}

// Follows the same rule as FillPoints for items already split: surplus ones are dropped and
// reported through the result, and a short list leaves the remaining elements alone.
bool FillNumbers(const std::vector<std::string>& items, std::array<std::int32_t, kMaxDialogSeats>& out) {
  for (std::size_t k = 0; k < items.size() && k < out.size(); ++k) out[k] = ParseDecimal(items[k]);
  return items.size() > out.size();
}

DialogPoint PointOf(const CScript& script, const std::string& name) {
  const Vect2 p = zel::room::Vect2Of(script, name);
  return DialogPoint{p.x, p.y};
}

}  // namespace

}  // namespace zel

namespace zel::room {

// Refills the dialog part of the room: the geometry first, even when no layout is listed, then a
// layout per name in the list, then the pictures the layouts share. The tab picture has to be
// loaded before the tab's bottom edge can be worked out.
void LoadDialogLayouts(const CScript& script, CGyCard* card, Room& room) {
  room.dialogLayouts.clear();

  DialogGeometry& geometry = room.dialogGeometry;
  const Vect2 dialog = script.Find("vect2", "DialogPosition").GetVect2();
  geometry.dialogX = dialog.x;
  geometry.dialogY = dialog.y;
  geometry.tableWidth = script.Find("const", "TableWidth").GetInt(0);
  const Vect2 button = script.Find("vect2", "ButtonPosition").GetVect2();
  geometry.buttonX = button.x;
  geometry.buttonY = button.y;
  geometry.buttonSpace = script.Find("const", "ButtonSpace").GetInt(0);
  const Vect2 table = script.Find("vect2", "TablePosition").GetVect2();
  geometry.tableX = table.x;
  geometry.tableY = table.y;
  geometry.drawLabels = script.Find("const", "DialogLabels").GetInt(0) != 0;

  std::vector<std::string> names = ConstItems(script, kDialogLayout.listedIn);
  // Names past the limit are dropped before anything is loaded for them; the earlier ones are
  // kept.
  if (names.size() > static_cast<std::size_t>(kMaxDialogLayouts)) {
    WarnCapacity("table dialog layouts", kMaxDialogLayouts);
    names.resize(kMaxDialogLayouts);
  }
  room.dialogLayouts.resize(names.size());
  bool tooManySeats = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::vector<std::string> items = ConstItems(script, names[i]);
    TableDialogLayout& layout = room.dialogLayouts[i];
    layout.firstTableId = ParseDecimal(Item(items, At(kDialogLayout, "first")));
    layout.lastTableId = ParseDecimal(Item(items, At(kDialogLayout, "last")));
    layout.tableSprite = LoadSprite(script, Item(items, At(kDialogLayout, "table picture")).c_str(), card);
    layout.dealerFrame = ParseDecimal(Item(items, At(kDialogLayout, "dealer frame")));
    const std::vector<std::string> frames = ConstItems(script, Item(items, At(kDialogLayout, "seat frames")));
    // The seat frames alone decide how many seats there are. Five frames with seven clickable
    // areas give five seats, and HitSeat does not test the last two areas.
    layout.seatCount = static_cast<std::int32_t>(std::min<std::size_t>(frames.size(), kMaxDialogSeats));
    // `|=` evaluates its right side even when the flag is already set, so one list that is too
    // long does not keep later ones from being filled. A single warning after the loop covers them
    // all.
    tooManySeats |= FillNumbers(frames, layout.seatFrames);
    tooManySeats |= FillPoints(script, Item(items, At(kDialogLayout, "characters")), layout.characterPos);
    layout.dealerPos = PointOf(script, Item(items, At(kDialogLayout, "dealer")));
    tooManySeats |= FillPoints(script, Item(items, At(kDialogLayout, "seat areas")), layout.seatHitPos);
    layout.seatHitSize = PointOf(script, Item(items, At(kDialogLayout, "seat size")));
    tooManySeats |= FillPoints(script, Item(items, At(kDialogLayout, "names")), layout.namePos);
    tooManySeats |= FillNumbers(ConstItems(script, Item(items, At(kDialogLayout, "alignments"))), layout.nameAlign);
    layout.tableNoTextPos = PointOf(script, Item(items, At(kDialogLayout, "number line")));
    layout.text2Pos = PointOf(script, Item(items, At(kDialogLayout, "first amount")));
    layout.text3Pos = PointOf(script, Item(items, At(kDialogLayout, "second amount")));
  }
  if (tooManySeats) WarnCapacity("seats in a table dialog layout", kMaxDialogSeats);

  if (!room.dialogLayouts.empty()) {
    room.tabSeatSelection = LoadSprite(script, "TabSeatSelection", card);
    room.tabBackground = LoadSprite(script, "TabBackground", card);
    // Summed wide: a script's extreme position must not overflow.
    const std::int64_t bottom =
        std::int64_t{geometry.dialogY} + (room.tabSeatSelection ? room.tabSeatSelection->GetHeight() : 0);
    // With dialogY at 100 and a tab 30 high this is 130; without a tab picture it is dialogY
    // itself.
    geometry.tabBottom = static_cast<std::int32_t>(std::clamp<std::int64_t>(bottom, INT32_MIN, INT32_MAX));
    room.dialogButtons[0] = LoadSprite(script, "ButtonPlayAlone", card);
    room.dialogButtons[1] = LoadSprite(script, "ButtonWatch", card);
    room.dialogButtons[2] = LoadSprite(script, "ButtonCasinoFloor", card);
  }
}

}  // namespace zel::room

namespace zel {

namespace {

// Edges are compared in 64 bits, so positions and sizes near the 32-bit range cannot overflow.
bool InHalfOpen(std::int64_t value, std::int64_t low, std::int64_t extent) {
  // The low edge counts and the high one does not: low 100 with extent 50 takes 100 to 149, so
  // areas side by side do not both match. A zero or negative extent matches nothing.
  return low <= value && value < low + extent;
}

}  // namespace

// Gives the seat under a point, counted from 1, or -1 for none. Seat areas are stored relative to
// the dialog, so x and y must be in the coordinates of the dialog's own position. Where areas
// overlap, the earlier seat wins.
std::int32_t TableDialogLayout::HitSeat(const DialogGeometry& geometry, std::int32_t x, std::int32_t y) const {
  // Keeps the index inside the seat arrays whatever seatCount holds; a negative count tests no
  // seat.
  const std::int32_t count = std::clamp<std::int32_t>(seatCount, 0, kMaxDialogSeats);
  for (std::int32_t i = 0; i < count; ++i) {
    const DialogPoint& at = seatHitPos[static_cast<std::size_t>(i)];
    if (InHalfOpen(x, std::int64_t{geometry.dialogX} + at.x, seatHitSize.x) &&
        InHalfOpen(y, std::int64_t{geometry.dialogY} + at.y, seatHitSize.y)) {
      return i + 1;
    }
  }
  return -1;
}

}  // namespace zel
