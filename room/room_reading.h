// The room loader's readers and the text helpers they share. Internal to
// room/ (and its tests and tools): the rest of the lobby sees only the Room
// they fill.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <memory>

#include "room/room.h"
#include "room/room_records.h"
#include "script/script.h"

namespace zel::room {

// --- conversions of object items ---------------------------------------------
// Decimal integer rules: leading blanks, optional sign, digits up to the first
// other byte; no digits give 0; saturates at the 32-bit bounds. No hex prefix.
// `used`, when given, is set to the bytes the number took (0 without digits),
// so a caller can tell a whole number from one followed by something else.
std::int32_t ParseDecimal(std::string_view text, std::size_t* used = nullptr);
// Decimal floating point: leading blanks, optional sign, digits with an
// optional point, optional exponent; stops at the first byte that does not
// fit; no number gives 0.0. Out-of-range values saturate at the largest
// finite double. `used` as for ParseDecimal.
double ParseDecimalDouble(std::string_view text, std::size_t* used = nullptr);

// The items of the `const` definition `name` (values 1, 3, 5, ...).
std::vector<std::string> ConstItems(const CScript& script, std::string_view name);
// Item k of an object, or "" past its end (a missing item reads as empty).
inline const std::string& Item(const std::vector<std::string>& items, std::size_t k) {
  static const std::string empty;
  return k < items.size() ? items[k] : empty;
}
// The point of the `vect2` definition `name`.
Vect2 Vect2Of(const CScript& script, const std::string& name);

// --- character file patterns ------------------------------------------------
// Every integer conversion ("%d", "%i", with flags from "-+ 0" and a width of
// up to two digits: "%02d", "%3d") replaced by the number, "%%" by '%'; every
// other byte, any other '%' included, as written, so a pattern can never make
// the formatting read another argument or write an unbounded field.
std::string FormatCharacterPattern(std::string_view pattern, std::int32_t number);
bool HasNumberConversion(std::string_view pattern);

// The fields of a sprite definition, read by position: an optional leading
// number (skipped with the token after it), the picture, an optional mask
// after ":", then two optional numbers (1 when absent).
struct SpriteFields {
  std::string picture;
  std::string mask;
  std::int32_t first = 1;   // columns
  std::int32_t second = 1;  // rows for LoadSprite; the frame count for characters
  bool alphaMask = false;
};
SpriteFields ReadSpriteFields(const CScriptEntry& entry);

// A picture of `frameCount` frames in `columns` columns from files, with an
// optional mask (applied, or used as alpha when `alphaMask`). Null without a
// card or picture path.
std::unique_ptr<CGyMultiSprite> CreateMultiSprite(const char* picture, const char* mask, int frameCount, CGyCard* card,
                                                  int columns, bool alphaMask);

// --- capacities ----------------------------------------------------------------
// A warning through the log: the room holds more `what` than fit; the rest is ignored.
void WarnCapacity(const char* what, int capacity);

// --- readers ---------------------------------------------------------------------
// `const Games` into the slots (which the caller has reset).
void ReadGames(const CScript& script, std::array<RoomGame, kGameSlotCount>& games);
// `const Tables`, appended in script order; reads the game kinds.
void ReadTables(const CScript& script, const std::array<RoomGame, kGameSlotCount>& games,
                std::vector<RoomTable>& tables);
// `const Seats`, each inserted after the last seat whose y is not greater
// than its own (ties keep definition order).
void ReadSeats(const CScript& script, std::vector<RoomSeat>& seats);
// Numbered characters for as long as both picture files exist.
void LoadCharacters(const CScript& script, CGyCard* card, std::vector<RoomCharacter>& characters);
void ReadNavigators(const CScript& script, CGyCard* card, std::vector<RoomNavigator>& navigators);
// The first pause of each animation is drawn from the tick count.
void ReadAnimations(const CScript& script, CGyCard* card, CSoundCard* soundCard,
                    std::vector<RoomAnimation>& animations);
void ReadVolumeRange(const CScript& script, double& minVolume, double& maxVolume);
// The jackpot meters, with the value layout of a `jackpot` definition.
struct JackpotDefinition {
  std::string pictures[4];
  std::string glyphs;
  std::vector<std::int32_t> widths;
  std::int32_t direction = 0;  // 1 left, 2 right, 0 none
  std::int32_t speed = 1;
  std::string templateText;
};
JackpotDefinition ReadJackpotDefinition(const CScriptEntry& entry);
void ReadJackpots(const CScript& script, CGyCard* card, CGyViewport* viewport, std::vector<RoomJackpot>& jackpots);
// The table dialog: its geometry, its layouts by table range and its pictures.
void LoadDialogLayouts(const CScript& script, CGyCard* card, Room& room);

}  // namespace zel::room
