#include "link/users_line.h"

#include "link/line_scan.h"

namespace zel::link {

UsersLine ScanUsersLine(std::string_view text) {
  UsersLine line;
  // The scan stays inside its line, so a short line never takes fields from the next.
  LineScanner scan(FirstLine(text));
  if (!scan.ReadInt(line.tableId)) return line;
  line.fieldsRead = 1;
  scan.SkipSpace();
  if (!scan.ReadInt(line.seatNo)) return line;
  line.fieldsRead = 2;
  scan.SkipSpace();
  if (!scan.ReadChar(line.status)) return line;
  line.fieldsRead = 3;
  scan.SkipSpace();
  if (!scan.ReadWord(line.userName, kMaxUserNameLength)) return line;
  line.fieldsRead = 4;
  scan.SkipSpace();
  if (!scan.ReadInt(line.value)) return line;
  line.fieldsRead = 5;
  return line;
}

}  // namespace zel::link
