/*
 * Draws the host's messages with the GDI-like drawing classes into bitmaps of their own and
 * returns the pixels with their place in the lobby. The banner has a fixed size; the note is
 * measured first and its bitmap made to fit.
 */
#include "host/zel-lobby/host_banner.h"

#include "include/zel/zel.h"
#include "platform/gy/gy_dc.h"

namespace zel::host {

namespace {

constexpr std::uint32_t kBackdrop = 0xE0101820;  // premultiplied dark blue, mostly opaque

HostPicture FromBitmap(const GyBitmap& bitmap, int x, int y) {
  return HostPicture{bitmap.pixels, bitmap.width, bitmap.height, x, y};
}

}  // namespace

HostPicture DrawBanner(const std::string& title, const std::string& detail) {
  GyBitmap banner(520, 70);
  for (auto& pixel : banner.pixels) pixel = kBackdrop;
  {
    GyDC dc(&banner);
    dc.SetBkMode(TRANSPARENT_BK);
    auto bold = GyFont::CreatePointFont(140, "Arial", FW_BOLD);
    auto regular = GyFont::CreatePointFont(100, "Arial", FW_NORMAL);
    dc.SelectFont(bold.get());
    // Red is the lowest byte here: red FF, green D5, blue 4F, the reverse of the order in
    // kBackdrop.
    dc.SetTextColor(0x4FD5FF);  // gold, as a window colour value
    GyRect top{0, 10, banner.width, 36};
    dc.DrawText(title, top, DT_CENTER | DT_SINGLELINE);
    dc.SelectFont(regular.get());
    dc.SetTextColor(0xFFFFFF);
    GyRect bottom{0, 40, banner.width, 62};
    dc.DrawText(detail, bottom, DT_CENTER | DT_SINGLELINE);
    // The fonts are declared after dc and destroyed before it, so they are deselected first.
    dc.SelectFont(nullptr);
  }
  return FromBitmap(banner, (ZEL_FRAME_WIDTH - banner.width) / 2, ZEL_FRAME_HEIGHT - banner.height - 24);
}

HostPicture DrawNote(const std::string& text) {
  auto font = GyFont::CreatePointFont(100, "Arial", FW_BOLD);
  GyRect extent{0, 0, 0, 0};
  {
    // One pixel is enough: DT_CALCRECT only measures and draws nothing.
    GyBitmap scratch(1, 1);
    GyDC dc(&scratch);
    dc.SelectFont(font.get());
    dc.DrawText(text, extent, DT_LEFT | DT_SINGLELINE | DT_CALCRECT);
    dc.SelectFont(nullptr);
  }
  // Leaves 10 pixels at each side and 6 above and below: text of 100 x 16 gives a note of 120 x
  // 28.
  GyBitmap note(extent.Width() + 20, extent.Height() + 12);
  for (auto& pixel : note.pixels) pixel = kBackdrop;  // as the banner
  {
    GyDC dc(&note);
    dc.SetBkMode(TRANSPARENT_BK);
    dc.SelectFont(font.get());
    dc.SetTextColor(0xFFFFFF);
    GyRect box{0, 0, note.width, note.height};
    dc.DrawText(text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectFont(nullptr);
  }
  return FromBitmap(note, 8, 8);
}

}  // namespace zel::host
