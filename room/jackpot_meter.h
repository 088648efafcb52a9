// A jackpot meter: a rolling counter drawn as a panel in the room's 3D space,
// its digits windows through which a scrolling pattern shows. Built from a
// jackpot definition; counted and scrolled on every tick; drawn every frame by
// the renderer (render/jackpot_meter_draw.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gy/gy.h"
#include "script/value_forms.h"

namespace zel {

class CJackpotMeter {
 public:
  // Loads pictures 1 to 3 (and 4 when `picture4` is not empty); the meter is
  // ready only when every picture and texture was created.
  // direction: 1 left, 2 right, 0 none.
  CJackpotMeter(const std::string& picture1, const std::string& picture2, const std::string& picture3,
                const std::string& picture4, const std::string& glyphText, const std::vector<std::int32_t>& glyphWidths,
                std::int32_t direction, std::int32_t speed, const std::string& templateText, std::int32_t initialAmount,
                CGyCard* card, CGyViewport* viewport);
  virtual ~CJackpotMeter();
  CJackpotMeter(const CJackpotMeter&) = delete;
  CJackpotMeter& operator=(const CJackpotMeter&) = delete;

  // One 50 ms step: counting towards `target` and scrolling the pattern.
  void Tick();
  // Reduced motion: the count jumps to `target` without rolling and the
  // pattern stands still. True when the shown amount changed.
  bool Settle();

  // The text the meter shows for `shown` (template escapes removed, digits
  // put in, leading groups blanked; a blank is ' ').
  std::string DisplayText() const;
  // Glyph cell height: glyph strip height / number of glyphs.
  std::int32_t GlyphHeight() const;

  std::unique_ptr<CGySprite> patternSprite;
  std::unique_ptr<CGyTexture> faceTexture;
  std::unique_ptr<CGyTexture> workTexture;
  std::unique_ptr<CGyTexture> patternTexture;
  std::unique_ptr<CDib> glyphMask;
  std::unique_ptr<CDib> glyphMask2;  // null or empty when the definition gives no picture 4
  std::int32_t shown = 0;
  std::int32_t target = 0;
  std::int32_t roll = 0;
  std::int32_t scroll = 0;
  std::int32_t scrollStep = 0;
  std::string glyphs;
  std::string templateText;  // the display template
  std::vector<std::int32_t> widths;
  std::int32_t ready = 0;
};

}  // namespace zel
