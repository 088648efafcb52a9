#include "link/table_info_line.h"

#include <string>

#include "link/line_scan.h"

namespace zel {

TableInfoLine ScanTableInfoLine(std::string_view text) {
  TableInfoLine line;
  std::size_t start = 0;
  while (start < text.size() && (text[start] == '\t' || text[start] == '\n' || text[start] == '\r')) ++start;
  zel::link::LineScanner scan(text.substr(start));
  std::int32_t* const fields[] = {&line.id, &line.first, &line.second, &line.subtype};
  for (std::int32_t* field : fields) {
    // The tab between fields matches any white space; ReadInt skips it too.
    scan.SkipSpace();
    // With "7\t100\tx" the third read fails, so id is 7, first is 100 and fieldsRead is 2.
    if (!scan.ReadInt(*field)) return line;
    ++line.fieldsRead;
  }
  std::string word;
  if (scan.ReadWord(word, 0)) ++line.fieldsRead;
  return line;
}

}  // namespace zel
