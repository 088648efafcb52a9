// Scaffold: the interaction engineer replaces these bodies.
#include "control/zel_ctrl.h"

void CZELCtrl::LaunchGame(std::int32_t, std::int32_t) {}
