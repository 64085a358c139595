#pragma once
// Indexes and constraints set aside for a bulk load: each row a load adds to a table with its
// indexes costs a step in every one of them, while building an index over the loaded table is
// one sort. Dropped and built again inside the caller's transaction, so a load that fails gives
// every index back with the rollback.
#include <string>
#include <vector>

#include "store/postgres/pg_connection.hpp"

namespace kestrix::postgres {

class DeferredIndexes {
 public:
  // Drops the indexes, unique and primary keys and foreign keys of `tables`, remembering how to
  // make each again. Needs the tables locked by the caller's transaction.
  static DeferredIndexes drop(Connection& db, const std::vector<std::string>& tables);
  // Builds them again: keys first, then the other indexes, then the foreign keys (which each
  // check every row once, against the rebuilt keys).
  void rebuild(Connection& db) const;

 private:
  std::vector<std::string> keys_, indexes_, references_;
};

}  // namespace kestrix::postgres
