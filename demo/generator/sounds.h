// The demo casino's sounds, synthesised: music, room ambience, effects.
#pragma once

#include <string>

namespace demo {

void WriteSounds(const std::string& dir);

}  // namespace demo
