// Any bytes as the local casino's data file, then half a minute of its
// simulation on the tables the file names and on some it does not: no
// overflow (the build stops on undefined behaviour), and the texts it fires
// and answers keep the lobby's formats.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/comm/local_casino.h"

namespace {

struct Events : zel::comm::CommEvents {
  void TablesUpdated(const char* list) override {
    if (list == nullptr || *list == '\0') std::abort();
    ++tables;
  }
  void JackpotsUpdated(const char* lines) override {
    const std::string_view text = lines != nullptr ? lines : "";
    if (text.empty() || text.back() != '\n') std::abort();
    ++jackpots;
  }
  int tables = 0;
  int jackpots = 0;
};

// Table ids named on "table" lines, tab separated, plus two others.
std::string TableList(std::string_view text) {
  std::string list = "2001\t-7";
  std::size_t pos = 0;
  while ((pos = text.find("table", pos)) != std::string_view::npos && list.size() < 4096) {
    pos += 5;
    std::size_t start = pos;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    std::size_t end = start;
    while (end < text.size() && (text[end] == '-' || (text[end] >= '0' && text[end] <= '9'))) ++end;
    if (end > start) list += "\t" + std::string(text.substr(start, end - start));
  }
  return list;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  zel::comm::LocalCasino casino({static_cast<std::uint32_t>(size), 4.0});
  if (!casino.LoadDataText(text)) std::abort();
  Events events;
  casino.SetEvents(&events);
  const std::string list = TableList(text);
  casino.RegisterTables(list.c_str());
  for (std::uint32_t t = 0; t <= 30000; t += 500) casino.Advance(t);
  const std::string users = casino.Users(list);
  if (!users.empty() && users.back() != '\n') std::abort();
  (void)casino.TableInfo("2001");
  (void)casino.TableInfo("-7");
  casino.NotifyRoomCleared();
  casino.Advance(40000);
  return 0;
}
