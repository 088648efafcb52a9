/*
 * Draws one catalogue message as a text box anchored to the lobby's top-right corner. The text is
 * measured in the selected font first, and the box grows leftwards and down from the margin to fit
 * it.
 */
#include "render/connection_marker_draw.h"

#include <memory>
#include <string>

#include "platform/gy/gy_dc.h"
#include "platform/text/messages.h"
#include "room/lobby_size.h"
#include "room/lobby_texts.h"

namespace zel::render {
namespace {

constexpr int kMarkerFontTenths = 80;
constexpr int kMargin = 6;
constexpr int kPadding = 4;
constexpr std::uint32_t kBoxColour = 0x202020;   // 0x00BBGGRR
constexpr std::uint32_t kTextColour = 0x40C0FF;  // amber

}  // namespace

void DrawConnectionMarker(CGyViewport* viewport, unsigned message) {
  const std::string text = zel::text::MessageText(message);
  // Tested before GetDC, so this early return has no DC to release.
  if (viewport == nullptr || text.empty()) return;
  GyDC* dc = viewport->GetDC();
  if (dc == nullptr) return;
  const std::unique_ptr<GyFont> font = GyFont::CreatePointFont(kMarkerFontTenths, "Arial", FW_BOLD);
  GyFont* const previous = dc->SelectFont(font.get());
  const GySize extent = dc->GetTextExtent(text);
  const int right = kLobbyWidth - kMargin;
  // Text measuring 90 x 14 gives a box 98 wide and 22 high, with padding on both sides.
  GyRect box{right - extent.cx - 2 * kPadding, kMargin, right, kMargin + extent.cy + 2 * kPadding};
  dc->FillRect(box, kBoxColour);
  dc->SetBkMode(TRANSPARENT_BK);
  dc->SetTextColor(kTextColour);
  dc->TextOut(box.left + kPadding, box.top + kPadding, text);
  // Deselects `font` before its unique_ptr destroys it on return.
  dc->SelectFont(previous);
  viewport->ReleaseDC(dc);
}

}  // namespace zel::render
