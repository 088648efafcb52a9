// The jackpot meters, with the value layout of a `jackpot` definition.
#include "room/definition_schema.h"
#include "room/jackpot_meter.h"
#include "room/room_reading.h"

namespace zel::room {

JackpotDefinition ReadJackpotDefinition(const CScriptEntry& entry) {
  JackpotDefinition def;
  const ScriptValues v = entry.Values();
  const std::size_t count = v.size();
  auto at = [&](std::size_t i) -> std::string { return std::string(v[i]); };
  // Pictures sit at values 1, 3, 5 and 7 and the glyphs at 9; the odd positions leave room for a
  // separator between neighbours.
  for (int p = 0; p < 4; ++p) def.pictures[p] = at(1 + 2 * static_cast<std::size_t>(p));
  def.glyphs = at(9);
  // Widths at 12, 14, 16, ... up to the first "," of that series; without one
  // there is neither direction nor template.
  std::size_t k = 12;
  // Only even positions are tested, so the separators between widths do not end the series. With
  // "7" at 12, "," at 13, "9" at 14 and "," at 16, the widths are 7 and 9, k stops at 16 and the
  // word is read from 17.
  for (; k < count && v[k] != ","; k += 2) def.widths.push_back(ParseInt(v[k]));
  if (k >= count) return def;
  std::string word = std::string(CountedString(at(k + 1)).Lowered().text());
  if (word == "left" || word == "right") {
    def.direction = word == "left" ? 1 : 2;
    def.speed = ParseInt(at(k + 3));
    def.templateText = at(k + 5);
  } else {
    // Any other word is itself the template. It is read again from the values because `word` was
    // lowered for the comparison, which would change the template's letters.
    def.templateText = at(k + 1);
  }
  return def;
}

// Meter i belongs to name i in the list. A meter object is made even when its pictures or a device
// are missing; its `ready` then stays 0, so Tick and Settle do nothing.
void ReadJackpots(const CScript& script, CGyCard* card, CGyViewport* viewport, std::vector<RoomJackpot>& jackpots) {
  const std::vector<std::string> names = ConstItems(script, kMeter.listedIn);
  jackpots.resize(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::vector<std::string> items = ConstItems(script, names[i]);
    RoomJackpot& jackpot = jackpots[i];
    jackpot.id = ParseDecimal(Item(items, At(kMeter, "id")));
    const JackpotDefinition def =
        ReadJackpotDefinition(script.Find("jackpot", Item(items, At(kMeter, "jackpot")).c_str()));
    // Shown and target amounts both start at 0, so the meter does not count until its target is
    // raised.
    jackpot.meter =
        std::make_unique<CJackpotMeter>(def.pictures[0], def.pictures[1], def.pictures[2], def.pictures[3], def.glyphs,
                                        def.widths, def.direction, def.speed, def.templateText, 0, card, viewport);
    script.GetRect3(Item(items, At(kMeter, "panel")).c_str(), jackpot.corners);
  }
}

}  // namespace zel::room
