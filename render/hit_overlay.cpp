// The hit-area overlay: one-pixel outlines and a label in the top-left corner
// of each area.
#include "render/hit_overlay.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gy/gy_dc.h"
#include "room/lobby_size.h"

namespace zel::render {
namespace {

// Window colour value (0x00BBGGRR) of an 0xRRGGBB colour.
std::uint32_t ColorRef(std::uint32_t rgb) { return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF); }

int Clamp(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, -100000, 100000)); }

struct Box {
  std::int64_t x, y, w, h;  // the pixels x .. x + w - 1, y .. y + h - 1
};

void Outline(CGyViewport* viewport, const Box& box, std::uint32_t colour) {
  if (box.w <= 0 || box.h <= 0) return;
  const int left = Clamp(box.x);
  const int top = Clamp(box.y);
  const int right = Clamp(box.x + box.w);
  const int bottom = Clamp(box.y + box.h);
  const GyRect edges[4] = {{left, top, right, top + 1},
                           {left, bottom - 1, right, bottom},
                           {left, top, left + 1, bottom},
                           {right - 1, top, right, bottom}};
  for (const GyRect& edge : edges) viewport->FillRectangle(colour, &edge);
}

struct Label {
  Box box;
  std::uint32_t colour;
  std::string text;
};

void AddRoomAreas(const Room& room, std::vector<Label>& labels) {
  // Both edges included: one pixel wider and higher than the size.
  for (const RoomTable& table : room.tables) {
    labels.push_back(
        Label{Box{table.hitX, table.hitY, std::int64_t{table.hitWidth} + 1, std::int64_t{table.hitHeight} + 1},
              kOverlayTableColour, std::to_string(table.id)});
  }
  for (const RoomNavigator& navigator : room.navigators) {
    if (!navigator.sprite || navigator.target.empty()) continue;  // cannot be hit
    labels.push_back(Label{Box{navigator.x, navigator.y, std::int64_t{navigator.sprite->GetWidth()} + 1,
                               std::int64_t{navigator.sprite->GetHeight()} + 1},
                           kOverlayNavigatorColour, navigator.target});
  }
}

void AddDialogAreas(const Room& room, const InteractionState& state, std::vector<Label>& labels) {
  const DialogGeometry& g = room.dialogGeometry;
  for (const TableDialogLayout& layout : room.dialogLayouts) {
    if (!layout.Covers(state.dialogTable)) continue;
    const std::int32_t seats = std::clamp<std::int32_t>(layout.seatCount, 0, kMaxDialogSeats);
    for (std::int32_t i = 0; i < seats; ++i) {
      const DialogPoint& at = layout.seatHitPos[static_cast<std::size_t>(i)];
      labels.push_back(Label{Box{std::int64_t{g.dialogX} + at.x, std::int64_t{g.dialogY} + at.y, layout.seatHitSize.x,
                                 layout.seatHitSize.y},
                             kOverlaySeatColour, "seat " + std::to_string(i + 1)});
    }
  }
  // All three buttons have the size of the first, as the pointer tests them.
  if (const CGyMultiSprite* first = room.dialogButtons[0].get()) {
    static constexpr const char* kButtons[3] = {"play alone", "watch", "casino floor"};
    for (int i = 0; i < 3; ++i) {
      labels.push_back(Label{Box{std::int64_t{g.dialogX} + g.buttonX + std::int64_t{i} * g.buttonSpace,
                                 std::int64_t{g.dialogY} + g.buttonY, std::int64_t{first->GetWidth()} + 1,
                                 std::int64_t{first->GetHeight()} + 1},
                             kOverlayButtonColour, kButtons[i]});
    }
  }
}

// Labels first: a long one may run past its small box, and the outlines
// drawn after it stay whole. A label that would run past the window's edge
// is moved back inside it, so it can be read whole.
void DrawLabels(CGyViewport* viewport, const std::vector<Label>& labels) {
  GyDC* dc = viewport->GetDC();
  if (dc == nullptr) return;
  dc->SelectFont(nullptr);
  dc->SetBkMode(OPAQUE_BK);
  dc->SetBkColor(0x000000);
  for (const Label& label : labels) {
    if (label.box.w <= 0 || label.box.h <= 0) continue;
    const GySize extent = dc->GetTextExtent(label.text);
    const std::int64_t x = std::clamp<std::int64_t>(label.box.x + 2, 0, std::max(0, kLobbyWidth - extent.cx));
    const std::int64_t y = std::clamp<std::int64_t>(label.box.y + 2, 0, std::max(0, kLobbyHeight - extent.cy));
    dc->SetTextColor(ColorRef(label.colour));
    dc->TextOut(Clamp(x), Clamp(y), label.text);
  }
  viewport->ReleaseDC(dc);
}

}  // namespace

void DrawHitOverlay(CGyViewport* viewport, const Room& room, const InteractionState& state) {
  if (viewport == nullptr) return;
  std::vector<Label> labels;
  // The layer that takes the input: an open dialog takes every click, so the
  // room's areas under it are not outlined.
  if (state.DialogOpen()) {
    AddDialogAreas(room, state, labels);
  } else {
    AddRoomAreas(room, labels);
  }
  DrawLabels(viewport, labels);
  for (const Label& label : labels) Outline(viewport, label.box, label.colour);
}

}  // namespace zel::render
