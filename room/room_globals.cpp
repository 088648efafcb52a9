/*
 * Holds the lobby's shared dialog state and defines RoomJackpot's special members where
 * CJackpotMeter's header is included.
 */
#include "room/jackpot_meter.h"
#include "room/room_records.h"

DialogGeometry g_dialogGeometry;
std::int32_t g_characterCount = 0;

RoomJackpot::RoomJackpot() = default;
RoomJackpot::~RoomJackpot() = default;
RoomJackpot::RoomJackpot(RoomJackpot&&) noexcept = default;
RoomJackpot& RoomJackpot::operator=(RoomJackpot&&) noexcept = default;
