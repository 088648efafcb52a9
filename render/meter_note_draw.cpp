/*
 * Paints small text notes and controls straight onto the viewport: boxed notes over jackpot meters
 * and at the top of the lobby, and the table dialog's seat offer and star. A meter note finds its
 * place by projecting the panel's corners through the room's camera to a screen rectangle and
 * centring a box on it. The drawing functions keep nothing between calls: each takes the device
 * context, selects its own font, paints back to front, then restores the old font and releases the
 * context.
 */
#include "render/meter_note_draw.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "platform/gy/gy_dc.h"
#include "room/lobby_size.h"

namespace zel::render {
namespace {

constexpr int kNoteFontTenths = 90;
constexpr int kPadding = 4;
constexpr std::uint32_t kBoxColour = 0x101010;   // 0x00BBGGRR
constexpr std::uint32_t kBrightText = 0x00D7FF;  // gold
constexpr std::uint32_t kDimText = 0x4A8CA8;     // gold, darker
constexpr std::uint32_t kFrameColour = 0xFFFFFF;

// The camera the loader gives the viewport: view, then a projection whose
// vertical field of view follows from the drawing area's shape.
CMatrix CameraOf(const CScript& script) {
  float fov = 0.0f;
  float unused = 0.0f;
  CMatrix view;
  script.Find("camera", "Camera").GetCamera(fov, unused, view);
  constexpr double kAspect = static_cast<double>(kDrawingHeight) / kLobbyWidth;
  // Scales the tangent of the half-angle, not the angle itself, by height over width. With a ratio
  // of 0.75 and a horizontal field of 90 degrees, tan 45 is 1 and the vertical field is 2 *
  // atan(0.75), about 73.7 degrees.
  const double vertical = 2.0 * std::atan(kAspect * std::tan(static_cast<double>(fov) / 2.0));
  CMatrix projection;
  projection.Perspective(fov, static_cast<float>(vertical), 0.0f, 10000.0f);
  // View comes first because MeterScreenBox multiplies points as row vectors from the left.
  return view * projection;
}

}  // namespace

GyRect MeterScreenBox(const Room& room, const RoomJackpot& jackpot) {
  if (jackpot.corners.size() < 4) return GyRect{0, 0, 0, 0};
  const CMatrix m = CameraOf(room.script);
  // Inverted limits, so that the first corner replaces all four. The right side needs lowest(), as
  // min() of a double is the smallest positive value.
  double left = std::numeric_limits<double>::max(), top = left;
  double right = std::numeric_limits<double>::lowest(), bottom = right;
  for (std::size_t i = 0; i < 4; ++i) {
    const double p[4] = {jackpot.corners[i].x, jackpot.corners[i].y, jackpot.corners[i].z, 1.0};
    double out[4] = {0, 0, 0, 0};
    for (int c = 0; c < 4; ++c) {
      for (int r = 0; r < 4; ++r) out[c] += p[r] * m.m[r][c];
    }
    // Dividing by w makes sense only for a corner in front of the camera, and one bad corner
    // empties the whole result. The negated test also rejects NaN, which a plain "w <= 1e-6" would
    // let through.
    if (!(out[3] > 1e-6)) return GyRect{0, 0, 0, 0};
    const double x = (out[0] / out[3] + 1.0) / 2.0 * kLobbyWidth;
    // Projected coordinates run from -1 to 1, so an x of 0.5 lands at three quarters of the width.
    // y is flipped, as it grows upwards there and downwards on the screen.
    const double y = (1.0 - out[1] / out[3]) / 2.0 * kLobbyHeight;
    if (!std::isfinite(x) || !std::isfinite(y)) return GyRect{0, 0, 0, 0};
    left = std::min(left, x), right = std::max(right, x);
    top = std::min(top, y), bottom = std::max(bottom, y);
  }
  // Clamped to the lobby: a panel partly outside still places its note inside.
  const auto clampX = [](double v) { return static_cast<int>(std::clamp(v, 0.0, double{kLobbyWidth})); };
  // Clamping comes before the cast, since converting a double outside int's range is undefined.
  const auto clampY = [](double v) { return static_cast<int>(std::clamp(v, 0.0, double{kLobbyHeight})); };
  return GyRect{clampX(left), clampY(top), clampX(right), clampY(bottom)};
}

void DrawMeterNotes(CGyViewport* viewport, const Room& room, const std::vector<MeterNote>& notes) {
  if (viewport == nullptr || notes.empty()) return;
  GyDC* dc = viewport->GetDC();
  if (dc == nullptr) return;
  const std::unique_ptr<GyFont> font = GyFont::CreatePointFont(kNoteFontTenths, "Arial", FW_BOLD);
  // The old font has to be selected again before this function returns, because the new one is
  // destroyed with its unique_ptr.
  GyFont* const previous = dc->SelectFont(font.get());
  dc->SetBkMode(TRANSPARENT_BK);
  for (const MeterNote& note : notes) {
    for (const RoomJackpot& jackpot : room.jackpots) {
      // There is no break after a match, so jackpots that share an id each get the note.
      if (jackpot.id != note.jackpotId || !jackpot.meter || note.text.empty()) continue;
      const GyRect panel = MeterScreenBox(room, jackpot);
      const GySize extent = dc->GetTextExtent(note.text);
      const int width = extent.cx + 2 * kPadding, height = extent.cy + 2 * kPadding;
      // Centred on the panel, kept inside the lobby.
      const int left = std::clamp((panel.left + panel.right - width) / 2, 0, std::max(0, kLobbyWidth - width));
      // The inner max keeps the upper bound at 0 or more when the box is taller than the lobby;
      // std::clamp is undefined if its bounds cross.
      const int top = std::clamp((panel.top + panel.bottom - height) / 2, 0, std::max(0, kLobbyHeight - height));
      // The frame is a rectangle one pixel larger on each side, filled first so that the box
      // covers all but its edge.
      dc->FillRect(GyRect{left - 1, top - 1, left + width + 1, top + height + 1}, kFrameColour);
      dc->FillRect(GyRect{left, top, left + width, top + height}, kBoxColour);
      dc->SetTextColor(note.dim ? kDimText : kBrightText);
      dc->TextOut(left + kPadding, top + kPadding, note.text);
    }
  }
  dc->SelectFont(previous);
  viewport->ReleaseDC(dc);
}

void DrawSeatOffer(CGyViewport* viewport, const InteractionState::SeatOffer& offer) {
  if (viewport == nullptr || !offer.shown || offer.text.empty()) return;
  GyDC* dc = viewport->GetDC();
  if (dc == nullptr) return;
  const std::unique_ptr<GyFont> font = GyFont::CreatePointFont(kNoteFontTenths, "Arial", FW_BOLD);
  GyFont* const previous = dc->SelectFont(font.get());
  dc->SetBkMode(TRANSPARENT_BK);
  dc->SetTextColor(offer.watching ? kFrameColour : kBrightText);
  GyRect box{offer.x, offer.y, offer.x + offer.width, offer.y + offer.height};
  dc->DrawText(offer.text, box, DT_LEFT | DT_SINGLELINE | DT_VCENTER);
  if (!offer.watching) {
    // The underline follows the text but stops at the offer's width: 120 pixels of text in a 100
    // pixel offer get a 100 pixel line.
    const int width = std::min<int>(dc->GetTextExtent(offer.text).cx, offer.width);
    dc->FillRect(GyRect{offer.x, offer.y + offer.height - 2, offer.x + width, offer.y + offer.height - 1}, kBrightText);
  }
  dc->SelectFont(previous);
  viewport->ReleaseDC(dc);
}

void DrawDialogStar(CGyViewport* viewport, const InteractionState::DialogStar& star) {
  if (viewport == nullptr || !star.shown) return;
  GyDC* dc = viewport->GetDC();
  if (dc == nullptr) return;
  const std::unique_ptr<GyFont> font = GyFont::CreatePointFont(140, "DejaVu Sans", FW_BOLD);
  GyFont* const previous = dc->SelectFont(font.get());
  dc->SetBkMode(TRANSPARENT_BK);
  dc->SetTextColor(star.on ? kBrightText : kFrameColour);
  GyRect box{star.x, star.y, star.x + star.width, star.y + star.height};
  dc->DrawText(star.on ? "\u2605" : "\u2606", box, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  dc->SelectFont(previous);
  viewport->ReleaseDC(dc);
}

void DrawTopNote(CGyViewport* viewport, const std::string& text) {
  if (viewport == nullptr || text.empty()) return;
  GyDC* dc = viewport->GetDC();
  if (dc == nullptr) return;
  const std::unique_ptr<GyFont> font = GyFont::CreatePointFont(kNoteFontTenths, "Arial", FW_BOLD);
  GyFont* const previous = dc->SelectFont(font.get());
  const GySize extent = dc->GetTextExtent(text);
  // Two pixels less than the lobby leave room for the frame: at the widest, left is 1 and the
  // frame spans 0 to kLobbyWidth.
  const int width = std::min(extent.cx + 2 * kPadding, kLobbyWidth - 2);
  const int left = (kLobbyWidth - width) / 2, top = 8;
  dc->FillRect(GyRect{left - 1, top - 1, left + width + 1, top + extent.cy + 2 * kPadding + 1}, kFrameColour);
  dc->FillRect(GyRect{left, top, left + width, top + extent.cy + 2 * kPadding}, kBoxColour);
  dc->SetBkMode(TRANSPARENT_BK);
  dc->SetTextColor(kBrightText);
  dc->TextOut(left + kPadding, top + kPadding, text);
  dc->SelectFont(previous);
  viewport->ReleaseDC(dc);
}

}  // namespace zel::render
