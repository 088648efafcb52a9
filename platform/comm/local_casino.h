// The local casino: a communications component that plays a whole casino from
// memory. It starts from a data file (tables, stakes, players, jackpots) and,
// as the host's clock advances, seats and unseats players, changes the table
// amounts and grows the jackpots (now and then one is won and drops to its
// base), firing TablesUpdated and JackpotsUpdated with the texts the lobby reads.
//
// Deterministic: the same seed, data and sequence of Advance calls give the
// same events. Single-threaded: call everything on the lobby's thread.
//
//   auto casino = std::make_shared<zel::comm::LocalCasino>(options);
//   casino->LoadData("data/casino.txt");
//   zel::comm::RegisterLocalCasino(casino);       // under kCommClassId
//   ... each loop iteration: casino->Advance(nowMs);
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/comm/comm_component.h"
#include "platform/export.h"

namespace zel::comm {

// The most seats a table may have, in the data file and in a network casino's feed alike.
inline constexpr int kMaxTableSeats = 16;

class ZEL_EXPORT LocalCasino {
 public:
  struct Options {
    std::uint32_t seed = 1;
    // Events per second relative to normal (10: ten times as often).
    double rate = 1.0;
  };

  explicit LocalCasino(Options options);

  // Reads the starting state. Lines (tab or space separated, # comments):
  //   table ID SEATS FIRST SECOND [SUBTYPE]   stakes in hundredths
  //   player NAME                             a name to seat
  //   jackpot ID BASE START                   amounts in the meters' unit
  //   seat TABLE SEAT NAME CHARACTER          NAME seated at start (after its table line)
  // False (state unchanged) when the file cannot be read (an error through the
  // log sink); malformed lines are skipped with a warning through the log sink.
  bool LoadData(std::string_view path);
  bool LoadDataText(std::string_view text);

  // Moves the casino's clock to `nowMs` and fires what happened since.
  void Advance(std::uint32_t nowMs);

  // The component's methods (also called through the components the factory makes).
  bool RegisterTables(const char* tableList);
  void NotifyRoomCleared();
  std::string TableInfo(std::string_view tableId);
  std::string Users(std::string_view tableList);
  void NotifyLobbyState(const char* commandText, int state);
  void SetEvents(CommEvents* events) { events_ = events; }

  // What a feed publishes: every table of the data file, one table as the
  // lobby would see it, and the jackpots.
  struct SeatView {
    int seat = 0;  // 1-based
    std::int32_t character = 0;
    std::string name;
  };
  struct TableView {
    std::int32_t id = 0;
    int seats = 0;
    std::int32_t first = 0;
    std::int32_t second = 0;  // as TableInfo gives it
    std::int32_t subtype = 0;
    std::vector<SeatView> seated;
  };
  std::vector<std::int32_t> TableIds() const;
  std::optional<TableView> ViewTable(std::int32_t id);
  std::vector<std::pair<std::int32_t, std::int32_t>> Jackpots() const;  // (id, amount)

  // For tests and traces.
  std::int32_t JackpotAmount(std::int32_t id) const;
  int SeatedCount(std::int32_t tableId) const;

 private:
  struct Table {
    std::int32_t id = 0;
    int seats = 7;
    std::int32_t first = 500;
    std::int32_t second = 50000;
    std::int32_t subtype = 0;
    std::vector<std::int32_t> players;  // per seat: player index + 1, 0 empty
    std::vector<std::int32_t> looks;    // per seat: character number
  };
  struct Jackpot {
    std::int32_t id = 0;
    std::int32_t base = 0;
    std::int32_t amount = 0;
  };

  Table& TableFor(std::int32_t id);
  void SeatingStep();
  void JackpotStep();
  void FireJackpots();

  Options options_;
  std::mt19937 random_;
  std::unordered_map<std::int32_t, Table> tables_;
  std::vector<std::int32_t> registered_;
  std::vector<std::string> players_;
  std::vector<Jackpot> jackpots_;
  CommEvents* events_ = nullptr;
  bool started_ = false;
  std::uint32_t lastMs_ = 0;
  std::uint32_t nextSeating_ = 0;
  std::uint32_t nextJackpot_ = 0;
};

// Registers a factory under kCommClassId whose components all speak for `casino`.
ZEL_EXPORT void RegisterLocalCasino(std::shared_ptr<LocalCasino> casino);

}  // namespace zel::comm
