// Navigation arrows and decorative animations.
#include "platform/files/files.h"
#include "room/room_reading.h"
#include "room/room_rules.h"

namespace zel::room {

void ReadNavigators(const CScript& script, CGyCard* card, std::vector<RoomNavigator>& navigators) {
  const std::vector<std::string> names = ConstItems(script, "Navigators");
  // One slot per listed name, in list order; a name whose definition lacks values still keeps its
  // slot.
  navigators.resize(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::vector<std::string> items = ConstItems(script, names[i]);
    RoomNavigator& navigator = navigators[i];
    const Vect2 at = Vect2Of(script, Item(items, 0));
    navigator.x = at.x;
    navigator.y = at.y;
    // The sprite is null when its definition or the card is missing, so the arrow's place and
    // target can exist without a picture.
    navigator.sprite = LoadSprite(script, Item(items, 1).c_str(), card);
    navigator.target = Item(items, 2);
  }
}

void ReadAnimations(const CScript& script, CGyCard* card, CSoundCard* soundCard,
                    std::vector<RoomAnimation>& animations) {
  const std::vector<std::string> names = ConstItems(script, "Animations");
  animations.resize(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::vector<std::string> items = ConstItems(script, names[i]);
    RoomAnimation& animation = animations[i];
    animation.sprite = LoadSprite(script, Item(items, 0).c_str(), card);
    const Vect2 at = Vect2Of(script, Item(items, 1));
    animation.x = at.x;
    animation.y = at.y;
    animation.minDelay = ParseDecimal(Item(items, 2));
    animation.maxDelay = ParseDecimal(Item(items, 3));
    // Playing starts at the first step with no time spent in it.
    animation.step = 0;
    animation.elapsed = 0;
    // Frame, duration, frame, duration, ...; a last frame without its duration is dropped.
    const std::vector<std::string> steps = ConstItems(script, Item(items, 4));
    animation.steps.reserve(steps.size() / 2);
    // The test on k + 1 keeps both reads inside the list: five values give two steps, from values
    // 0 and 1, then 2 and 3.
    for (std::size_t k = 0; k + 1 < steps.size(); k += 2) {
      animation.steps.push_back(AnimationStep{ParseDecimal(steps[k]), ParseDecimal(steps[k + 1])});
    }
    // The sound is the optional sixth value; with five or fewer no sound is loaded.
    if (items.size() >= 6) animation.sound = LoadSound(script, items[5].c_str(), soundCard);
    // Comes after both bounds are read, because the first pause is worked out from them and the
    // current tick count.
    animation.delay = AnimationPause(animation.minDelay, animation.maxDelay, zel::files::TickCount());
  }
}

}  // namespace zel::room
