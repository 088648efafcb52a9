/*
 * Keeps tables, seated players and jackpots in memory and answers the lobby's queries from them,
 * while a clock supplied by the caller drives random changes. A small adapter class turns
 * component calls into calls on one shared casino object, so components made by the factory see
 * the same state and the same single events pointer. Data is loaded first, then the lobby
 * registers its tables, and each clock advance runs the seating and jackpot steps that have come
 * due. A step changes the state and then fires an event, upon which the lobby can ask for the new
 * texts. Seats hold an index into the shared name list plus one, with zero for an empty seat.
 */
#include "platform/comm/local_casino.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <sstream>

#include "platform/files/files.h"
#include "platform/log/log.h"

namespace zel::comm {
namespace {

// Normal pace: a seating change every 1.5 s, jackpots every 250 ms.
constexpr double kSeatingIntervalMs = 1500.0;
constexpr double kJackpotIntervalMs = 250.0;

// Narrows by clamping instead of wrapping: 3000000000 becomes 2147483647.
std::int32_t Saturated(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// The whole text must be a number in range, so "12x", "+5" and an empty text fail. On "12x" the 12
// has already been written to out, so callers use out only after true.
bool ParseNumber(std::string_view text, std::int32_t& out) {
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// An amount: like a number, but one beyond the 32-bit range saturates at its
// bound instead of making the line malformed.
bool ParseAmount(std::string_view text, std::int32_t& out) {
  std::int64_t wide = 0;
  const auto* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, wide);
  // An overlong run of digits is still consumed to its end, so this refuses stray characters but
  // lets a too large number through to the range check.
  if (ptr != end || text.empty()) return false;
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves wide untouched when out of range, so the sign alone picks the bound, which
    // Saturated then narrows to 32 bits.
    wide = text.front() == '-' ? INT64_MIN : INT64_MAX;
  } else if (ec != std::errc()) {
    return false;
  }
  out = Saturated(wide);
  return true;
}

// The words are views into line and live only as long as the text behind it.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    // Trailing blanks end the scan with i equal to start, which must not yield an empty word;
    // LoadDataText reads the first character of a word without checking.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

class LocalCasinoComponent final : public CommComponent {
 public:
  explicit LocalCasinoComponent(std::shared_ptr<LocalCasino> casino) : casino_(std::move(casino)) {}
  // The casino can outlive the component, so the events pointer is cleared here to keep later
  // steps from calling a receiver that may be gone.
  ~LocalCasinoComponent() override { casino_->SetEvents(nullptr); }
  bool RegisterTables(const char* tableList) override { return casino_->RegisterTables(tableList); }
  void NotifyRoomCleared() override { casino_->NotifyRoomCleared(); }
  // Null becomes an empty id, which TableInfo answers with an empty text, so the caller still gets
  // a text to free.
  char* GetTableInfo(const char* tableId) override { return AllocText(casino_->TableInfo(tableId ? tableId : "")); }
  char* GetUsers(const char* tableList) override { return AllocText(casino_->Users(tableList ? tableList : "")); }
  void NotifyLobbyState(const char* commandText, int state) override { casino_->NotifyLobbyState(commandText, state); }
  void SetEvents(CommEvents* events) override { casino_->SetEvents(events); }

 private:
  std::shared_ptr<LocalCasino> casino_;
};

}  // namespace

LocalCasino::LocalCasino(Options options) : options_(options), random_(options.seed) {
  // Written as a negation so that NaN is replaced too, along with zero and negative rates; Advance
  // divides by this value.
  if (!(options_.rate > 0)) options_.rate = 1.0;
}

bool LocalCasino::LoadData(std::string_view path) {
  std::string why;
  auto text = files::ReadWholeFile(path, &why);
  if (!text) {
    zel::log::Write(zel::log::Level::Error, "local casino: cannot read " + std::string(path) + ": " + why);
    return false;
  }
  return LoadDataText(*text);
}

bool LocalCasino::LoadDataText(std::string_view text) {
  std::size_t lineNo = 0;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    const std::string_view line = text.substr(0, lf);
    // A last line without a newline takes all the remaining text, and the emptied view then ends
    // the loop.
    text = lf == std::string_view::npos ? std::string_view() : text.substr(lf + 1);
    ++lineNo;
    const auto words = Words(line);
    if (words.empty() || words[0].front() == '#') continue;
    std::int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
    bool ok = false;
    if (words[0] == "table" && (words.size() == 5 || words.size() == 6) && ParseNumber(words[1], a) &&
        ParseNumber(words[2], b) && ParseAmount(words[3], c) && ParseAmount(words[4], d) &&
        (words.size() == 5 || ParseNumber(words[5], e)) && b >= 0 && b <= kMaxTableSeats) {
      // A second line for the same id overwrites the amounts and empties the seats, so seat lines
      // count only after the last table line of their table.
      Table& table = TableFor(a);
      table.seats = b;
      table.first = c;
      table.second = d;
      table.subtype = e;
      table.players.assign(static_cast<std::size_t>(b), 0);
      table.looks.assign(static_cast<std::size_t>(b), 0);
      ok = true;
    } else if (words[0] == "player" && words.size() == 2 && words[1].size() < 64) {
      players_.emplace_back(words[1]);
      ok = true;
    } else if (words[0] == "jackpot" && words.size() == 4 && ParseNumber(words[1], a) && ParseAmount(words[2], b) &&
               ParseAmount(words[3], c)) {
      jackpots_.push_back({a, b, c});
      ok = true;
    } else if (words[0] == "seat" && words.size() == 5 && ParseNumber(words[1], a) && ParseNumber(words[2], b) &&
               ParseNumber(words[4], c) && c >= 1 && words[3].size() < 64 && tables_.contains(a) && b >= 1 &&
               b <= tables_[a].seats) {
      // A user seated at start; the name joins the players the casino seats.
      auto known = std::find(players_.begin(), players_.end(), words[3]);
      // The insertion may move the vector's storage, so the iterator it returns replaces the old
      // one before the index is computed.
      if (known == players_.end()) known = players_.insert(players_.end(), std::string(words[3]));
      Table& table = tables_[a];
      table.players[static_cast<std::size_t>(b - 1)] = static_cast<std::int32_t>(known - players_.begin()) + 1;
      table.looks[static_cast<std::size_t>(b - 1)] = c;
      ok = true;
    }
    if (!ok) {
      zel::log::Write(zel::log::Level::Warning,
                      "local casino: line " + std::to_string(lineNo) + " skipped: " + std::string(line));
    }
  }
  return true;
}

// Finds a table or creates it with derived stakes. The separate generator leaves random_
// untouched, so asking about an unknown table does not shift the later sequence of events.
LocalCasino::Table& LocalCasino::TableFor(std::int32_t id) {
  auto [it, inserted] = tables_.try_emplace(id);
  if (inserted) {
    Table& table = it->second;
    table.id = id;
    // Unknown tables get stakes of their own, the same for the same id and seed.
    std::mt19937 local(options_.seed ^ static_cast<std::uint32_t>(id) * 2654435761u);
    // Gives 100 to 2000 in steps of 100. A remainder of 4 makes the first amount 500 and the
    // second 50000.
    table.first = 100 * static_cast<std::int32_t>(1 + local() % 20);
    table.second = table.first * 100;
    table.players.assign(static_cast<std::size_t>(table.seats), 0);
    table.looks.assign(static_cast<std::size_t>(table.seats), 0);
  }
  return it->second;
}

bool LocalCasino::RegisterTables(const char* tableList) {
  // The new list replaces the old one. An id given twice is kept twice, so SeatingStep draws that
  // table more often.
  registered_.clear();
  const std::string_view list = tableList ? tableList : "";
  for (std::string_view word : Words(list)) {
    std::int32_t id = 0;
    if (ParseNumber(word, id)) {
      registered_.push_back(id);
      TableFor(id);
    }
  }
  // The lobby's meters need not wait for the next growth step.
  FireJackpots();
  return true;
}

// Without registered tables SeatingStep does nothing, but the tables keep their players and the
// jackpots keep growing.
void LocalCasino::NotifyRoomCleared() { registered_.clear(); }

// The lobby's state changes nothing here: seats and tables stay as they are.
void LocalCasino::NotifyLobbyState(const char*, int) {}

std::string LocalCasino::TableInfo(std::string_view tableId) {
  std::int32_t id = 0;
  if (!ParseNumber(tableId, id)) return {};
  Table& table = TableFor(id);
  // The second amount moves with the play at the table: the pot grows with the players.
  const int seated = SeatedCount(id);
  // The pot is 10 percent of the second amount plus 9 percent per seated player, and the line
  // below never reports less than the second amount itself. With 50000, ten players give 50000 and
  // eleven give 54500.
  const std::int32_t pot = Saturated(std::int64_t{table.second} / 100 * (10 + 9 * seated));
  // Four numbers of at most 11 characters, four tabs and the closing word make 52 characters, so
  // the line is never cut.
  char line[96];
  std::snprintf(line, sizeof line, "%d\t%d\t%d\t%d\topen", id, table.first, std::max(table.second, pot), table.subtype);
  return line;
}

std::string LocalCasino::Users(std::string_view tableList) {
  std::string out;
  for (std::string_view word : Words(tableList)) {
    std::int32_t id = 0;
    if (!ParseNumber(word, id)) continue;
    auto it = tables_.find(id);
    // Unlike TableInfo, an unknown id is skipped here and creates no table.
    if (it == tables_.end()) continue;
    const Table& table = it->second;
    for (std::size_t seat = 0; seat < table.players.size(); ++seat) {
      if (table.players[seat] == 0) continue;
      const std::string& name = players_[static_cast<std::size_t>(table.players[seat] - 1)];
      out += std::to_string(id) + '\t' + std::to_string(seat + 1) + "\tP\t" + name + '\t' +
             std::to_string(table.looks[seat]) + '\n';
    }
  }
  return out;
}

int LocalCasino::SeatedCount(std::int32_t tableId) const {
  auto it = tables_.find(tableId);
  if (it == tables_.end()) return 0;
  return static_cast<int>(
      std::count_if(it->second.players.begin(), it->second.players.end(), [](std::int32_t p) { return p != 0; }));
}

std::vector<std::int32_t> LocalCasino::TableIds() const {
  std::vector<std::int32_t> ids;
  for (const auto& [id, table] : tables_) ids.push_back(id);
  // The map has no defined order, so sorting makes the result repeatable.
  std::sort(ids.begin(), ids.end());
  return ids;
}

std::optional<LocalCasino::TableView> LocalCasino::ViewTable(std::int32_t id) {
  auto it = tables_.find(id);
  if (it == tables_.end()) return std::nullopt;
  const Table& table = it->second;
  TableView view{table.id, table.seats, table.first, table.second, table.subtype, {}};
  // The second amount exactly as the info line gives it (third field).
  const std::string info = TableInfo(std::to_string(id));
  // The words point into info, which therefore has to be a named string that outlives them.
  const auto words = Words(info);
  if (words.size() >= 3) ParseNumber(words[2], view.second);
  for (std::size_t seat = 0; seat < table.players.size(); ++seat) {
    if (table.players[seat] == 0) continue;
    view.seated.push_back(
        {static_cast<int>(seat + 1), table.looks[seat], players_[static_cast<std::size_t>(table.players[seat] - 1)]});
  }
  return view;
}

std::vector<std::pair<std::int32_t, std::int32_t>> LocalCasino::Jackpots() const {
  std::vector<std::pair<std::int32_t, std::int32_t>> out;
  for (const Jackpot& jackpot : jackpots_) out.emplace_back(jackpot.id, jackpot.amount);
  return out;
}

std::int32_t LocalCasino::JackpotAmount(std::int32_t id) const {
  for (const Jackpot& jackpot : jackpots_)
    if (jackpot.id == id) return jackpot.amount;
  return 0;
}

void LocalCasino::SeatingStep() {
  if (registered_.empty() || players_.empty()) return;
  // RegisterTables created an entry for each registered id, so this lookup finds the table with
  // its seats set up.
  Table& table = tables_[registered_[random_() % registered_.size()]];
  if (table.players.empty()) return;
  const std::size_t seat = random_() % table.players.size();
  if (table.players[seat] != 0) {
    table.players[seat] = 0;  // the player leaves
  } else {
    // A player who is not seated anywhere at this table sits down.
    std::int32_t player = static_cast<std::int32_t>(random_() % players_.size()) + 1;
    // The draws are spent even when nothing changes, and no event is fired.
    if (std::find(table.players.begin(), table.players.end(), player) != table.players.end()) return;
    table.players[seat] = player;
    // Yields 1 to 8, the same for the same player and seat: player 3 at seat index 2 gives 23 % 8
    // = 7, so 8.
    table.looks[seat] = static_cast<std::int32_t>(1 + (static_cast<std::uint32_t>(player) * 7 + seat) % 8);
  }
  if (events_ != nullptr) events_->TablesUpdated(std::to_string(table.id).c_str());
}

void LocalCasino::JackpotStep() {
  for (Jackpot& jackpot : jackpots_) {
    // One chance in 2400 per step, which at the normal 250 ms pace is a win about every ten
    // minutes per jackpot.
    if (random_() % 2400 == 0) {
      jackpot.amount = jackpot.base;  // won
    } else {
      // Grows by 0 to 6. The sum is made in 64 bits, so a jackpot at the 32-bit maximum stays
      // there.
      jackpot.amount = Saturated(std::int64_t{jackpot.amount} + static_cast<std::int64_t>(random_() % 7));
    }
  }
  FireJackpots();
}

void LocalCasino::FireJackpots() {
  if (events_ == nullptr || jackpots_.empty()) return;
  std::string lines;
  for (const Jackpot& jackpot : jackpots_)
    lines += std::to_string(jackpot.id) + '\t' + std::to_string(jackpot.amount) + '\n';
  // The text lives only for the duration of this call, so a receiver must copy what it wants to
  // keep.
  events_->JackpotsUpdated(lines.c_str());
}

void LocalCasino::Advance(std::uint32_t nowMs) {
  // Rate 10 gives 150 ms here and 25 ms for jackpots. The floor of 1 ms keeps the catch-up loop
  // moving forward at very high rates.
  const std::uint32_t seatingEvery = static_cast<std::uint32_t>(std::max(1.0, kSeatingIntervalMs / options_.rate));
  const std::uint32_t jackpotEvery = static_cast<std::uint32_t>(std::max(1.0, kJackpotIntervalMs / options_.rate));
  // The opening fill runs once, with two seating steps per registered table, so tables registered
  // after the first call do not get it.
  if (!started_) {
    started_ = true;
    lastMs_ = nowMs;
    nextSeating_ = nowMs + seatingEvery;
    nextJackpot_ = nowMs;
    // Fill the tables a little so the room is not empty at the start.
    for (int i = 0; i < static_cast<int>(registered_.size()) * 2; ++i) SeatingStep();
  }
  // Catch up step by step, but never more than a minute's worth in one call.
  const std::uint32_t limit = nowMs - std::min<std::uint32_t>(nowMs - lastMs_, 60000);
  // Steps due before the limit are dropped: after a jump from 1000 to 101000, a step due at 2500
  // moves to 41000. The signed difference keeps the comparison right when the tick count wraps at
  // 2^32.
  if (static_cast<std::int32_t>(nextSeating_ - limit) < 0) nextSeating_ = limit;
  if (static_cast<std::int32_t>(nextJackpot_ - limit) < 0) nextJackpot_ = limit;
  lastMs_ = nowMs;
  while (static_cast<std::int32_t>(nowMs - nextSeating_) >= 0 || static_cast<std::int32_t>(nowMs - nextJackpot_) >= 0) {
    // The earlier step runs first and a tie goes to the jackpots. Both draw from random_, so
    // changing this order changes the events that follow for a given seed.
    if (static_cast<std::int32_t>(nextJackpot_ - nextSeating_) <= 0) {
      JackpotStep();
      nextJackpot_ += jackpotEvery;
    } else {
      SeatingStep();
      nextSeating_ += seatingEvery;
    }
  }
}

void RegisterLocalCasino(std::shared_ptr<LocalCasino> casino) {
  // The factory holds its own reference, so the casino stays alive while the class is registered,
  // even if the caller lets go of it.
  RegisterComponentClass(kCommClassId, [casino = std::move(casino)]() -> std::unique_ptr<CommComponent> {
    return std::make_unique<LocalCasinoComponent>(casino);
  });
}

}  // namespace zel::comm
