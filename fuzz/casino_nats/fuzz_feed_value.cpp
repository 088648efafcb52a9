// Any bytes as a table and as a jackpot value: decoding never crashes, and
// what it accepts encodes and decodes back to the same value; a key that reads
// is spelled exactly as the writers spell it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/casino_nats/casino_cache.h"
#include "platform/casino_nats/feed_value.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using namespace zel::casino;
  std::string error;
  if (auto table = DecodeTable(bytes, "zel_demo", 2001, &error)) {
    auto again = DecodeTable(EncodeTable(*table, "zel_demo"), "zel_demo", 2001, &error);
    if (!again || !(*again == *table)) std::abort();
    CasinoCache cache("zel_demo");
    cache.ApplyPut({KeyKind::Table, 2001}, bytes, 1, &error);
    (void)cache.UsersText("2001");
    (void)cache.TableInfoLine("2001");
  }
  if (auto jackpot = DecodeJackpot(bytes, "zel_demo", 1, &error)) {
    auto again = DecodeJackpot(EncodeJackpot(*jackpot, "zel_demo"), "zel_demo", 1, &error);
    if (!again || !(*again == *jackpot)) std::abort();
  }
  // A key reads only in the one spelling the writers give it.
  if (auto key = ParseKey(bytes)) {
    if ((key->kind == KeyKind::Table ? TableKey(key->id) : JackpotKey(key->id)) != bytes) std::abort();
  }
  return 0;
}
