// The demo casino's pictures: rooms, tables, machines, arrows, animations,
// the table dialog and the jackpot meters. Each function writes its files
// into `dir` (the demo's pics folder).
#pragma once

#include <string>

namespace demo {

void WriteMainFloor(const std::string& dir);
void WriteSalon(const std::string& dir);
void WritePeople(const std::string& dir);
void WriteArrows(const std::string& dir);
void WriteAnimations(const std::string& dir);
void WriteDialog(const std::string& dir);
void WriteJackpots(const std::string& dir);

}  // namespace demo
