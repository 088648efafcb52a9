// The table dialog: tab, panel, the open table with its dealer, the seated
// characters and their names, the table's number and amounts, and the three
// buttons. Texts go through the viewport's device context.
#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "control/zel_ctrl.h"
#include "link/table_info_line.h"
#include "platform/text/messages.h"
#include "platform/text/safe_format.h"

namespace {

constexpr std::uint32_t kDialogTextColour = 0xC1F9FF;  // window colour value: a pale yellow
constexpr int kDialogFontTenths = 90;                   // Arial 9 pt
constexpr int kNameBoxWidth = 100;
constexpr int kNameBoxHeight = 20;

int ClampSeatCount(std::int32_t seatCount) { return std::clamp<std::int32_t>(seatCount, 0, kMaxDialogSeats); }

void RenderAt(CGyMultiSprite* sprite, CGyViewport* viewport, int frame, int x, int y) {
  if (sprite == nullptr) return;
  sprite->SetState(frame);
  sprite->Render(viewport, x, y);
}

}  // namespace

std::string FormatAmount(std::int32_t amount) {
  if (amount < 100) return zel::text::SafeFormat(zel::text::MessageText(kMsgAmountCents), amount);
  return zel::text::SafeFormat(zel::text::MessageText(kMsgAmountUnits), amount / 100);
}

void CZELCtrl::DrawTableDialog(CGyViewport* viewport) {
  if (viewport == nullptr) return;
  const DialogGeometry& geo = g_dialogGeometry;
  if (m_tabBackground) m_tabBackground->Render(viewport, geo.dialogX, geo.tabBottom);
  if (m_tabSeatSelection) m_tabSeatSelection->Render(viewport, geo.dialogX, geo.dialogY);

  // Who sits at the open table, by seat number; the first record of a seat
  // number counts, as the server updates only that one.
  std::array<std::int32_t, kMaxDialogSeats> occupancy;
  occupancy.fill(-1);
  std::array<bool, kMaxDialogSeats> seen{};
  std::array<std::string, kMaxDialogSeats> names;
  for (const RoomSeat& seat : m_seats) {
    if (seat.tableId != m_dialogTable || seat.seatNo < 1 || seat.seatNo > kMaxDialogSeats) continue;
    const auto k = static_cast<std::size_t>(seat.seatNo - 1);
    if (seen[k]) continue;
    seen[k] = true;
    occupancy[k] = seat.value;
    if (seat.value >= 0) names[k] = seat.userName;
  }
  const int taken = static_cast<int>(std::count_if(occupancy.begin(), occupancy.end(), [](std::int32_t v) { return v >= 0; }));

  const std::string tableIdText = std::to_string(m_dialogTable);
  const int layoutCount = std::clamp<std::int32_t>(m_dialogTableCount, 0, kMaxDialogLayouts);
  for (int i = 0; i < layoutCount; ++i) {
    TableDialogLayout& layout = m_dialogTables[static_cast<std::size_t>(i)];
    if (!layout.Covers(m_dialogTable)) continue;
    const TableInfoLine info = ScanTableInfoLine(m_comm.GetTableInfo(tableIdText.c_str()));
    layout.DrawContents(viewport, occupancy.data(), m_dialogTable % 1000, info.first, info.second, names.data());
  }

  for (int i = 0; i < 3; ++i) {
    int frame = 0;
    if (i == m_hoverIndex) {
      // The watch button cannot stay hovered or pressed for an empty table.
      if (i == 1 && taken == 0) {
        m_buttonState = 0;
        m_hoverIndex = -1;
      }
      frame = m_buttonState;
    }
    RenderAt(m_dialogButtons[static_cast<std::size_t>(i)].get(), viewport, frame,
             geo.dialogX + geo.buttonX + i * geo.buttonSpace, geo.dialogY + geo.buttonY);
  }
}

void TableDialogLayout::DrawContents(CGyViewport* viewport, const std::int32_t* occupancy, std::int32_t tableNumber,
                                     std::int32_t firstAmount, std::int32_t secondAmount, const std::string* names) {
  if (viewport == nullptr || occupancy == nullptr || names == nullptr) return;
  const DialogGeometry& geo = g_dialogGeometry;
  textColour = kDialogTextColour;
  const int seats = ClampSeatCount(seatCount);

  int here = 0;
  for (int k = 0; k < seats; ++k) here += occupancy[k] >= 0 ? 1 : 0;

  RenderAt(tableSprite.get(), viewport, here > 0 ? 1 : 0, geo.dialogX + geo.tableX, geo.tabBottom + geo.tableY);
  RenderAt(here > 0 ? playingDealer : idleDealer, viewport, dealerFrame, geo.dialogX + dealerPos.x,
           geo.dialogY + dealerPos.y);

  const std::int32_t characterCount = std::clamp<std::int32_t>(g_characterCount, 0, kMaxCharacters);
  for (int k = 0; k < seats; ++k) {
    if (occupancy[k] < 0 || characters == nullptr || characterCount == 0) continue;
    std::int32_t n = occupancy[k] - 1;
    if (n < 0 || n >= characterCount) n = 0;
    RenderAt(characters[n], viewport, seatFrames[static_cast<std::size_t>(k)],
             geo.dialogX + characterPos[static_cast<std::size_t>(k)].x,
             geo.dialogY + characterPos[static_cast<std::size_t>(k)].y);
  }

  GyDC* dc = viewport->GetDC();
  if (dc == nullptr) return;
  const std::unique_ptr<GyFont> regular = GyFont::CreatePointFont(kDialogFontTenths, "Arial", FW_NORMAL);
  const std::unique_ptr<GyFont> bold = GyFont::CreatePointFont(kDialogFontTenths, "Arial", FW_BOLD);
  dc->SetBkMode(TRANSPARENT_BK);
  dc->SetTextColor(textColour);

  GyFont* const previous = dc->SelectFont(bold.get());
  dc->TextOut(geo.dialogX + tableNoTextPos.x, geo.dialogY + tableNoTextPos.y,
              zel::text::SafeFormat(zel::text::MessageText(kMsgTableNumber), tableNumber));
  dc->SelectFont(regular.get());
  dc->TextOut(geo.dialogX + text2Pos.x, geo.dialogY + text2Pos.y,
              zel::text::SafeFormat(zel::text::MessageText(kMsgFirstAmount), FormatAmount(firstAmount)));
  dc->TextOut(geo.dialogX + text3Pos.x, geo.dialogY + text3Pos.y,
              zel::text::SafeFormat(zel::text::MessageText(kMsgSecondAmount), FormatAmount(secondAmount)));

  for (int k = 0; k < seats; ++k) {
    const DialogPoint anchor = namePos[static_cast<std::size_t>(k)];
    const std::int32_t align = nameAlign[static_cast<std::size_t>(k)];
    int left = anchor.x;
    unsigned format = DT_LEFT;
    if (align == 1) {
      left = anchor.x - kNameBoxWidth / 2;
      format = DT_CENTER;
    } else if (align == 2) {
      left = anchor.x - kNameBoxWidth;
      format = DT_RIGHT;
    }
    GyRect box{geo.dialogX + left, geo.dialogY + anchor.y, geo.dialogX + left + kNameBoxWidth,
               geo.dialogY + anchor.y + kNameBoxHeight};
    dc->DrawText(names[k], box, format);
  }

  dc->SelectFont(previous);
  viewport->ReleaseDC(dc);
}
