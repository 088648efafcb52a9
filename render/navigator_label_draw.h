// The label that says where an arrow leads: a small box with the target
// room's name just above the arrow (below it when there is no room above),
// kept inside the lobby.
#pragma once

#include "platform/gy/gy.h"
#include "render/interaction_state.h"

namespace zel::render {

// Where the label's box goes; empty when no label is shown.
GyRect NavigatorLabelArea(CGyViewport* viewport, const NavigatorLabel& label);
void DrawNavigatorLabel(CGyViewport* viewport, const NavigatorLabel& label);

}  // namespace zel::render
