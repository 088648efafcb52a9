// Scaffold: the interaction engineer replaces these bodies.
#include "control/zel_ctrl.h"

void CZELCtrl::OnPointerMove(int, int) {}
void CZELCtrl::OnPointerDown(int, int) {}
void CZELCtrl::OnPointerUp(int, int) {}
void CZELCtrl::ShowIndicator(const std::string&) {}
std::int32_t TableDialogLayout::HitSeat(std::int32_t, std::int32_t) const { return -1; }
