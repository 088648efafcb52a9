// The version record of the lobby library, 5.0.0.1.
#pragma once

#include "include/zel/component.h"

namespace zel::res {

inline constexpr ZelVersionInfo kVersionInfo = {
    sizeof(ZelVersionInfo), {5, 0, 0, 1}, {5, 0, 0, 1}, 0x0409, 65001, "ZEL ActiveX Control Module", "ZEL", "ZEL.OCX",
};

}  // namespace zel::res
