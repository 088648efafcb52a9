// One line of the component's users text: "table id, seat number, status,
// user name, value", scanned as "%d\t%d\t%c\t%s\t%d".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zel::link {

// Longest user name kept; a longer name is cut to this length.
inline constexpr std::size_t kMaxUserNameLength = 299;

struct UsersLine {
  std::int32_t tableId = -1;
  std::int32_t seatNo = -1;
  char status = 'N';
  std::string userName;
  std::int32_t value = -1;
  int fieldsRead = 0;  // 0..5: scanning stopped at the first field that did not match
};

// Scans the first line of `text` (up to a line feed, a NUL or the end). Fields
// not read keep their defaults.
[[nodiscard]] UsersLine ScanUsersLine(std::string_view text);

}  // namespace zel::link
