#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "relalg/catalog.h"
#include "relalg/relation.h"

// The names a script gives the loaded tables and their columns. SQL cannot
// take every name relalg can: a name must not be empty or hold a NUL byte,
// a PostgreSQL database in UTF-8 takes only names in UTF-8, PostgreSQL cuts
// names after 63 bytes, SQLite reserves table names that begin with
// "sqlite_", it and DuckDB take names that differ only in the case of
// ASCII letters for the same name, and a table's columns need distinct
// names. So a name is kept where the script can use it as it is, the
// first of equal names keeping it; any other gets a made-up name, "table
// N" or "column N" after its place (the table's in name order, the
// column's in its table, from 1), with "#2", "#3", ... added while that
// name is taken. A table without columns gets the one column "(no
// columns)". The names are the same for every dialect, so one input gives
// tables of one shape.
class sqlNames {
 public:
  // Names for every table of `tables`, which must outlive this object.
  explicit sqlNames(const catalog& tables);

  // The SQL name of the loaded table `t`, unquoted, and those of its
  // columns in order: one name, the placeholder's, for a table without
  // columns.
  const std::string& tableName(relalg::relation t) const;
  const std::vector<std::string>& columnNames(relalg::relation t) const;

  // What the names of the query's steps begin with, a number following:
  // "q" unless a table name is made of q's and digits, in which case more
  // q's, so that no step hides a table.
  const std::string& stepPrefix() const { return prefix; }

  // The column of a table without columns, which holds the empty text in
  // the one row such a table can have.
  static const std::string placeholder;

 private:
  struct names {
    std::string table;
    std::vector<std::string> columns;
  };
  std::unordered_map<const table*, names> byTable;
  std::string prefix;
};
