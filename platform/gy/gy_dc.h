// Device-context text on an engine surface, with the window system's
// conventions: fonts by face, height in tenths of a point and weight; window
// colour values 0x00BBGGRR; DrawText format flags.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/export.h"
#include "platform/gy/gy_types.h"

namespace zel {

struct GyBitmap;

// DrawText format flags (the window system's values).
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400;

constexpr int TRANSPARENT_BK = 1;
constexpr int OPAQUE_BK = 2;

constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

// A font: face ("Arial" resolves to Liberation Sans, then DejaVu Sans), size
// in tenths of a point at 96 dpi, weight. Fonts that cannot be found draw no
// text (one warning through the log sink).
class ZEL_EXPORT GyFont {
 public:
  static std::unique_ptr<GyFont> CreatePointFont(int tenthsOfPoint, std::string_view face, int weight = FW_NORMAL);
  // The stock variable-width font: 8-point sans-serif.
  static GyFont* AnsiVarFont();
  virtual ~GyFont();

  int PixelHeight() const;  // em height in pixels: points * 96 / 72, rounded
  int LineHeight() const;   // win ascent + win descent, in pixels
  int Ascent() const;

  struct Impl;
  Impl* GetImpl() const { return impl_.get(); }

 private:
  GyFont();
  std::unique_ptr<Impl> impl_;
};

// Draws into the pixels of one surface. Obtained from CGySurface::GetDC.
class ZEL_EXPORT GyDC {
 public:
  explicit GyDC(GyBitmap* target);
  ~GyDC();

  GyFont* SelectFont(GyFont* font);                    // returns the previous font; null selects the stock font
  std::uint32_t SetTextColor(std::uint32_t colorref);  // 0x00BBGGRR; returns the previous colour
  int SetBkMode(int mode);
  std::uint32_t SetBkColor(std::uint32_t colorref);  // for OPAQUE_BK; returns the previous colour
  // Extent of one line of text (line feeds not interpreted).
  GySize GetTextExtent(std::string_view text) const;
  void TextOut(int x, int y, std::string_view text);
  // Draws `text` into `rect` with DT_* flags. With DT_CALCRECT nothing is
  // drawn and `rect` receives the extent of all lines. Returns the height of
  // the text drawn. Clipped to the rectangle unless DT_NOCLIP.
  int DrawText(std::string_view text, GyRect& rect, unsigned format);
  // Fills with a window colour value 0x00BBGGRR.
  void FillRect(const GyRect& rect, std::uint32_t colorref);

  // Receives every drawing call (operation, integer arguments, text); the
  // surface that hands out the context reports them to its card's observer.
  using Reporter = std::function<void(const char* op, std::vector<int> args, std::string text)>;
  void SetReporter(Reporter reporter) { reporter_ = std::move(reporter); }

 private:
  // Draws one line with its top-left at (x, y), clipped to `clip`.
  void DrawLine(int x, int y, std::string_view text, const GyRect& clip);
  GyFont* CurrentFont() const;
  Reporter reporter_;
  GyBitmap* target_;
  GyFont* font_ = nullptr;
  std::uint32_t textColor_ = 0;
  std::uint32_t bkColor_ = 0xFFFFFF;
  int bkMode_ = OPAQUE_BK;
};

}  // namespace zel
