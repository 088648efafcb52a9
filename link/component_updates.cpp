// Scaffold: the interaction engineer replaces these bodies.
#include "control/zel_ctrl.h"

void CZELCtrl::OnTablesUpdatedKxComm(const char*) {}
void CZELCtrl::OnJackpotsUpdatedKxComm(const char*) {}
