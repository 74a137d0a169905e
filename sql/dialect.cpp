#include "dialect.h"

// SQLite's parser keeps 100 states on its stack: a condition that nests
// AND in OR in AND... overflows it after about 33 words, and the limit
// leaves room for the rest of the statement. Nested steps are merged into
// expressions that may be 1000 levels deep, and into joins of at most 64
// tables.
const dialect sqliteDialect = {
    "SQLite", "sqlite", "BINARY",
    false,    100,      24,
    2000,     64,       "which the sqlite3 shell can neither read in a script nor print"};

// PostgreSQL's parser runs out of memory at about 4,000 conditions nested
// in brackets, and its planning time grows with the square of the query's
// nesting: 100 nested operators plan in a fraction of a second.
const dialect postgresDialect = {
    "PostgreSQL", "postgres", "\"C\"",
    true,         100,        1000,
    1600,         0,          "which PostgreSQL cannot hold in a text"};

const dialect* findDialect(std::string_view name) {
  for (const dialect* d : {&sqliteDialect, &postgresDialect})
    if (name == d->option) return d;
  return nullptr;
}
