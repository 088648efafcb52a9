// The records of a room: game slots, tables, seats, characters, navigators,
// animations, jackpots and the table dialog layouts. Plain records kept by
// value in the room's vectors; each record owns the pictures and sounds it
// holds and releases them with itself.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gy/gy.h"
#include "platform/gysound/gysound.h"
#include "script/value_forms.h"

namespace zel {

class CJackpotMeter;

// The lobby's capacities; scripts that exceed them lose the extra objects.
inline constexpr int kGameSlotCount = 100;
inline constexpr int kMaxDialogLayouts = 100;
inline constexpr int kMaxDialogSeats = 7;
inline constexpr int kMaxCharacters = 500;

enum GameKind : std::int32_t {
  GameKindNone = 0,
  GameKindMultiplayer = 1,
  GameKindMachine = 2,
};

struct RoomGame {
  GameKind kind = GameKindNone;
  std::vector<std::int32_t> numbers;
};

struct RoomTable {
  std::int32_t id = 0;
  std::int32_t hitX = 0, hitY = 0;
  std::int32_t hitWidth = 0, hitHeight = 0;
  std::int32_t dealerFrame = -1;
  std::int32_t subtype = 0;
  std::int32_t dealerX = 0, dealerY = 0;
  std::int32_t depth = -1;
  std::string label;
};

struct RoomSeat {
  std::int32_t tableId = 0;
  std::int32_t seatNo = 0;
  std::int32_t frame = 0;
  std::int32_t x = 0, y = 0;
  std::int32_t width = 0, height = 0;
  char status = 'N';
  std::int32_t value = -1;
  std::string userName;
  std::int32_t depth = -1;
};

struct RoomCharacter {
  std::unique_ptr<CGyMultiSprite> roomSprite;
  std::unique_ptr<CGyMultiSprite> dialogSprite;
};

// What the pointer does to a navigation arrow; the value is the arrow's frame.
enum class NavigatorHover : std::int32_t { None = 0, Pointed = 1, Pressed = 2 };

struct RoomNavigator {
  std::unique_ptr<CGyMultiSprite> sprite;
  std::int32_t x = 0, y = 0;
  std::string target;
  NavigatorHover hover = NavigatorHover::None;
};

struct AnimationStep {
  std::int32_t frame = 0;
  std::int32_t durationMs = 0;
};

struct RoomAnimation {
  std::unique_ptr<CGyMultiSprite> sprite;
  std::unique_ptr<CStaticSound> sound;
  std::vector<AnimationStep> steps;
  std::int32_t delay = 0;
  std::int32_t x = 0, y = 0;
  std::int32_t step = 0;
  std::int32_t elapsed = 0;
  std::int32_t minDelay = 0, maxDelay = 0;
  bool running = false;
};

struct RoomJackpot {
  RoomJackpot();
  ~RoomJackpot();
  RoomJackpot(RoomJackpot&&) noexcept;
  RoomJackpot& operator=(RoomJackpot&&) noexcept;

  std::vector<Vec3> corners;
  std::unique_ptr<CJackpotMeter> meter;
  std::int32_t id = 0;
};

// Table dialog positions, read with the room's layouts.
struct DialogGeometry {
  std::int32_t dialogX = 0, dialogY = 0;
  std::int32_t tabBottom = 0;
  std::int32_t tableWidth = 0;
  std::int32_t buttonX = 0, buttonY = 0;
  std::int32_t buttonSpace = 0;
  std::int32_t tableX = 0, tableY = 0;
  // The lobby writes the title and the button labels itself, in the player's
  // language, over pictures that carry none (const DialogLabels : 1).
  bool drawLabels = false;
};
struct DialogPoint {
  std::int32_t x = 0, y = 0;
};

struct TableDialogLayout {
  std::int32_t firstTableId = 0, lastTableId = 0;
  std::int32_t seatCount = 0;
  std::int32_t dealerFrame = 0;
  std::array<std::int32_t, kMaxDialogSeats> seatFrames{};
  std::array<DialogPoint, kMaxDialogSeats> characterPos{};
  DialogPoint dealerPos;
  std::array<DialogPoint, kMaxDialogSeats> seatHitPos{};
  DialogPoint seatHitSize;  // width in x, height in y
  std::array<DialogPoint, kMaxDialogSeats> namePos{};
  std::array<std::int32_t, kMaxDialogSeats> nameAlign{};
  DialogPoint tableNoTextPos;
  DialogPoint text2Pos;
  DialogPoint text3Pos;
  std::unique_ptr<CGyMultiSprite> tableSprite;

  bool Covers(std::int32_t tableId) const { return firstTableId <= tableId && tableId <= lastTableId; }
  // Seat number 1..seatCount whose area contains the point, or -1.
  std::int32_t HitSeat(const DialogGeometry& geometry, std::int32_t x, std::int32_t y) const;
};

}  // namespace zel
