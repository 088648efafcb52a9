/*
 * Draws the table dialog in layers: tab and panel, then the table, dealer, characters and texts of
 * each layout that covers the open table, then three buttons and, if the geometry asks for them,
 * the title and button labels. SeatingOf first reduces the room's seat records to one entry per
 * seat number, and the drawing code reads that summary instead of the records. SettleDialogButtons
 * uses the same summary to correct the interaction state, which the drawing functions only read.
 */
#include "render/table_dialog_draw.h"

#include <algorithm>
#include <memory>

#include "platform/text/messages.h"
#include "platform/text/safe_format.h"
#include "room/lobby_texts.h"

using zel::CGyMultiSprite;
using zel::CGyViewport;
using zel::kMaxDialogSeats;

namespace {

constexpr std::uint32_t kDialogTextColour = 0xC1F9FF;  // window colour value: a pale yellow
constexpr int kDialogFontTenths = 90;                  // Arial 9 pt
constexpr int kNameBoxWidth = 100;
constexpr int kNameBoxHeight = 20;
// The title and button labels a script asks the lobby to write.
constexpr unsigned kMsgButtonLabels = 709;  // 709..711: play alone, watch, casino floor
constexpr unsigned kMsgDialogTitle = 715;
constexpr int kTitleFontTenths = 120;
constexpr int kButtonFontTenths = 100;
constexpr int kTitleTop = 8;
constexpr std::uint32_t kTitleColour = 0x82E0FF;       // window colour value: a light gold
constexpr std::uint32_t kButtonTextColour = 0x23273E;  // window colour value: a dark brown

// The count bounds indexes into arrays of kMaxDialogSeats entries, so a layout asking for more is
// cut down and a negative count gives no seats.
int ClampSeatCount(std::int32_t seatCount) { return std::clamp<std::int32_t>(seatCount, 0, kMaxDialogSeats); }

void RenderAt(CGyMultiSprite* sprite, CGyViewport* viewport, int frame, int x, int y) {
  if (sprite == nullptr) return;
  sprite->SetState(frame);
  sprite->Render(viewport, x, y);
}

}  // namespace

namespace zel::render {

using zel::room::FormatAmount;

DialogSeating SeatingOf(const std::vector<RoomSeat>& seats, std::int32_t tableId) {
  DialogSeating seating;
  seating.occupancy.fill(-1);
  std::array<bool, kMaxDialogSeats> seen{};
  for (const RoomSeat& seat : seats) {
    if (seat.tableId != tableId || seat.seatNo < 1 || seat.seatNo > kMaxDialogSeats) continue;
    const auto k = static_cast<std::size_t>(seat.seatNo - 1);
    // A separate flag is needed because the first record may itself be a free seat. With seat 2
    // recorded as -1 and then as 5, the second record is ignored and the seat stays free.
    if (seen[k]) continue;
    seen[k] = true;
    seating.occupancy[k] = seat.value;
    if (seat.value >= 0) seating.names[k] = seat.userName;
  }
  // Character number 0 counts as taken; only negative values mean a free seat.
  seating.taken = static_cast<int>(
      std::count_if(seating.occupancy.begin(), seating.occupancy.end(), [](std::int32_t v) { return v >= 0; }));
  return seating;
}

void SettleDialogButtons(InteractionState& state, const Room& room) {
  // Index 1 is the watch button. Both fields are reset together, since DrawTableDialog picks a
  // button's frame from the pair.
  if (state.hoverIndex != 1) return;
  if (SeatingOf(room.seats, state.dialogTable).taken != 0) return;
  state.button = ButtonState::Normal;
  state.hoverIndex = -1;
}

void DrawTableDialog(CGyViewport* viewport, const Room& room, const InteractionState& state,
                     const TableAmountsSource& amounts) {
  if (viewport == nullptr) return;
  const DialogGeometry& geo = room.dialogGeometry;
  if (room.tabBackground) room.tabBackground->Render(viewport, geo.dialogX, geo.tabBottom);
  if (room.tabSeatSelection) room.tabSeatSelection->Render(viewport, geo.dialogX, geo.dialogY);

  const DialogSeating seating = SeatingOf(room.seats, state.dialogTable);
  for (const TableDialogLayout& layout : room.dialogLayouts) {
    if (!layout.Covers(state.dialogTable)) continue;
    // An empty source cannot be called, so default amounts stand in for it.
    const TableAmounts shown = amounts ? amounts(state.dialogTable) : TableAmounts{};
    // The last three decimal digits give the number shown: table 2005 appears as 5.
    DrawDialogLayout(viewport, room, layout, seating, state.dialogTable % 1000, shown);
  }

  for (int i = 0; i < 3; ++i) {
    // Only the hovered button takes the shared state; the others show frame 0, and so do all three
    // when hoverIndex is -1.
    const int frame = i == state.hoverIndex ? static_cast<int>(state.button) : 0;
    RenderAt(room.dialogButtons[static_cast<std::size_t>(i)].get(), viewport, frame,
             geo.dialogX + geo.buttonX + i * geo.buttonSpace, geo.dialogY + geo.buttonY);
  }
  if (geo.drawLabels) DrawDialogLabels(viewport, room, state);
}

void DrawDialogLabels(CGyViewport* viewport, const Room& room, const InteractionState& state) {
  if (viewport == nullptr) return;
  GyDC* dc = viewport->GetDC();
  if (dc == nullptr) return;
  const DialogGeometry& geo = room.dialogGeometry;
  const std::unique_ptr<GyFont> titleFont = GyFont::CreatePointFont(kTitleFontTenths, "Arial", FW_BOLD);
  const std::unique_ptr<GyFont> buttonFont = GyFont::CreatePointFont(kButtonFontTenths, "Arial", FW_BOLD);
  dc->SetBkMode(TRANSPARENT_BK);
  // This is the font to put back at the end. The next SelectFont hands back titleFont, so its
  // result is dropped.
  GyFont* const previous = dc->SelectFont(titleFont.get());
  if (const CGyMultiSprite* tab = room.tabSeatSelection.get()) {
    dc->SetTextColor(kTitleColour);
    GyRect box{geo.dialogX, geo.dialogY + kTitleTop, geo.dialogX + tab->GetWidth(), geo.dialogY + tab->GetHeight()};
    dc->DrawText(zel::text::MessageText(static_cast<int>(kMsgDialogTitle)), box, DT_CENTER | DT_TOP | DT_SINGLELINE);
  }
  dc->SelectFont(buttonFont.get());
  dc->SetTextColor(kButtonTextColour);
  for (int i = 0; i < 3; ++i) {
    const CGyMultiSprite* button = room.dialogButtons[static_cast<std::size_t>(i)].get();
    if (button == nullptr) continue;
    // A pressed button's label sits lower, as its face does.
    const bool pressed = i == state.hoverIndex && state.button == ButtonState::Pressed;
    // Must match the position DrawTableDialog gives the button, or the label drifts off its face.
    const int left = geo.dialogX + geo.buttonX + i * geo.buttonSpace;
    const int top = geo.dialogY + geo.buttonY + (pressed ? 2 : 0);
    GyRect box{left, top, left + button->GetWidth(), top + button->GetHeight()};
    // Button order follows the message numbers, so the middle button, i = 1, reads message 710.
    dc->DrawText(zel::text::MessageText(static_cast<int>(kMsgButtonLabels) + i), box,
                 DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  dc->SelectFont(previous);
  viewport->ReleaseDC(dc);
}

void DrawDialogLayout(CGyViewport* viewport, const Room& room, const TableDialogLayout& layout,
                      const DialogSeating& seating, std::int32_t tableNumber, TableAmounts amounts) {
  if (viewport == nullptr) return;
  const DialogGeometry& geo = room.dialogGeometry;
  const auto& occupancy = seating.occupancy;
  const auto& names = seating.names;
  const int seats = ClampSeatCount(layout.seatCount);

  int here = 0;
  // Counted over this layout's seats instead of taken from seating.taken, so a user at a seat
  // number beyond the layout does not bring in the playing dealer.
  for (int k = 0; k < seats; ++k) here += occupancy[static_cast<std::size_t>(k)] >= 0 ? 1 : 0;

  RenderAt(layout.tableSprite.get(), viewport, here > 0 ? 1 : 0, geo.dialogX + geo.tableX, geo.tabBottom + geo.tableY);
  RenderAt(here > 0 ? room.playingDealerInDialog.get() : room.idleDealerInDialog.get(), viewport, layout.dealerFrame,
           geo.dialogX + layout.dealerPos.x, geo.dialogY + layout.dealerPos.y);

  const auto characterCount = static_cast<std::int64_t>(room.characters.size());
  for (int k = 0; k < seats; ++k) {
    const auto seat = static_cast<std::size_t>(k);
    // With no characters loaded, the fallback to index 0 below would read from an empty vector.
    if (occupancy[seat] < 0 || characterCount == 0) continue;
    // A character number outside the loaded ones shows character 1.
    std::int64_t n = std::int64_t{occupancy[seat]} - 1;
    if (n < 0 || n >= characterCount) n = 0;
    RenderAt(room.characters[static_cast<std::size_t>(n)].dialogSprite.get(), viewport, layout.seatFrames[seat],
             geo.dialogX + layout.characterPos[seat].x, geo.dialogY + layout.characterPos[seat].y);
  }

  GyDC* dc = viewport->GetDC();
  // The sprites are already rendered by now, so without a device context only the texts are
  // missing.
  if (dc == nullptr) return;
  const std::unique_ptr<GyFont> regular = GyFont::CreatePointFont(kDialogFontTenths, "Arial", FW_NORMAL);
  const std::unique_ptr<GyFont> bold = GyFont::CreatePointFont(kDialogFontTenths, "Arial", FW_BOLD);
  dc->SetBkMode(TRANSPARENT_BK);
  dc->SetTextColor(kDialogTextColour);

  GyFont* const previous = dc->SelectFont(bold.get());
  dc->TextOut(geo.dialogX + layout.tableNoTextPos.x, geo.dialogY + layout.tableNoTextPos.y,
              zel::text::SafeFormat(zel::text::MessageText(zel::room::kMsgTableNumber), tableNumber));
  dc->SelectFont(regular.get());
  dc->TextOut(geo.dialogX + layout.text2Pos.x, geo.dialogY + layout.text2Pos.y,
              zel::text::SafeFormat(zel::text::MessageText(zel::room::kMsgFirstAmount), FormatAmount(amounts.first)));
  dc->TextOut(geo.dialogX + layout.text3Pos.x, geo.dialogY + layout.text3Pos.y,
              zel::text::SafeFormat(zel::text::MessageText(zel::room::kMsgSecondAmount), FormatAmount(amounts.second)));

  // Free seats need no test here, since SeatingOf leaves their names empty.
  for (int k = 0; k < seats; ++k) {
    const DialogPoint anchor = layout.namePos[static_cast<std::size_t>(k)];
    const std::int32_t align = layout.nameAlign[static_cast<std::size_t>(k)];
    int left = anchor.x;
    unsigned format = DT_LEFT;
    // The anchor is the box's left edge, centre or right edge. For x 200 the 100 pixel box spans
    // 200 to 300 by default, 150 to 250 for align 1 and 100 to 200 for align 2.
    if (align == 1) {
      left = anchor.x - kNameBoxWidth / 2;
      format = DT_CENTER;
    } else if (align == 2) {
      left = anchor.x - kNameBoxWidth;
      format = DT_RIGHT;
    }
    GyRect box{geo.dialogX + left, geo.dialogY + anchor.y, geo.dialogX + left + kNameBoxWidth,
               geo.dialogY + anchor.y + kNameBoxHeight};
    dc->DrawText(names[static_cast<std::size_t>(k)], box, format);
  }

  // Both fonts are destroyed on return, so neither may stay selected.
  dc->SelectFont(previous);
  viewport->ReleaseDC(dc);
}

}  // namespace zel::render
