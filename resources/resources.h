// The lobby library's resources: its type library, toolbox bitmap, string 1
// and version record, and the table through which a host finds them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "include/zel/component.h"
#include "platform/com/com.h"

namespace zel::res {

// ZELLib 1.0: _DZEL, _DZELEvents and the class ZEL, as hosts see them.
const com::TypeLibrary& TypeLibrary();

// String resource 1, the user type name of the class.
inline constexpr std::string_view kString1 = "ZEL Control";

// Bitmap resource 1: the toolbox picture, a 16 x 15, 16-colour BMP file.
std::span<const std::uint8_t> ToolboxBitmap();
inline constexpr int kToolboxWidth = 16;
inline constexpr int kToolboxHeight = 15;

// The resource table (also exported by the library as zel_resource_table).
const ZelResourceTable& ResourceTable();
// The entry of `type` and `id`, or null.
const ZelResource* FindResource(std::uint16_t type, std::uint16_t id);

}  // namespace zel::res
