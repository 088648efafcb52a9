// The table finder's catalogue: every Multiplayer table and every machine of
// every room the casino's arrows reach from its first room (read from their
// scripts), with what the component says of it (stakes, seats taken),
// filtered by game kind and stake range and sorted by free seats, then
// stakes. Machines have no seats: each is listed as free, of the kind
// "slots", after the tables.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "link/kx_comm.h"

namespace zel::control {

struct FinderTable {
  std::int32_t tableId = 0;
  std::string roomScript;
  std::string roomName;
  std::string name;  // "Blackjack table 1", in the player's language
  std::string kind;  // "blackjack", "poker", "roulette", ...: what filters match
  std::int32_t seats = 0;
  std::int32_t taken = 0;
  std::int32_t minBet = 0, maxBet = 0;  // hundredths; 0 while the component has not said
  bool favourite = false;
  bool machine = false;  // played alone, started at once: no seats, never taken
};

struct FinderFilter {
  std::string kind;  // empty: every kind
  std::int32_t minStake = 0;
  std::int32_t maxStake = std::numeric_limits<std::int32_t>::max();
  bool favouritesOnly = false;
  bool Matches(const FinderTable& table) const;
};

class TableFinder {
 public:
  // Rooms beyond this many are not read: a casino of arrows in a ring or a
  // chain of generated rooms cannot make opening the finder unbounded.
  static constexpr std::size_t kMaxRooms = 64;

  // Reads the rooms reachable from `firstScript` through their arrows.
  void Collect(const std::string& firstScript);
  // Every table's id, tab-separated: what the finder registers while open
  // (machines, whom nobody sits at, are not registered).
  std::string RegistrationText() const;
  // Stakes and seats taken of every table, from the component.
  void Refresh(CKxComm& comm);
  void SetFilter(FinderFilter filter) { filter_ = std::move(filter); }
  const FinderFilter& filter() const { return filter_; }
  // The tables the filter lets through, most free seats first, then the
  // lower stakes, then the table id; the machines after them likewise.
  std::vector<const FinderTable*> Rows() const;
  const std::vector<FinderTable>& tables() const { return tables_; }
  // The game kinds of the tables read, each once, in alphabetical order:
  // what the kind filter steps through.
  std::vector<std::string> Kinds() const;
  // The kind after (step 1) or before (step -1) `kind` in "every kind" (the
  // empty kind) followed by Kinds(), wrapping round at either end.
  std::string NextKind(const std::string& kind, int step) const;
  // Marks each table a favourite or not, as `isFavourite` says.
  template <class Predicate>
  void MarkFavourites(Predicate isFavourite) {
    for (FinderTable& table : tables_) table.favourite = isFavourite(table.tableId);
  }

 private:
  std::vector<FinderTable> tables_;
  FinderFilter filter_;
};

}  // namespace zel::control
