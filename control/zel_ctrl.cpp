// Scaffold: the control-core engineer replaces these bodies.
#include "control/zel_ctrl.h"

CZELCtrl::CZELCtrl() = default;
CZELCtrl::~CZELCtrl() = default;
std::int16_t CZELCtrl::InitGame(std::int16_t, HostContext*) { return 0; }
std::int16_t CZELCtrl::ExitGame(std::int16_t) { return 0; }
std::int16_t CZELCtrl::Quit() { return 0; }
void CZELCtrl::Init() {}
bool CZELCtrl::CreateControlWindow() { return false; }
int CZELCtrl::OnCreate() { return 0; }
void CZELCtrl::RequestHostRepaint() {}
void CZELCtrl::InstallBackground(CGySprite*) {}
void CZELCtrl::CreateBackgroundSounds() {}
void CZELCtrl::ReleaseRoomPictures() {}
