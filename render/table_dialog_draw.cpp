// Scaffold: the drawing engineer replaces these bodies.
#include "control/zel_ctrl.h"

void CZELCtrl::DrawTableDialog(CGyViewport*) {}
void TableDialogLayout::DrawContents(CGyViewport*, const std::int32_t*, std::int32_t, std::int32_t, std::int32_t,
                                     const std::string*) {}
std::string FormatAmount(std::int32_t) { return {}; }
