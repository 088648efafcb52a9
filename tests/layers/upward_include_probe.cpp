// Checked as if it lay in room/: the room reads scripts and must not know the
// control above it, so tools/check-layers.sh has to reject this include.
#include "control/zel_ctrl.h"
#include "script/script.h"
