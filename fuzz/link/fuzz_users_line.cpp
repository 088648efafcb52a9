// Any bytes as a users line: the scan stays in bounds, names stay cut, and
// the field count agrees with what was read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "link/users_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zel::link::UsersLine line = zel::link::ScanUsersLine(text);
  if (line.userName.size() > zel::link::kMaxUserNameLength) std::abort();
  if (line.fieldsRead < 0 || line.fieldsRead > 5) std::abort();
  if (line.fieldsRead < 4 && !line.userName.empty()) std::abort();
  if (line.fieldsRead < 5 && line.value != -1) std::abort();
  return 0;
}
