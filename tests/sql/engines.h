#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "dialect.h"
#include "programs.h"

// Runs scripts on the real engines, as a user would: the sqlite3 shell in
// list mode with a comma separator, psql unaligned, tuples only, with a
// comma separator, against the throwaway server that with_postgres.sh
// starts for the test program, and DuckDB through its Node.js client
// (duckdb.mjs), which prints rows as the shells do.

// The PostgreSQL databases of the test server: "bytes" in SQL_ASCII with
// the C locale, which holds any byte but NUL, and "words" in UTF-8 with an
// ICU collation that orders texts by language, so that a comparison
// missing its byte-order collation shows.
extern const char* const byteDatabase;
extern const char* const wordDatabase;

// Runs `script` on the engine of `d`: SQLite in a new in-memory database,
// PostgreSQL in a new schema of `database` of the test server, DuckDB in a
// new in-memory database, which for `wordDatabase` compares texts without
// regard to case and orders rows descending unless told otherwise. Fails the test when the
// engine's program is missing, or the server is, with a message saying
// what to install or run.
// The engine runs in `workingFolder`, when one is given.
programRun runScript(const dialect& d, const std::string& script,
                     const std::string& database = byteDatabase,
                     const std::filesystem::path& workingFolder = {});

// The engines the tests run on, in the order they are run.
const std::vector<const dialect*>& dialects();

// The arguments of relalg-sql that choose `d`.
std::vector<std::string> dialectArguments(const dialect& d);

// A folder name that the quoting of a path in a script for `d` must keep
// as it is: blanks, both quotes, the characters of file patterns and,
// except for DuckDB, which refuses it beside them, a backslash.
const char* awkwardFolder(const dialect& d);

// Expects relalg to run the input `input` in `dir`, relalg-sql to translate
// it for `d`, and the engine to print exactly relalg's rows. `what` names
// the input in messages. With `csv`, the tables go through CSV files in
// the folder awkwardFolder(d) of `dir`, where the engine runs. `script`,
// if given, gets relalg-sql's script.
void expectRelalgsRows(const dialect& d, const std::filesystem::path& dir, const std::string& input,
                       const std::string& what, bool csv = false, std::string* script = nullptr);
