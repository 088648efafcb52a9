// A jackpot meter's building from its pictures and its counting; the drawing
// lives with the renderer.
#include "room/jackpot_meter.h"

#include <algorithm>
#include <limits>

#include "room/jackpot_text.h"
#include "room/room_records.h"

#include <cstdint>

namespace zel {

namespace {

// Memory and texture types of the meter's pictures.
constexpr int kMeterMemoryType = 3;
constexpr int kMeterTextureType = 5;

std::unique_ptr<CDib> LoadPicture(const std::string& path) {
  auto picture = std::make_unique<CDib>();
  if (!picture->Create(path.c_str())) return nullptr;
  return picture;
}

}  // namespace

CJackpotMeter::CJackpotMeter(const std::string& picture1, const std::string& picture2, const std::string& picture3,
                             const std::string& picture4, const std::string& glyphText,
                             const std::vector<std::int32_t>& glyphWidths, std::int32_t direction, std::int32_t speed,
                             const std::string& templateText, std::int32_t initialAmount, CGyCard* card,
                             CGyViewport* viewport) {
  if (card == nullptr || viewport == nullptr) return;
  // Pictures 1, 3, 2 and then 4 (when given); the first that fails leaves
  // the meter not ready.
  std::unique_ptr<CDib> face = LoadPicture(picture1);
  if (!face) return;
  std::unique_ptr<CDib> strip = LoadPicture(picture3);
  if (!strip) return;
  std::unique_ptr<CDib> pattern = LoadPicture(picture2);
  if (!pattern) return;
  std::unique_ptr<CDib> strip2;
  if (!picture4.empty()) {
    strip2 = LoadPicture(picture4);
    if (!strip2) return;
  }

  patternSprite = std::make_unique<CGySprite>(card);
  bool created = patternSprite->CreateFromDib(*pattern, kMeterMemoryType);

  shown = initialAmount;
  target = initialAmount;
  roll = 0;
  scroll = 0;
  // -speed of the most negative speed does not exist: it stays the largest step.
  const std::int32_t reversed = speed == INT32_MIN ? INT32_MAX : -speed;
  scrollStep = direction == 1 ? speed : direction == 2 ? reversed : 0;

  // One width per glyph after the ten digits; a glyph the list does not
  // reach gets width 0.
  glyphs = glyphText;
  for (std::size_t k = 10; k < glyphs.size(); ++k) {
    const std::size_t w = k - 10;
    widths.push_back(w < glyphWidths.size() ? glyphWidths[w] : 0);
  }
  this->templateText = templateText;

  faceTexture = std::make_unique<CGyTexture>(viewport);
  created = faceTexture->Create(face.get(), nullptr, 0, 1, kMeterTextureType, kMeterMemoryType) && created;
  workTexture = std::make_unique<CGyTexture>(viewport);
  created =
      workTexture->Create(face->GetWidth(), face->GetHeight(), 0, 1, kMeterTextureType, kMeterMemoryType) && created;
  glyphMask = std::move(strip);
  glyphMask2 = std::move(strip2);
  patternTexture = std::make_unique<CGyTexture>(viewport);
  created = patternTexture->Create(pattern.get(), nullptr, 0, 1, kMeterTextureType, kMeterMemoryType) && created;

  ready = created ? 1 : 0;
}

CJackpotMeter::~CJackpotMeter() = default;

std::int32_t CJackpotMeter::GlyphHeight() const {
  if (!glyphMask || glyphs.empty()) return 0;
  return glyphMask->GetHeight() / static_cast<std::int32_t>(glyphs.size());
}

std::string CJackpotMeter::DisplayText() const {
  return zel::room::LayJackpotAmount(zel::room::ParseJackpotTemplate(templateText).chars, shown);
}

namespace {

std::int32_t Saturate(std::int64_t v) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool CJackpotMeter::Settle() {
  if (ready == 0) return false;
  const bool changed = shown != target || roll != 0;
  shown = target;
  roll = 0;
  return changed;
}

void CJackpotMeter::Tick() {
  if (ready == 0) return;
  if (target <= shown) {
    shown = target;
    roll = 0;
  } else {
    // Without glyph cells there is nothing to roll through: the count waits.
    const std::int32_t gh = GlyphHeight();
    if (gh > 0) {
      const std::int64_t d = static_cast<std::int64_t>(target) - shown;
      std::int64_t step;
      if (d >= 600) {
        step = gh;
      } else if (d >= 400) {
        step = gh / 2;
      } else if (d >= 200) {
        step = gh / 4;
      } else {
        step = static_cast<std::int64_t>(gh / 4) * d / 200;
      }
      step = std::max<std::int64_t>(step, 1);
      const std::int64_t acc = static_cast<std::int64_t>(roll) + step;
      shown = Saturate(static_cast<std::int64_t>(shown) + acc / gh);
      roll = static_cast<std::int32_t>(acc % gh);
    }
  }
  // A pattern without width has no period to scroll through.
  const std::int32_t period = patternSprite ? patternSprite->GetWidth() : 0;
  if (period > 0) {
    const std::int64_t next = (static_cast<std::int64_t>(scroll) + scrollStep) % period;
    scroll = static_cast<std::int32_t>(next < 0 ? next + period : next);
  }
}

RoomJackpot::RoomJackpot() = default;
RoomJackpot::~RoomJackpot() = default;
RoomJackpot::RoomJackpot(RoomJackpot&&) noexcept = default;
RoomJackpot& RoomJackpot::operator=(RoomJackpot&&) noexcept = default;

}  // namespace zel
