#pragma once

#include <cstddef>
#include <string_view>

// How a script loads a table from a CSV file: the sqlite3 shell's
// .import, psql's \copy, which reads the file on the client and needs no
// right to the server's files, or DuckDB's read_csv.
enum class csvLoading { import, copy, readCsv };

// What a script does differently for each SQL engine it is written for,
// and the limits within which its translation runs there. The limits were
// measured on the engines; docs/sql.md gives the reasons.
struct dialect {
  // The engine as messages name it, and the word --dialect takes.
  const char* engine;
  const char* option;
  // The collation, as a COLLATE clause names it, that orders texts by
  // their unsigned bytes, a prefix first.
  const char* byteOrder;
  // Whether text columns are declared with that collation, so that the
  // engine's own comparisons of them go by bytes whatever the database's
  // default collation is.
  bool declaresByteOrder;
  // How many operators may nest along one path of a query, and condition
  // words along one path of a condition.
  std::size_t maxOperators;
  std::size_t maxConditionWords;
  // The most columns a table or a step of the query may have.
  std::size_t maxColumns;
  // The most tables the engine can join in one SELECT once it has merged
  // the steps of nested products into one join, or 0 when it has no such
  // limit. Steps of wider products are kept whole (MATERIALIZED).
  std::size_t maxJoinWidth;
  // Why a text holding a NUL byte cannot go into a script, after a comma.
  const char* nulReason;
  // The database encoding the script is for, as --encoding names it, or
  // nullptr for an engine that takes no such option.
  const char* encoding;
  // Whether every text and name must be valid UTF-8, and why, after a
  // comma, with what to do for a database that takes any byte.
  bool utf8Only;
  const char* utf8Reason;
  const char* utf8Hint;
  // What the script says first, so that its strings mean what they say
  // whatever the engine's settings.
  const char* preamble;
  csvLoading loading;
};

extern const dialect sqliteDialect;
// PostgreSQL in a database encoded in UTF-8, the usual one, and in one that
// takes any byte but NUL (SQL_ASCII).
extern const dialect postgresDialect;
extern const dialect postgresAnyByteDialect;
// DuckDB, whose texts are UTF-8.
extern const dialect duckdbDialect;

// The dialect that `--dialect name` and `--encoding encoding` choose (an
// empty encoding: the dialect's first), or nullptr. Encodings are named as
// PostgreSQL names them, in either case.
const dialect* findDialect(std::string_view name, std::string_view encoding = {});
