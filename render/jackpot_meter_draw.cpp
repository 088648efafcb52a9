// Scaffold: the drawing engineer replaces these bodies.
#include "room/jackpot_meter.h"

void CJackpotMeter::Draw(CGyViewport*, const std::vector<Vec3>&) {}
void CJackpotMeter::Tick() {}
std::string CJackpotMeter::DisplayText() const { return {}; }
