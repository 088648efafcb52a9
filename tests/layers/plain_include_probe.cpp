// Includes only what a file of room/ may: checked against a build whose room
// links the control, it is the link that must be rejected.
#include "platform/log/log.h"
