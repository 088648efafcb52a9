// The room loader's reading steps and the text helpers they share. Internal
// to room/ (and its tests and tools): the rest of the lobby sees only the
// records the steps fill.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "room/room_records.h"
#include "script/script.h"

class CZELCtrl;

namespace zel::room {

// --- conversions of object items ---------------------------------------------
// Decimal integer rules: leading blanks, optional sign, digits up to the first
// other byte; no digits give 0; saturates at the 32-bit bounds. No hex prefix.
std::int32_t ParseDecimal(std::string_view text);
// Decimal floating point: leading blanks, optional sign, digits with an
// optional point, optional exponent; stops at the first byte that does not
// fit; no number gives 0.0. Out-of-range values saturate at the largest
// finite double.
double ParseDecimalDouble(std::string_view text);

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
// Every "%d" replaced by the decimal number; every other byte, '%' included,
// as written, so a pattern can never make the formatting read more arguments.
std::string FormatCharacterPattern(std::string_view pattern, std::int32_t number);
bool HasNumberConversion(std::string_view pattern);

// The fields of a sprite definition read with the sprite layout: picture,
// optional mask after ":", then two optional numbers (1 when absent).
struct SpriteFields {
  std::string picture;
  std::string mask;
  std::int32_t first = 1;   // columns
  std::int32_t second = 1;  // rows for LoadSprite; the frame count for characters
  bool alphaMask = false;
};
SpriteFields ReadSpriteFields(const CScriptEntry& entry);

// --- capacities ----------------------------------------------------------------
// One line on stderr: the room holds more `what` than fit; the rest is ignored.
void WarnCapacity(const char* what, int capacity);

// --- reading steps -------------------------------------------------------------
// Step 6: `const Games` into the slots (which the caller has reset).
void ReadGames(const CScript& script, std::array<RoomGame, kGameSlotCount>& games);
// Step 7: `const Tables`, appended in script order.
void ReadTables(const CScript& script, const std::array<RoomGame, kGameSlotCount>& games,
                std::vector<RoomTable>& tables);
// Step 8: `const Seats`, each inserted after the last seat whose y is not
// greater than its own (binary search: ties keep definition order).
void ReadSeats(const CScript& script, std::vector<RoomSeat>& seats);
// Step 9: numbered characters for as long as both picture files exist.
void LoadCharacters(const CScript& script, CGyCard* card, std::vector<RoomCharacter>& characters,
                    std::array<CGyMultiSprite*, kMaxCharacters>& dialogCharacters, std::int32_t& count);
// Steps 10 and 11 create pictures and sounds through the control's readers.
void ReadNavigators(CZELCtrl& ctrl);
// The first pause of each animation is drawn from the tick count.
void ReadAnimations(CZELCtrl& ctrl);
// Step 13.
void ReadVolumeRange(const CScript& script, double& minVolume, double& maxVolume);
// Step 14: view and projection of the `camera Camera` definition onto the viewport.
void ApplyCamera(const CScript& script, CGyViewport* viewport);
// Step 15.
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
// Step 17: the ids of the Multiplayer tables, tab-separated, in array order.
std::string RegistrationText(const std::vector<RoomTable>& tables, const std::array<RoomGame, kGameSlotCount>& games);

}  // namespace zel::room
