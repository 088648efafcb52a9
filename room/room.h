// A loaded room: everything one scene script (with its includes) describes,
// as one value that owns its pictures, sounds and records. The loader builds
// it from nothing; the control holds one, renders it, and the communications
// glue changes its seats and meters.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gy/gy.h"
#include "platform/gysound/gysound.h"
#include "room/jackpot_meter.h"
#include "room/room_records.h"
#include "script/script.h"

namespace zel {

struct Room {
  // The script the room was read from; later readers (the camera, the
  // ambient sound) look into it again.
  CScript script;

  std::unique_ptr<CGyMultiSprite> background;
  // Brightness of the resting picture, 0 to 255.
  std::int32_t alpha = 180;

  std::unique_ptr<CGyMultiSprite> idleDealer;
  std::unique_ptr<CGyMultiSprite> idleDealerInDialog;
  std::unique_ptr<CGyMultiSprite> playingDealer;
  std::unique_ptr<CGyMultiSprite> playingDealerInDialog;

  std::array<RoomGame, kGameSlotCount> games;
  std::vector<RoomTable> tables;
  // Sorted by y, so characters lower on the floor are drawn later.
  std::vector<RoomSeat> seats;
  // Character n of the users texts is characters[n - 1].
  std::vector<RoomCharacter> characters;
  std::vector<RoomNavigator> navigators;
  std::vector<RoomAnimation> animations;
  std::vector<RoomJackpot> jackpots;

  std::string backgroundMusic;
  double minVolume = -20.0;
  double maxVolume = -5.0;

  DialogGeometry dialogGeometry;
  std::vector<TableDialogLayout> dialogLayouts;
  std::unique_ptr<CGyMultiSprite> tabSeatSelection;
  std::unique_ptr<CGyMultiSprite> tabBackground;
  // Play alone, watch, back to the casino floor.
  std::array<std::unique_ptr<CGyMultiSprite>, 3> dialogButtons;

  // Releases what a cleared lobby no longer shows: pictures, sounds, tables,
  // seats, characters, navigators, animations, meters and game slots. The
  // script, the alpha, the volumes, the music's name and the dialog layouts
  // (without their pictures) stay, so a dialog left open still answers.
  void Clear();
};

}  // namespace zel

namespace zel::room {

// What the loader reads pictures and sounds onto. Any of them may be null:
// the objects that need it are then not created.
struct RoomDevices {
  CGyCard* card = nullptr;
  CSoundCard* soundCard = nullptr;
  CGyViewport* viewport = nullptr;
  // Shows the new background (possibly null) at once, as soon as it is read.
  std::function<void(CGySprite*)> showBackground;
  // After the load, the room's mistakes go to the log sink (see room_check.h);
  // a tool that reports them itself turns this off.
  bool logDiagnostics = true;
};

// Reads the scene script at `path` into a new room. A broken script gives
// whatever its readable definitions describe; missing files give null pictures.
// A previous room handed in as `recycled` lends its storage: nothing of its
// content survives, but its script and vectors keep their capacity, which
// saves most of the allocation (and page faults) of loading the next room.
[[nodiscard]] Room LoadRoom(const char* path, const RoomDevices& devices, Room recycled = Room());

// The `camera Camera` definition of `script` as view and projection of the
// viewport, which draws the jackpot panels through them.
void ApplyCamera(const CScript& script, CGyViewport* viewport);

// The ids of the room's Multiplayer tables, tab-separated, in table order:
// what the room registers with the communications component.
[[nodiscard]] std::string RegistrationText(const Room& room);

// A sprite or a sound definition of the room's script made into a library
// object; null when the definition or the device is missing.
[[nodiscard]] std::unique_ptr<CGyMultiSprite> LoadSprite(const CScript& script, const char* name, CGyCard* card);
[[nodiscard]] std::unique_ptr<CStaticSound> LoadSound(const CScript& script, const char* name, CSoundCard* soundCard);

}  // namespace zel::room
