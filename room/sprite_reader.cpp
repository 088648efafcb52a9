// The readers that turn "sprite" and "sound" definitions into library objects.
// Each call makes a new object and hands it to the caller; nothing is cached.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "room/room.h"
#include "room/room_reading.h"
#include "script/value_forms.h"

namespace zel::room {
namespace {

constexpr int kSpriteMemory = 2;
constexpr int kSoundMixer = 2;

// columns x rows, kept inside the 32-bit range the library takes.
int FrameCount(int columns, int rows) {
  const std::int64_t frames = static_cast<std::int64_t>(columns) * rows;
  return static_cast<int>(
      std::clamp<std::int64_t>(frames, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

SpriteFields ReadSpriteFields(const CScriptEntry& entry) {
  SpriteFields fields;
  const ScriptValues v = entry.Values();
  const std::size_t count = v.size();
  auto at = [&](std::size_t i) -> std::string_view { return v[i]; };
  // A leading number (and the token after it) is skipped; it means nothing.
  std::size_t k = (count > 1 && IsNumber(at(1))) ? 3 : 1;
  if (k >= count) return fields;  // no picture token
  fields.picture = std::string(at(k));
  if (at(k + 1) == ":" && k + 2 < count) {
    fields.mask = std::string(at(k + 2));
    k += 2;
  }
  k += 2;
  if (k < count && IsNumber(at(k))) {
    fields.first = ParseInt(at(k));
    if (k + 2 < count) fields.second = ParseInt(at(k + 2));
  }
  const std::size_t n = fields.mask.size();
  if (n >= 3) {
    const std::string_view tail = std::string_view(fields.mask).substr(n - 3);
    fields.alphaMask = CompareNoCase(tail, "ms8") == 0;
  }
  return fields;
}

std::unique_ptr<CGyMultiSprite> CreateMultiSprite(const char* picture, const char* mask, int frameCount, CGyCard* card,
                                                  int columns, bool alphaMask) {
  if (card == nullptr || picture == nullptr || *picture == '\0') return nullptr;
  if (columns < 1) columns = 1;
  const bool hasMask = mask != nullptr && *mask != '\0';

  // Load results are not checked: an unread file gives an empty picture,
  // and the sprite made from it shows nothing.
  CDib pictureDib;
  (void)pictureDib.Create(picture);
  CDib maskDib;
  if (hasMask) {
    (void)maskDib.Create(mask);
    if (!alphaMask) pictureDib.ApplyMask(maskDib);
  }

  auto sprite = std::make_unique<CGyMultiSprite>(card);
  const int rows = frameCount / columns;
  (void)sprite->CreateFromDib(pictureDib, columns, rows, frameCount, kSpriteMemory);
  if (hasMask && alphaMask) (void)sprite->SetAlpha(maskDib, columns, rows, frameCount);
  sprite->SetColorKey(0);
  return sprite;
}

std::unique_ptr<CGyMultiSprite> LoadSprite(const CScript& script, const char* name, CGyCard* card) {
  const SpriteFields fields = ReadSpriteFields(script.Find("sprite", name != nullptr ? name : ""));
  // A grid needs at least one column; fewer are taken as one.
  const int columns = std::max(fields.first, 1);
  return CreateMultiSprite(fields.picture.c_str(), fields.mask.c_str(), FrameCount(columns, fields.second), card,
                           columns, fields.alphaMask);
}

std::unique_ptr<CStaticSound> LoadSound(const CScript& script, const char* name, CSoundCard* soundCard) {
  if (soundCard == nullptr) return nullptr;

  CountedString file;
  bool loop = false;
  std::int32_t volume = 0;
  std::int32_t pan = 0;
  script.Find("sound", name != nullptr ? name : "").GetSound(file, loop, volume, pan);
  if (file.IsEmpty()) return nullptr;

  auto sound = std::make_unique<CStaticSound>(soundCard);
  (void)sound->Create(file.c_str(), kSoundMixer, loop);
  sound->SetVolume(static_cast<double>(volume));
  sound->SetPan(static_cast<double>(pan));
  return sound;
}

}  // namespace zel::room
