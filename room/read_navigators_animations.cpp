// Steps 10 and 11 of the room load: navigation arrows and decorative
// animations.
#include "control/zel_ctrl.h"
#include "platform/files/files.h"
#include "room/room_reading.h"
#include "room/room_rules.h"

namespace zel::room {

void ReadNavigators(CZELCtrl& ctrl) {
  const std::vector<std::string> names = ConstItems(ctrl.m_script, "Navigators");
  ctrl.m_navigators.resize(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::vector<std::string> items = ConstItems(ctrl.m_script, names[i]);
    RoomNavigator& navigator = ctrl.m_navigators[i];
    const Vect2 at = Vect2Of(ctrl.m_script, Item(items, 0));
    navigator.x = at.x;
    navigator.y = at.y;
    navigator.sprite.reset(ctrl.LoadSprite(Item(items, 1).c_str()));
    navigator.target = Item(items, 2);
  }
}

void ReadAnimations(CZELCtrl& ctrl) {
  const std::vector<std::string> names = ConstItems(ctrl.m_script, "Animations");
  ctrl.m_animations.resize(names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::vector<std::string> items = ConstItems(ctrl.m_script, names[i]);
    RoomAnimation& animation = ctrl.m_animations[i];
    animation.sprite.reset(ctrl.LoadSprite(Item(items, 0).c_str()));
    const Vect2 at = Vect2Of(ctrl.m_script, Item(items, 1));
    animation.x = at.x;
    animation.y = at.y;
    animation.minDelay = ParseDecimal(Item(items, 2));
    animation.maxDelay = ParseDecimal(Item(items, 3));
    animation.step = 0;
    animation.elapsed = 0;
    // Frame, duration, frame, duration, ...; a last frame without its duration is dropped.
    const std::vector<std::string> steps = ConstItems(ctrl.m_script, Item(items, 4));
    animation.steps.reserve(steps.size() / 2);
    for (std::size_t k = 0; k + 1 < steps.size(); k += 2) {
      animation.steps.push_back(AnimationStep{ParseDecimal(steps[k]), ParseDecimal(steps[k + 1])});
    }
    if (items.size() >= 6) animation.sound.reset(ctrl.LoadSound(items[5].c_str()));
    animation.delay = AnimationPause(animation.minDelay, animation.maxDelay, zel::files::TickCount());
  }
}

}  // namespace zel::room
