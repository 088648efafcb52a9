/*
 * Lays out and paints the table finder's panel and the button that opens it, and maps a point back
 * to a row. No scroll position is stored: FinderFirstVisibleRow derives it from the selection on
 * each call, and drawing and hit testing both go through it and FinderRowArea, so a point finds
 * the row painted there as long as the view is unchanged.
 */
#include "render/finder_draw.h"

#include <algorithm>
#include <memory>

#include "platform/gy/gy_dc.h"

namespace zel::render {
namespace {

constexpr std::uint32_t kPanelColour = 0x1A1410;     // 0x00BBGGRR: near black, warm
constexpr std::uint32_t kEdgeColour = 0x00D7FF;      // gold
constexpr std::uint32_t kSelectedColour = 0x5A3A10;  // a dark blue band
constexpr std::uint32_t kTextColour = 0xFFFFFF;
constexpr std::uint32_t kDimTextColour = 0xC0C0C0;
// Columns: game, room, stakes, seats.
constexpr int kColumns[] = {kFinderLeft + 14, kFinderLeft + 220, kFinderLeft + 370, kFinderLeft + 550};

// Draws one line centred vertically in a row's height from `y`; `right` bounds the column.
void Text(GyDC* dc, int x, int y, int right, const std::string& text) {
  GyRect box{x, y, right, y + kFinderRowHeight};
  dc->DrawText(text, box, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
}

}  // namespace

int FinderFirstVisibleRow(const FinderView& view) {
  const int count = static_cast<int>(view.rows.size());
  if (count <= kFinderVisibleRows) return 0;
  // Puts the selection on the bottom line once it passes the first 14 rows. With 20 rows,
  // selecting 5 gives -8, clamped to 0; selecting 15 gives 2, showing rows 2 to 15; selecting 19
  // gives 6, the last full page.
  return std::clamp(view.selected - kFinderVisibleRows + 1, 0, count - kFinderVisibleRows);
}

GyRect FinderRowArea(const FinderView& view, int index) {
  const int first = FinderFirstVisibleRow(view);
  if (index < first || index >= first + kFinderVisibleRows || index >= static_cast<int>(view.rows.size())) {
    return GyRect{0, 0, 0, 0};
  }
  // With `first` at 2, row 15 has its top at 92 + 13 * 22 = 378.
  const int top = kFinderRowsTop + (index - first) * kFinderRowHeight;
  return GyRect{kFinderLeft + 6, top, kFinderLeft + kFinderWidth - 6, top + kFinderRowHeight};
}

int FinderRowAt(const FinderView& view, int x, int y) {
  const int first = FinderFirstVisibleRow(view);
  for (int i = first; i < first + kFinderVisibleRows && i < static_cast<int>(view.rows.size()); ++i) {
    const GyRect r = FinderRowArea(view, i);
    // Right and bottom edges are exclusive, so a point on the border between two rows belongs to
    // the lower one only.
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return i;
  }
  return -1;
}

void DrawFinder(CGyViewport* viewport, const FinderView& view) {
  if (viewport == nullptr || !view.open) return;
  GyDC* dc = viewport->GetDC();
  if (dc == nullptr) return;
  // The gold rectangle reaches 2 pixels beyond the panel on each side; the panel fill over it
  // leaves that rim as the border.
  dc->FillRect(GyRect{kFinderLeft - 2, kFinderTop - 2, kFinderLeft + kFinderWidth + 2, kFinderTop + kFinderHeight + 2},
               kEdgeColour);
  dc->FillRect(GyRect{kFinderLeft, kFinderTop, kFinderLeft + kFinderWidth, kFinderTop + kFinderHeight}, kPanelColour);
  const std::unique_ptr<GyFont> title = GyFont::CreatePointFont(120, "Arial", FW_BOLD);
  const std::unique_ptr<GyFont> body = GyFont::CreatePointFont(90, "Arial", FW_NORMAL);
  GyFont* const previous = dc->SelectFont(title.get());
  dc->SetBkMode(TRANSPARENT_BK);
  dc->SetTextColor(kEdgeColour);
  Text(dc, kColumns[0], kFinderTop + 8, kFinderLeft + kFinderWidth - 14, view.title);
  dc->SelectFont(body.get());
  dc->SetTextColor(kDimTextColour);
  Text(dc, kColumns[0], kFinderTop + 34, kFinderLeft + kFinderWidth - 14, view.filter);
  // The key hints share the filter's line, aligned right from the third column on, so a long
  // filter text can run into them.
  GyRect keys{kColumns[2], kFinderTop + 34, kFinderLeft + kFinderWidth - 14, kFinderTop + 34 + kFinderRowHeight};
  dc->DrawText(view.keys, keys, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
  if (view.rows.empty()) Text(dc, kColumns[0], kFinderRowsTop, kFinderLeft + kFinderWidth - 14, view.empty);
  const int first = FinderFirstVisibleRow(view);
  for (int i = first; i < first + kFinderVisibleRows && i < static_cast<int>(view.rows.size()); ++i) {
    const GyRect area = FinderRowArea(view, i);
    if (i == view.selected) {
      // The band goes down before the row's text, which is drawn over it with a transparent
      // background.
      dc->FillRect(area, kSelectedColour);
      dc->FillRect(GyRect{area.left, area.top, area.left + 3, area.bottom}, kEdgeColour);
    }
    const FinderRow& row = view.rows[static_cast<std::size_t>(i)];
    dc->SetTextColor(kTextColour);
    // A favourite's star stands before its name.
    Text(dc, kColumns[0], area.top, kColumns[1] - 8, row.favourite ? "\u2605 " + row.game : row.game);
    Text(dc, kColumns[1], area.top, kColumns[2] - 8, row.room);
    Text(dc, kColumns[2], area.top, kColumns[3] - 8, row.stakes);
    Text(dc, kColumns[3], area.top, area.right - 4, row.seats);
  }
  // Both fonts are destroyed on return, so the earlier one must be selected again before the DC is
  // released.
  dc->SelectFont(previous);
  viewport->ReleaseDC(dc);
}

void DrawFinderButton(CGyViewport* viewport, const FinderButton& button) {
  if (viewport == nullptr || !button.placed) return;
  GyDC* dc = viewport->GetDC();
  if (dc == nullptr) return;
  const GyRect area{button.x, button.y, button.x + button.width, button.y + button.height};
  dc->FillRect(area, kEdgeColour);
  // Insetting the second fill by 2 pixels leaves the first one visible as a gold frame.
  dc->FillRect(GyRect{area.left + 2, area.top + 2, area.right - 2, area.bottom - 2}, kPanelColour);
  const std::unique_ptr<GyFont> font = GyFont::CreatePointFont(90, "Arial", FW_BOLD);
  GyFont* const previous = dc->SelectFont(font.get());
  dc->SetBkMode(TRANSPARENT_BK);
  dc->SetTextColor(kEdgeColour);
  GyRect box = area;
  dc->DrawText(button.text, box, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  dc->SelectFont(previous);
  viewport->ReleaseDC(dc);
}

}  // namespace zel::render
