#include "dialect.h"

#include <algorithm>

// SQLite's parser keeps 100 states on its stack: a condition that nests
// AND in OR in AND... overflows it after about 33 words, and the limit
// leaves room for the rest of the statement. Nested steps are merged into
// expressions that may be 1000 levels deep, and into joins of at most 64
// tables.
const dialect sqliteDialect = {
    .engine = "SQLite",
    .option = "sqlite",
    .byteOrder = "BINARY",
    .declaresByteOrder = false,
    .maxOperators = 100,
    .maxConditionWords = 24,
    .maxColumns = 2000,
    .maxJoinWidth = 64,
    .nulReason = "which the sqlite3 shell can neither read in a script nor print",
    .encoding = nullptr,
    .utf8Only = false,
    .utf8Reason = "",
    .utf8Hint = "",
    .preamble = "",
    .loading = csvLoading::import,
};

namespace {

// PostgreSQL's parser runs out of memory at about 4,000 conditions nested
// in brackets, and its planning time grows with the square of the query's
// nesting: 100 nested operators plan in a fraction of a second. A database
// in UTF-8 refuses any other byte sequence in a text or a name, and one in
// SQL_ASCII takes any byte but NUL; the script cannot tell which it runs in.
constexpr dialect postgresIn(const char* encoding, bool utf8Only, const char* preamble) {
  return {
      .engine = "PostgreSQL",
      .option = "postgres",
      .byteOrder = "\"C\"",
      .declaresByteOrder = true,
      .maxOperators = 100,
      .maxConditionWords = 1000,
      .maxColumns = 1600,
      .maxJoinWidth = 0,
      .nulReason = "which PostgreSQL cannot hold in a text",
      .encoding = encoding,
      .utf8Only = utf8Only,
      .utf8Reason = "which a PostgreSQL database in UTF-8 refuses",
      .utf8Hint = "for a database that takes any byte (SQL_ASCII), give --encoding SQL_ASCII",
      .preamble = preamble,
      .loading = csvLoading::copy,
  };
}

}  // namespace

// The client encoding is the database's, so that the server reads the
// script's bytes as they stand whatever psql's settings. A server set to
// the old rule of strings would read a backslash in a string as the start
// of an escape, one before a quote as ending nothing.
const dialect postgresDialect = postgresIn(
    "UTF8", true, "SET client_encoding = 'UTF8';\nSET standard_conforming_strings = on;\n");
const dialect postgresAnyByteDialect =
    postgresIn("SQL_ASCII", false,
               "SET client_encoding = 'SQL_ASCII';\nSET standard_conforming_strings = on;\n");

// DuckDB's "binary" collation compares the bytes, whatever default
// collation the database was given, and the script sets the order that a
// bare ORDER BY takes, which a setting can turn to descending. Its parser
// stops at a NUL byte, and its texts are UTF-8 only. Its parser refuses
// an expression nested more than 1000 levels deep, which a condition of
// about 990 words in brackets reaches; its other limits are those measured
// for PostgreSQL, whose parser DuckDB's is.
const dialect duckdbDialect = {
    .engine = "DuckDB",
    .option = "duckdb",
    .byteOrder = "\"binary\"",
    .declaresByteOrder = true,
    .maxOperators = 100,
    .maxConditionWords = 900,
    .maxColumns = 1600,
    .maxJoinWidth = 0,
    .nulReason = "which DuckDB reads as the end of the script",
    .encoding = nullptr,
    .utf8Only = true,
    .utf8Reason = "which DuckDB refuses",
    .utf8Hint = "SQLite keeps any byte in a text: give --dialect sqlite",
    .preamble = "SET default_order = 'ASC';\n",
    .loading = csvLoading::readCsv,
};

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

const dialect* findDialect(std::string_view name, std::string_view encoding) {
  for (const dialect* d :
       {&sqliteDialect, &postgresDialect, &postgresAnyByteDialect, &duckdbDialect}) {
    if (name != d->option) continue;
    if (encoding.empty()) return d;
    if (d->encoding != nullptr && sameIgnoringCase(encoding, d->encoding)) return d;
  }
  return nullptr;
}
