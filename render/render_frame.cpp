// One picture of the lobby, composed on top of the viewport's background.
#include <algorithm>
#include <cstdint>

#include "render/connection_marker_draw.h"
#include "render/draw_list.h"
#include "render/finder_draw.h"
#include "render/focus_ring.h"
#include "render/frame.h"
#include "render/hit_overlay.h"
#include "render/jackpot_meter_draw.h"
#include "render/meter_note_draw.h"
#include "render/navigator_label_draw.h"
#include "render/table_dialog_draw.h"

namespace zel::render {
namespace {

// Renders in the order BuildDrawList gives. item.index points into room.seats for a character and
// into room.tables otherwise.
void DrawDealersAndCharacters(CGyViewport* vp, const Room& room) {
  for (const DrawItem& item : BuildDrawList(room.tables, room.seats)) {
    if (item.kind != DrawKind::Character) {
      const RoomTable& table = room.tables[static_cast<std::size_t>(item.index)];
      CGyMultiSprite* dealer = item.kind == DrawKind::PlayingDealer ? room.playingDealer.get() : room.idleDealer.get();
      if (dealer == nullptr) continue;
      // One dealer sprite serves all tables of its kind, so the frame must be set right before
      // each Render, or the previous table's frame would show.
      dealer->SetState(table.dealerFrame);
      dealer->Render(vp, table.dealerX, table.dealerY);
    } else {
      const RoomSeat& seat = room.seats[static_cast<std::size_t>(item.index)];
      const std::int64_t count = static_cast<std::int64_t>(room.characters.size());
      if (count <= 0) continue;
      // A user's character number outside the loaded ones shows character 1.
      std::int64_t n = static_cast<std::int64_t>(seat.value) - 1;
      // Character numbers start at 1, so 3 picks index 2. A 0 gives -1 and falls back to index 0,
      // which exists because count is above zero here.
      if (n < 0 || n >= count) n = 0;
      CGyMultiSprite* character = room.characters[static_cast<std::size_t>(n)].roomSprite.get();
      if (character == nullptr) continue;
      character->SetState(seat.frame);
      character->Render(vp, GyRect{seat.x, seat.y, seat.x + seat.width, seat.y + seat.height});
    }
  }
}

}  // namespace

// Call order is stacking order, from the room's sprites up to the hit overlay; moving a call
// changes what covers what.
void DrawRoom(CGyViewport* viewport, const Room& room, const InteractionState& state, const TableAmountsSource& amounts,
              MeterWindows windows) {
  if (viewport == nullptr) return;
  DrawDealersAndCharacters(viewport, room);

  for (const RoomAnimation& animation : room.animations) {
    if (!animation.sprite || animation.steps.empty()) continue;
    // The sign is tested first, because a negative step cast to size_t becomes huge. Falling back
    // to 0 is valid, since animations without steps were skipped above.
    const std::size_t step = animation.step >= 0 && static_cast<std::size_t>(animation.step) < animation.steps.size()
                                 ? static_cast<std::size_t>(animation.step)
                                 : 0;
    animation.sprite->SetState(animation.steps[step].frame);
    animation.sprite->Render(viewport, animation.x, animation.y);
  }

  for (const RoomNavigator& navigator : room.navigators) {
    if (!navigator.sprite) continue;
    navigator.sprite->SetState(static_cast<int>(navigator.hover));
    navigator.sprite->Render(viewport, navigator.x, navigator.y);
  }

  for (const RoomJackpot& jackpot : room.jackpots) {
    if (!jackpot.meter) continue;
    const CJackpotMeter& meter = *jackpot.meter;
    bool compose = windows == MeterWindows::Compose;
    // ComposeChanged composes just the meters whose windows are no longer current; a value other
    // than these two leaves compose false.
    if (windows == MeterWindows::ComposeChanged) compose = !JackpotWindowsCurrent(meter);
    DrawJackpotMeter(viewport, meter, jackpot.corners, compose);
  }

  // Runs after the whole meter loop, so that no meter covers a neighbour's note.
  DrawMeterNotes(viewport, room, state.meterNotes);

  DrawFinderButton(viewport, state.finderButton);
  DrawTopNote(viewport, state.seatNote);

  if (state.DialogOpen()) DrawTableDialog(viewport, room, state, amounts);
  // The seat offer and the star belong on top of the dialog, so they follow DrawTableDialog, which
  // would otherwise paint over them.
  if (state.DialogOpen()) DrawSeatOffer(viewport, state.seatOffer);
  if (state.DialogOpen()) DrawDialogStar(viewport, state.dialogStar);
  DrawFocusRing(viewport, state.focus);
  DrawNavigatorLabel(viewport, state.navigatorLabel);
  DrawFinder(viewport, state.finder);
  // At most one marker is drawn: reconnecting takes precedence over a stale feed.
  if (state.reconnecting) DrawConnectionMarker(viewport);
  else if (state.feedStale) DrawConnectionMarker(viewport, zel::room::kMsgOutOfDate);
  // Last, over everything else of the frame.
  if (state.overlay) DrawHitOverlay(viewport, room, state);
}

}  // namespace zel::render
