// The room loader: one scene script (with its includes) becomes a Room. Every
// load starts from nothing, and the readers run in a fixed order because later
// ones read what earlier ones built (tables read the game kinds, the dialog
// layouts the dealers and characters).
#include <cmath>
#include <utility>

#include "platform/gy/picture_load.h"
#include "room/lobby_size.h"
#include "room/room.h"
#include "room/room_check.h"
#include "room/room_reading.h"

namespace zel::room {

void ReadVolumeRange(const CScript& script, double& minVolume, double& maxVolume) {
  minVolume = -20.0;
  maxVolume = -5.0;
  const std::vector<std::string> items = ConstItems(script, "MinMaxVolume");
  if (!items.empty()) minVolume = ParseDecimalDouble(items[0]);
  if (items.size() >= 2) maxVolume = ParseDecimalDouble(items[1]);
}

void ApplyCamera(const CScript& script, CGyViewport* viewport) {
  if (viewport == nullptr) return;
  float fov = 0.0f;
  float unused = 0.0f;
  CMatrix view;
  script.Find("camera", "Camera").GetCamera(fov, unused, view);
  // The vertical field of view follows from the drawing area's height over its width.
  constexpr long double kAspect = static_cast<long double>(kDrawingHeight) / kLobbyWidth;
  const long double vertical = 2.0L * std::atan(kAspect * std::tan(static_cast<long double>(fov) / 2.0L));
  CMatrix projection;
  projection.Perspective(fov, static_cast<float>(vertical), 0.0f, 10000.0f);
  viewport->SetView(view);
  viewport->SetProjection(projection);
  viewport->Set3dViewport(nullptr, 0.0f, 1.0f);
}

Room LoadRoom(const char* path, const RoomDevices& devices, Room recycled) {
  // Every picture of the room, decoded once per file and within the room's budget.
  zel::gy::PictureLoad pictures;
  Room room = std::move(recycled);
  room.Clear();
  room.dialogGeometry = DialogGeometry{};
  CScript& script = room.script;
  script.Load(path != nullptr ? path : "");

  room.background = LoadSprite(script, "Background", devices.card);
  // Shown at once: the viewport must not keep the previous room's picture.
  if (devices.viewport != nullptr && devices.showBackground) devices.showBackground(room.background.get());
  room.alpha = script.Find("const", "Alpha").GetInt(0);

  room.idleDealer = LoadSprite(script, "IdleDealer", devices.card);
  room.idleDealerInDialog = LoadSprite(script, "IdleDealerInDialog", devices.card);
  room.playingDealer = LoadSprite(script, "PlayingDealer", devices.card);
  room.playingDealerInDialog = LoadSprite(script, "PlayingDealerInDialog", devices.card);

  ReadGames(script, room.games);
  ReadTables(script, room.games, room.tables);
  ReadSeats(script, room.seats);
  LoadCharacters(script, devices.card, room.characters);
  ReadNavigators(script, devices.card, room.navigators);
  ReadAnimations(script, devices.card, devices.soundCard, room.animations);

  room.backgroundMusic = std::string(script.GetConstString("BackgroundMusic").text());
  ReadVolumeRange(script, room.minVolume, room.maxVolume);
  // Only the meters use the camera; it goes straight to the viewport.
  ApplyCamera(script, devices.viewport);
  ReadJackpots(script, devices.card, devices.viewport, room.jackpots);
  LoadDialogLayouts(script, devices.card, room);
  if (devices.logDiagnostics) LogDiagnostics(CheckRoom(room));
  return room;
}

}  // namespace zel::room

namespace zel {

void Room::Clear() {
  playingDealer.reset();
  idleDealer.reset();
  playingDealerInDialog.reset();
  idleDealerInDialog.reset();
  background.reset();
  tables.clear();
  seats.clear();
  characters.clear();
  animations.clear();
  navigators.clear();
  jackpots.clear();
  tabSeatSelection.reset();
  tabBackground.reset();
  for (auto& button : dialogButtons) button.reset();
  for (TableDialogLayout& layout : dialogLayouts) layout.tableSprite.reset();
  for (RoomGame& slot : games) {
    slot.kind = GameKindNone;
    slot.numbers.clear();
  }
}

}  // namespace zel
