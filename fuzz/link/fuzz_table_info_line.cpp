// Any bytes as a table info answer: the scan stays in bounds and fields not
// read keep their defaults.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "link/table_info_line.h"

using zel::ScanTableInfoLine;
using zel::TableInfoLine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const TableInfoLine line = ScanTableInfoLine(text);
  if (line.fieldsRead < 0 || line.fieldsRead > 5) std::abort();
  if (line.fieldsRead < 4 && line.subtype != 0) std::abort();
  if (line.fieldsRead < 1 && line.id != 0) std::abort();
  return 0;
}
