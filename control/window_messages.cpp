// Scaffold: the interaction engineer replaces these bodies.
#include "control/zel_ctrl.h"

CZELCtrl::CtlColors CZELCtrl::OnCtlColor() const { return {0xA8E3F3, 0, 0xA8E3F3}; }
void CZELCtrl::OnActivate(int) {}
bool CZELCtrl::OnSetCursor() { return true; }
void CZELCtrl::OnDraw() {}
void CZELCtrl::OnHostMessage(unsigned, std::uintptr_t, std::intptr_t) {}
void CZELCtrl::WindowProc(unsigned, std::uintptr_t, std::intptr_t) {}
void CZELCtrl::DoPropExchange() {}
void CZELCtrl::OnResetState() {}
