// Scaffold: the room engineer replaces these bodies.
#include "room/jackpot_meter.h"

CJackpotMeter::CJackpotMeter(const std::string&, const std::string&, const std::string&, const std::string&,
                             const std::string&, const std::vector<std::int32_t>&, std::int32_t, std::int32_t,
                             const std::string&, std::int32_t, CGyCard*, CGyViewport*) {}
CJackpotMeter::~CJackpotMeter() = default;
std::int32_t CJackpotMeter::GlyphHeight() const { return 0; }
