#include "render/frame_composer.h"

#include <algorithm>

namespace zel::render {
namespace {

std::int64_t Area(const GyRect& r) {
  return r.right > r.left && r.bottom > r.top ? std::int64_t{r.Width()} * r.Height() : 0;
}

bool SameButForVersion(const GyDrawRecord& a, const GyDrawRecord& b) {
  return a.op == GyDrawRecord::Op::Quad && b.op == a.op && a.source == b.source && a.shape == b.shape &&
         a.args == b.args && a.text == b.text && a.bounds == b.bounds;
}

}  // namespace

void DamageBetween(const std::vector<GyDrawRecord>& before, const std::vector<GyDrawRecord>& after,
                   std::vector<GyRect>& damage) {
  damage.clear();
  // A pixel outside every rectangle is covered by the same calls, in the same
  // order, in both frames, so it comes out the same.
  const std::size_t common = std::min(before.size(), after.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (before[i] == after[i]) continue;
    // The same quad over another version of its texture: only the parts that
    // the texels changed since that version reach.
    if (SameButForVersion(before[i], after[i]) && after[i].since != 0 && after[i].since == before[i].version) {
      damage.insert(damage.end(), after[i].parts.begin(), after[i].parts.end());
      continue;
    }
    damage.push_back(before[i].bounds);
    if (!(after[i].bounds == before[i].bounds)) damage.push_back(after[i].bounds);
  }
  for (std::size_t i = common; i < before.size(); ++i) damage.push_back(before[i].bounds);
  for (std::size_t i = common; i < after.size(); ++i) damage.push_back(after[i].bounds);
  damage.erase(std::remove_if(damage.begin(), damage.end(), [](const GyRect& r) { return Area(r) == 0; }),
               damage.end());
}

void FrameComposer::Compose(CGyViewport* viewport, GyUnit* unit, const Room& room, const InteractionState& state,
                            const TableAmountsSource& amounts) {
  if (viewport == nullptr || unit == nullptr) return;
  // The component is asked for the dialog's amounts once a frame, as when
  // the frame is drawn in one pass: the drawing gets the noted answers.
  asked_.clear();
  const TableAmountsSource noting = [&](std::int32_t tableId) {
    const TableAmounts shown = amounts ? amounts(tableId) : TableAmounts{};
    asked_.emplace_back(tableId, shown);
    return shown;
  };
  std::size_t next = 0;
  const TableAmountsSource noted = [&](std::int32_t tableId) {
    if (next < asked_.size() && asked_[next].first == tableId) return asked_[next++].second;
    return amounts ? amounts(tableId) : TableAmounts{};
  };

  // What this frame draws, noted: the meters' windows are composed here, so
  // the drawing below finds them as this frame shows them.
  zel::gy::BeginRecording(*viewport, current_);
  DrawRoom(viewport, room, state, noting, MeterWindows::ComposeChanged);
  zel::gy::EndRecording(*viewport);

  const GyRect unitRect = viewport->UnitRect(unit);
  bool whole = !valid_ || zel::gy::SurfaceSerial(*viewport) != viewport_ || unit != unit_ ||
               viewport->ContentVersion() != version_ || !(state == state_);
  if (!whole) {
    DamageBetween(previous_, current_, damage_);
    std::int64_t area = 0;
    for (const GyRect& r : damage_) area += Area(r);
    whole = 2 * area > Area(unitRect);
  }

  if (whole) {
    viewport->BeginUnit(unit, 3, true);
    DrawRoom(viewport, room, state, noted, MeterWindows::AsComposed);
    viewport->EndUnit();
    last_ = {FrameKind::Whole, Area(unitRect)};
  } else if (damage_.empty()) {
    last_ = {FrameKind::Unchanged, 0};
  } else {
    viewport->BeginUnit(unit, 3, damage_);
    DrawRoom(viewport, room, state, noted, MeterWindows::AsComposed);
    viewport->EndUnit();
    std::int64_t pixels = 0;
    for (const GyRect& r : viewport->UnitDamage()) pixels += Area(r);
    last_ = {FrameKind::Damage, pixels};
  }
  previous_.swap(current_);
  state_ = state;
  viewport_ = zel::gy::SurfaceSerial(*viewport);
  unit_ = unit;
  version_ = viewport->ContentVersion();
  valid_ = true;
}

}  // namespace zel::render
