// Navigation arrows and decorative animations.
#include "platform/files/files.h"
#include "room/definition_schema.h"
#include "room/room_reading.h"
#include "room/room_rules.h"

namespace zel::room {

// Entry i belongs to name i in the list. A navigator whose picture cannot be loaded keeps its
// place with a null sprite, and its target is stored as plain text without being looked up here.
void ReadNavigators(const CScript& script, CGyCard* card, std::vector<RoomNavigator>& navigators) {
  const std::vector<std::string> names = ConstItems(script, kNavigator.listedIn);
  navigators.resize(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::vector<std::string> items = ConstItems(script, names[i]);
    RoomNavigator& navigator = navigators[i];
    const Vect2 at = Vect2Of(script, Item(items, At(kNavigator, "position")));
    navigator.x = at.x;
    navigator.y = at.y;
    navigator.sprite = LoadSprite(script, Item(items, At(kNavigator, "picture")).c_str(), card);
    navigator.target = Item(items, At(kNavigator, "target"));
  }
}

// Builds each animation in place: picture, position and pause bounds first, then its steps, its
// optional sound and its first pause.
void ReadAnimations(const CScript& script, CGyCard* card, CSoundCard* soundCard,
                    std::vector<RoomAnimation>& animations) {
  const std::vector<std::string> names = ConstItems(script, kAnimation.listedIn);
  animations.resize(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::vector<std::string> items = ConstItems(script, names[i]);
    RoomAnimation& animation = animations[i];
    animation.sprite = LoadSprite(script, Item(items, At(kAnimation, "picture")).c_str(), card);
    const Vect2 at = Vect2Of(script, Item(items, At(kAnimation, "position")));
    animation.x = at.x;
    animation.y = at.y;
    animation.minDelay = ParseDecimal(Item(items, At(kAnimation, "shortest")));
    animation.maxDelay = ParseDecimal(Item(items, At(kAnimation, "longest")));
    animation.step = 0;
    animation.elapsed = 0;
    // Frame, duration, frame, duration, ...; a last frame without its duration is dropped.
    const std::vector<std::string> steps = ConstItems(script, Item(items, At(kAnimation, "steps")));
    animation.steps.reserve(steps.size() / 2);
    // Testing k + 1 guarantees that the duration exists: five values give the pairs at 0 and 2,
    // and the fifth is left out. It also holds for an empty list, where size() - 1 would wrap
    // around.
    for (std::size_t k = 0; k + 1 < steps.size(); k += 2) {
      animation.steps.push_back(AnimationStep{ParseDecimal(steps[k]), ParseDecimal(steps[k + 1])});
    }
    constexpr std::size_t kSound = At(kAnimation, "sound");
    // The sound is optional: a definition that ends before this item loads none.
    if (items.size() > kSound) animation.sound = LoadSound(script, items[kSound].c_str(), soundCard);
    // The first pause is worked out from both bounds and the current tick count, so this has to
    // come after the bounds are read.
    animation.delay = AnimationPause(animation.minDelay, animation.maxDelay, zel::files::TickCount());
  }
}

}  // namespace zel::room
