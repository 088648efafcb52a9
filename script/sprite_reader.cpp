// Scaffold: the control-core engineer replaces these bodies.
#include "control/zel_ctrl.h"

CGyMultiSprite* CZELCtrl::LoadSprite(const char*) { return nullptr; }
CStaticSound* CZELCtrl::LoadSound(const char*) { return nullptr; }
CGyMultiSprite* CreateMultiSprite(const char*, const char*, int, CGyCard*, int, bool) { return nullptr; }
