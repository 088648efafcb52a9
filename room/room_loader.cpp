// Scaffold: the room engineer replaces these bodies.
#include "control/zel_ctrl.h"

void CZELCtrl::LoadRoom(const char*) {}
void CZELCtrl::LoadDialogLayouts() {}
