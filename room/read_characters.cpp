// The numbered characters. The script gives file name patterns; numbers 1, 2,
// 3, ... are taken while both pictures exist.
#include "platform/files/files.h"
#include "room/room_reading.h"

namespace zel::room {

void LoadCharacters(const CScript& script, CGyCard* card, std::vector<RoomCharacter>& characters) {
  const SpriteFields room = ReadSpriteFields(script.Find("sprite", "CharacterInRoom"));
  const SpriteFields dialog = ReadSpriteFields(script.Find("sprite", "CharacterInDialog"));
  // Patterns without a number name the same files for every number: one
  // character, not an endless loop.
  const bool numbered = HasNumberConversion(room.picture) || HasNumberConversion(dialog.picture);

  characters.clear();
  for (std::int32_t n = 1;; ++n) {
    const std::string roomPicture = FormatCharacterPattern(room.picture, n);
    const std::string roomMask = FormatCharacterPattern(room.mask, n);
    const std::string dialogPicture = FormatCharacterPattern(dialog.picture, n);
    const std::string dialogMask = FormatCharacterPattern(dialog.mask, n);
    if (!zel::files::CanOpenForReading(roomPicture)) break;
    if (!zel::files::CanOpenForReading(dialogPicture)) break;
    if (characters.size() >= static_cast<std::size_t>(kMaxCharacters)) {
      WarnCapacity("characters", kMaxCharacters);
      break;
    }
    RoomCharacter character;
    character.roomSprite =
        CreateMultiSprite(roomPicture.c_str(), roomMask.c_str(), room.second, card, room.first, room.alphaMask);
    character.dialogSprite = CreateMultiSprite(dialogPicture.c_str(), dialogMask.c_str(), dialog.second, card,
                                               dialog.first, dialog.alphaMask);
    characters.push_back(std::move(character));
    if (!numbered) break;
  }
}

}  // namespace zel::room
