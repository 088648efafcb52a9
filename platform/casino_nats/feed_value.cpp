/*
 * Turns the JSON values and text keys of the bucket into checked structs, and structs back into
 * JSON. A decode first goes through OpenValue for size, syntax, version and casino; DecodeTable or
 * DecodeJackpot then reads the fields with GetInt32 and compares the id inside the value with the
 * one from its key. The first failed check writes its reason through Fail and the caller gets
 * nullopt, so a partly filled struct does not get out. No state is kept between calls.
 */
#include "platform/casino_nats/feed_value.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

namespace zel::casino {
namespace {

using nlohmann::json;

// Returns false so that a bool check can end in one return statement; callers that return an
// optional ignore the result and return nullopt themselves. A null error drops the reason.
bool Fail(std::string* error, std::string reason) {
  if (error != nullptr) *error = std::move(reason);
  return false;
}

// A JSON integer that fits a signed 32-bit number.
bool GetInt32(const json& object, const char* field, std::int32_t& out, std::string* error) {
  auto it = object.find(field);
  if (it == object.end()) return Fail(error, std::string("missing field \"") + field + "\"");
  // This test must come first, because is_number_integer is true for unsigned numbers as well.
  // Read as int64, 18446744073709551615 would come out as -1 and pass the range check below.
  if (it->is_number_unsigned()) {
    const auto v = it->get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return Fail(error, std::string("field \"") + field + "\" out of range");
    out = static_cast<std::int32_t>(v);
    return true;
  }
  // Negative numbers arrive here. A literal too large for 64 bits is stored by the parser as
  // floating point, so it ends in the last refusal and not in the range one.
  if (it->is_number_integer()) {
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
      return Fail(error, std::string("field \"") + field + "\" out of range");
    out = static_cast<std::int32_t>(v);
    return true;
  }
  // 2500.0 and 2.5e3 are numbers but not integers as JSON writes them.
  return Fail(error, std::string("field \"") + field + "\" is not an integer (digits only, no fraction or exponent)");
}

// Finds a field named twice in one object, which JSON readers resolve
// differently (first, last, or an error): such a value means nothing certain.
class DuplicateFields {
 public:
  // Returning false would make the parser discard the element, so this answers true and leaves the
  // refusal to OpenValue.
  bool operator()(int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) {
      open_.emplace_back();
    } else if (event == json::parse_event_t::object_end) {
      if (!open_.empty()) open_.pop_back();
    } else if (event == json::parse_event_t::key && !open_.empty() && parsed.is_string()) {
      const std::string& name = parsed.get_ref<const std::string&>();
      // The insert fails when this object already had the name. The first repeat found is kept for
      // the error text.
      if (!open_.back().insert(name).second && duplicate_.empty()) duplicate_ = name;
    }
    return true;
  }
  const std::string& Duplicate() const { return duplicate_; }

 private:
  // One set of names per object still open, innermost last. Two users may therefore both have a
  // "seat", while a second "seat" inside one user is a repeat.
  std::vector<std::set<std::string>> open_;
  std::string duplicate_;
};

// Parses and checks what every value shares: size, JSON object, version, casino.
std::optional<json> OpenValue(std::string_view bytes, std::string_view casino, std::string* error) {
  // Checked before parsing, so the limit also bounds the parser's work. A value of exactly
  // kMaxValueBytes still passes.
  if (bytes.size() > kMaxValueBytes) {
    Fail(error, "value of " + std::to_string(bytes.size()) + " bytes is over the limit");
    return std::nullopt;
  }
  // json::parse takes its callback by value. Passing this object directly would record the names
  // in a copy, so a lambda that refers to it is passed instead.
  DuplicateFields duplicates;
  json value = json::parse(
      bytes.begin(), bytes.end(),
      [&](int depth, json::parse_event_t event, json& parsed) { return duplicates(depth, event, parsed); },
      /*allow_exceptions=*/false);
  // With exceptions off, a syntax error shows up as a discarded value.
  if (value.is_discarded()) {
    Fail(error, "not valid JSON");
    return std::nullopt;
  }
  if (!duplicates.Duplicate().empty()) {
    Fail(error, "field \"" + duplicates.Duplicate() + "\" given twice");
    return std::nullopt;
  }
  if (!value.is_object()) {
    Fail(error, "not a JSON object");
    return std::nullopt;
  }
  std::int32_t version = 0;
  if (!GetInt32(value, "version", version, error)) return std::nullopt;
  // Checked ahead of the other fields, since their meaning depends on the version.
  if (version != kFeedVersion) {
    Fail(error, "unknown version " + std::to_string(version));
    return std::nullopt;
  }
  auto it = value.find("casino");
  if (it == value.end() || !it->is_string()) {
    Fail(error, "missing field \"casino\"");
    return std::nullopt;
  }
  if (it->get_ref<const std::string&>() != casino) {
    Fail(error, "value of another casino");
    return std::nullopt;
  }
  return value;
}

// One decoded UTF-8 sequence at `i`; 0 when invalid (overlong, surrogate, beyond U+10FFFF).
std::size_t Utf8Length(std::string_view s, std::size_t i, char32_t& cp) {
  // Plain char may be signed; without the cast a byte such as 0xE2 would be negative and pass for
  // ASCII below.
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  std::size_t n = 0;
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  if ((c & 0xE0) == 0xC0) {
    n = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    cp = c & 0x07;
  } else {
    // A continuation byte in first place (0x80 to 0xBF) or a byte from 0xF8 up cannot start a
    // sequence.
    return 0;
  }
  // A sequence cut off by the end of the text is refused before the loop reads past it.
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    // Six bits are added per byte: E2 80 A8 starts as 0x2, becomes 0x80 and then 0x2028, a line
    // separator that ValidWord refuses.
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Indexed by sequence length: the smallest code point that needs that many bytes. C0 AF decodes
  // to 0x2F, which is below 0x80, so it is refused as overlong.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

// The limit counts bytes, not characters. Serves both names and the status word.
bool ValidWord(std::string_view word, std::size_t maxBytes) {
  if (word.empty() || word.size() > maxBytes) return false;
  for (std::size_t i = 0; i < word.size();) {
    char32_t cp = 0;
    const std::size_t n = Utf8Length(word, i, cp);
    if (n == 0) return false;
    // Control characters (C0, DEL, C1) and the white space a scan stops at.
    if (cp <= 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x85 || cp == 0xA0 || cp == 0x2028 || cp == 0x2029)
      return false;
    // Here n is at least 1, because 0 has returned above, so the loop moves on and ends.
    i += n;
  }
  return true;
}

// The id as TableKey and JackpotKey write it: no sign but '-', no leading zero, no "-0".
bool ParseId(std::string_view text, std::int32_t& out) {
  if (text.empty()) return false;
  const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
  // Leaves one spelling per id: "0" and "-7" pass, "007", "-07" and "-0" do not. Otherwise two
  // different keys could stand for the same table.
  if (digits.empty() || (digits.size() > 1 && digits.front() == '0') || text == "-0") return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // The error code catches overflow, as with 2147483648; the pointer test catches trailing text,
  // as in "12a".
  return ec == std::errc() && ptr == end;
}

}  // namespace

std::string TableKey(std::int32_t id) { return "table." + std::to_string(id); }
std::string JackpotKey(std::int32_t id) { return "jackpot." + std::to_string(id); }

// The inverse of TableKey and JackpotKey. Negative ids are accepted, since those functions can
// write them.
std::optional<FeedKey> ParseKey(std::string_view key) {
  FeedKey out;
  std::string_view rest;
  if (key.starts_with("table.")) {
    out.kind = KeyKind::Table;
    rest = key.substr(6);
  } else if (key.starts_with("jackpot.")) {
    out.kind = KeyKind::Jackpot;
    rest = key.substr(8);
  } else {
    return std::nullopt;
  }
  if (rest.starts_with('+') || !ParseId(rest, out.id)) return std::nullopt;
  return out;
}

bool ValidName(std::string_view name) { return ValidWord(name, kMaxNameBytes); }

std::optional<TableValue> DecodeTable(std::string_view bytes, std::string_view casino, std::int32_t key,
                                      std::string* error) {
  auto opened = OpenValue(bytes, casino, error);
  if (!opened) return std::nullopt;
  const json& value = *opened;
  TableValue out;
  // The chain stops at the first failure, so the reason in error belongs to the first bad field.
  if (!GetInt32(value, "table", out.table, error) || !GetInt32(value, "stakes", out.stakes, error) ||
      !GetInt32(value, "second", out.second, error) || !GetInt32(value, "seats", out.seats, error))
    return std::nullopt;
  if (out.table != key) {
    Fail(error, "table " + std::to_string(out.table) + " under the key of table " + std::to_string(key));
    return std::nullopt;
  }
  // Optional: when absent it stays 0, but a present field of the wrong type still refuses the
  // value.
  if (value.contains("subtype") && !GetInt32(value, "subtype", out.subtype, error)) return std::nullopt;
  // Must come before the users loop, which uses seats as its upper bound. With 0 seats the list
  // has to be empty.
  if (out.seats < 0 || out.seats > kMaxSeats) {
    Fail(error, "seat count " + std::to_string(out.seats) + " out of range");
    return std::nullopt;
  }
  // Optional as well; without it the default "open" from TableValue stands.
  if (auto it = value.find("status"); it != value.end()) {
    if (!it->is_string() || !ValidWord(it->get_ref<const std::string&>(), 64)) {
      Fail(error, "field \"status\" is not one word");
      return std::nullopt;
    }
    out.status = it->get<std::string>();
  }
  // Required even for a table with nobody seated, which has to send an empty array.
  auto users = value.find("users");
  if (users == value.end() || !users->is_array()) {
    Fail(error, "field \"users\" is not an array");
    return std::nullopt;
  }
  for (const json& user : *users) {
    if (!user.is_object()) {
      Fail(error, "a user is not an object");
      return std::nullopt;
    }
    SeatedUser seated;
    if (!GetInt32(user, "seat", seated.seat, error) || !GetInt32(user, "character", seated.character, error))
      return std::nullopt;
    if (seated.seat < 1 || seated.seat > out.seats) {
      Fail(error, "seat " + std::to_string(seated.seat) + " out of range");
      return std::nullopt;
    }
    if (seated.character < 1) {
      Fail(error, "character " + std::to_string(seated.character) + " out of range");
      return std::nullopt;
    }
    auto name = user.find("name");
    if (name == user.end() || !name->is_string() || !ValidName(name->get_ref<const std::string&>())) {
      Fail(error, "a user name is missing, too long, not UTF-8, or has spaces or control characters");
      return std::nullopt;
    }
    seated.name = name->get<std::string>();
    out.users.push_back(std::move(seated));
  }
  // Sorting gives equal tables equal structs whatever order the feed used, and brings repeated
  // seats together: 3, 1, 3 becomes 1, 3, 3, and the loop below finds the pair at i = 2.
  std::sort(out.users.begin(), out.users.end(), [](const auto& a, const auto& b) { return a.seat < b.seat; });
  for (std::size_t i = 1; i < out.users.size(); ++i) {
    if (out.users[i].seat == out.users[i - 1].seat) {
      Fail(error, "two users on seat " + std::to_string(out.users[i].seat));
      return std::nullopt;
    }
  }
  return out;
}

std::optional<JackpotValue> DecodeJackpot(std::string_view bytes, std::string_view casino, std::int32_t key,
                                          std::string* error) {
  auto opened = OpenValue(bytes, casino, error);
  if (!opened) return std::nullopt;
  JackpotValue out;
  if (!GetInt32(*opened, "jackpot", out.jackpot, error) || !GetInt32(*opened, "amount", out.amount, error))
    return std::nullopt;
  // As with tables, a value stored under another id's key is refused rather than shown for the
  // wrong jackpot.
  if (out.jackpot != key) {
    Fail(error, "jackpot " + std::to_string(out.jackpot) + " under the key of jackpot " + std::to_string(key));
    return std::nullopt;
  }
  return out;
}

std::string EncodeTable(const TableValue& value, std::string_view casino) {
  // Made an array explicitly: a default json is null, and with no users it would be written as
  // null, which DecodeTable refuses.
  json users = json::array();
  for (const SeatedUser& user : value.users)
    users.push_back({{"seat", user.seat}, {"character", user.character}, {"name", user.name}});
  json out = {{"version", kFeedVersion}, {"casino", casino},       {"table", value.table},
              {"stakes", value.stakes},  {"second", value.second}, {"subtype", value.subtype},
              {"status", value.status},  {"seats", value.seats},   {"users", std::move(users)}};
  // Names were checked on the way in; a bad byte is replaced rather than thrown over.
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The casino name is the one text here; bytes in it that are not UTF-8 are replaced instead of
// making dump throw.
std::string EncodeJackpot(const JackpotValue& value, std::string_view casino) {
  json out = {{"version", kFeedVersion}, {"casino", casino}, {"jackpot", value.jackpot}, {"amount", value.amount}};
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace zel::casino
