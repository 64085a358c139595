/*
 * Drops the constraints and indexes of a set of tables and keeps, for each, the statement that
 * makes it again, so a caller can rebuild them after a bulk load; every statement runs on the
 * caller's connection and so inside its transaction.
 */
#include "store/postgres/pg_deferred_indexes.hpp"

namespace kestrix::postgres {

namespace {

// Builds an array literal: "returns" and "rmas" give "{returns,rmas}", sent as one text parameter
// and cast to regclass[] by the queries.
std::string array_of(const std::vector<std::string>& names) {
  std::string out = "{";
  for (const auto& n : names) out += (out.size() > 1 ? "," : "") + n;
  return out + "}";
}

// The named constraints of kinds `kinds` ('p' primary, 'u' unique, 'f' foreign key): their
// ALTER TABLE … ADD statements, and drops them.
std::vector<std::string> drop_constraints(Connection& db, const std::string& tables, const char* kinds) {
  auto rows = db.query(
      "SELECT format('ALTER TABLE %s ADD CONSTRAINT %I %s', c.conrelid::regclass, c.conname, pg_get_constraintdef(c.oid)),"
      " format('ALTER TABLE %s DROP CONSTRAINT %I', c.conrelid::regclass, c.conname)"
      " FROM pg_constraint c WHERE c.conrelid = ANY ($1::regclass[]) AND c.contype = ANY ($2::\"char\"[])"
      " ORDER BY c.conrelid, c.conname",
      tables, kinds);
  std::vector<std::string> out;
  for (int i = 0; i < rows.size(); ++i) {
    out.push_back(rows.text(i, 0));
    db.exec_script(rows.text(i, 1));
  }
  return out;
}

}  // namespace

DeferredIndexes DeferredIndexes::drop(Connection& db, const std::vector<std::string>& tables) {
  const auto names = array_of(tables);
  DeferredIndexes out;
  // Foreign keys first: they lean on the keys they point at.
  out.references_ = drop_constraints(db, names, "{f}");
  out.keys_ = drop_constraints(db, names, "{p,u}");
  // Indexes behind primary and unique keys went with their constraints above, so this finds only
  // the others.
  auto rows = db.query(
      "SELECT pg_get_indexdef(i.indexrelid), format('DROP INDEX %s', i.indexrelid::regclass)"
      " FROM pg_index i WHERE i.indrelid = ANY ($1::regclass[]) ORDER BY i.indexrelid",
      names);
  for (int i = 0; i < rows.size(); ++i) {
    out.indexes_.push_back(rows.text(i, 0));
    db.exec_script(rows.text(i, 1));
  }
  return out;
}

void DeferredIndexes::rebuild(Connection& db) const {
  for (const auto* group : {&keys_, &indexes_, &references_})
    for (const auto& statement : *group) db.exec_script(statement);
}

}  // namespace kestrix::postgres
