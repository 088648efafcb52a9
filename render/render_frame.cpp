// Scaffold: the drawing engineer replaces these bodies.
#include "control/zel_ctrl.h"

void CZELCtrl::RenderFrame() {}
