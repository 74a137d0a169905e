#include "dialect.h"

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
    .preamble = "",
};

// PostgreSQL's parser runs out of memory at about 4,000 conditions nested
// in brackets, and its planning time grows with the square of the query's
// nesting: 100 nested operators plan in a fraction of a second.
const dialect postgresDialect = {
    .engine = "PostgreSQL",
    .option = "postgres",
    .byteOrder = "\"C\"",
    .declaresByteOrder = true,
    .maxOperators = 100,
    .maxConditionWords = 1000,
    .maxColumns = 1600,
    .maxJoinWidth = 0,
    .nulReason = "which PostgreSQL cannot hold in a text",
    // A server set to the old rule would read a backslash in a string as
    // the start of an escape, one before a quote as ending nothing.
    .preamble = "SET standard_conforming_strings = on;\n",
};

const dialect* findDialect(std::string_view name) {
  for (const dialect* d : {&sqliteDialect, &postgresDialect})
    if (name == d->option) return d;
  return nullptr;
}
