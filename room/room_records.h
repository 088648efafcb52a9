// The records of a room: game slots, tables, seats, characters, navigators,
// animations, jackpots and the table dialog layouts. Plain records kept by
// value in the control's arrays; each record owns the pictures and sounds it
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

struct RoomNavigator {
  std::unique_ptr<CGyMultiSprite> sprite;
  std::int32_t x = 0, y = 0;
  std::string target;
  std::int32_t hover = 0;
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
  std::int32_t running = 0;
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

// Table dialog positions, held once per process: the last room loaded by any
// control sets them.
struct DialogGeometry {
  std::int32_t dialogX = 0, dialogY = 0;
  std::int32_t tabBottom = 0;
  std::int32_t tableWidth = 0;
  std::int32_t buttonX = 0, buttonY = 0;
  std::int32_t buttonSpace = 0;
  std::int32_t tableX = 0, tableY = 0;
};
extern DialogGeometry g_dialogGeometry;

// Number of loaded characters, held once per process.
extern std::int32_t g_characterCount;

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
  std::uint32_t textColour = 0;
  std::unique_ptr<CGyMultiSprite> tableSprite;
  CGyMultiSprite* idleDealer = nullptr;     // not owned
  CGyMultiSprite* playingDealer = nullptr;  // not owned
  CGyMultiSprite* const* characters = nullptr;  // the control's dialog characters, not owned

  bool Covers(std::int32_t tableId) const { return firstTableId <= tableId && tableId <= lastTableId; }

  // Draws tables, dealer, characters and texts of the open dialog. occupancy
  // and names hold one entry per seat number 1..kMaxDialogSeats.
  void DrawContents(CGyViewport* viewport, const std::int32_t* occupancy, std::int32_t tableNumber,
                    std::int32_t firstAmount, std::int32_t secondAmount, const std::string* names);
  // Seat number 1..seatCount whose area contains the point, or -1.
  std::int32_t HitSeat(std::int32_t x, std::int32_t y) const;
};
