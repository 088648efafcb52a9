// The readers that turn "sprite" and "sound" definitions into library objects.
// Each call makes a new object and hands it to the caller; nothing is cached.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "control/zel_ctrl.h"
#include "script/script.h"
#include "script/value_forms.h"

namespace {

constexpr int kSpriteMemory = 2;
constexpr int kSoundMixer = 2;

// The fields of a sprite definition, read by position.
struct SpriteFields {
  bool hasPicture = false;
  const char* picture = "";
  const char* mask = "";
  int columns = 1;
  int rows = 1;
  bool alphaMask = false;
};

bool EndsWithMs8(const CountedString& path) {
  const std::string_view text = path.text();
  if (text.size() < 3) return false;
  const std::string_view tail = text.substr(text.size() - 3);
  auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(tail[0]) == 'm' && lower(tail[1]) == 's' && tail[2] == '8';
}

SpriteFields ReadSpriteFields(const CScriptEntry& entry) {
  const CountedStringArray& v = entry.values;
  const std::size_t count = v.size();
  auto has = [count](std::size_t i) { return i < count; };

  SpriteFields fields;
  // A leading number (and the token after it) is skipped; it means nothing.
  std::size_t k = (has(1) && IsNumber(v[1].text())) ? 3 : 1;
  if (!has(k)) return fields;
  fields.hasPicture = true;
  fields.picture = v[k].c_str();

  if (has(k + 1) && v[k + 1].text() == ":" && has(k + 2)) {
    fields.mask = v[k + 2].c_str();
    fields.alphaMask = EndsWithMs8(v[k + 2]);
    k += 2;
  }

  k += 2;
  if (has(k) && IsNumber(v[k].text())) {
    fields.columns = ParseInt(v[k].text());
    if (has(k + 2)) fields.rows = ParseInt(v[k + 2].text());
  }
  // A grid needs at least one column; fewer are taken as one.
  if (fields.columns < 1) fields.columns = 1;
  return fields;
}

// columns x rows, kept inside the 32-bit range the library takes.
int FrameCount(int columns, int rows) {
  const std::int64_t frames = static_cast<std::int64_t>(columns) * rows;
  return static_cast<int>(std::clamp<std::int64_t>(frames, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

CGyMultiSprite* CreateMultiSprite(const char* picture, const char* mask, int frameCount, CGyCard* card, int columns,
                                  bool alphaMask) {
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
  return sprite.release();
}

CGyMultiSprite* CZELCtrl::LoadSprite(const char* name) {
  const SpriteFields fields = ReadSpriteFields(m_script.Find("sprite", name != nullptr ? name : ""));
  if (!fields.hasPicture) return nullptr;
  CGyCard* card = m_host != nullptr ? m_host->card : nullptr;
  return CreateMultiSprite(fields.picture, fields.mask, FrameCount(fields.columns, fields.rows), card, fields.columns,
                           fields.alphaMask);
}

void CScriptEntry::GetSound(CountedString& file, bool& loop, std::int32_t& volume, std::int32_t& pan) const {
  const std::size_t count = values.size();
  loop = false;
  volume = 0;
  pan = 0;
  const std::size_t fileAt = (count > 1 && IsNumber(values[1].text())) ? 3 : 1;
  file = fileAt < count ? values[fileAt] : CountedString();

  // From values[3] on, whichever token held the file.
  std::size_t i = 3;
  for (; i < count; ++i) {
    if (values[i].text() == "loop") loop = true;
    if (IsNumber(values[i].text())) break;
  }
  if (i < count) {
    volume = ParseInt(values[i].text());
    if (i + 2 < count) pan = ParseInt(values[i + 2].text());
  }
}

CStaticSound* CZELCtrl::LoadSound(const char* name) {
  CSoundCard* soundCard = m_host != nullptr ? m_host->soundCard : nullptr;
  if (soundCard == nullptr) return nullptr;

  CountedString file;
  bool loop = false;
  std::int32_t volume = 0;
  std::int32_t pan = 0;
  m_script.Find("sound", name != nullptr ? name : "").GetSound(file, loop, volume, pan);
  if (file.IsEmpty()) return nullptr;

  auto sound = std::make_unique<CStaticSound>(soundCard);
  (void)sound->Create(file.c_str(), kSoundMixer, loop);
  sound->SetVolume(static_cast<double>(volume));
  sound->SetPan(static_cast<double>(pan));
  return sound.release();
}
