#include "engines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "relalg_result.h"

const char* const byteDatabase = "bytes";
const char* const wordDatabase = "words";

namespace {

// CMake gives the path it found, or a text ending in -NOTFOUND.
bool found(const char* program) { return program[0] == '/'; }

}  // namespace

const char* awkwardFolder(const dialect& d) {
  return &d == &duckdbDialect ? R"(csv files 'q' "d" [1]*?)" : R"(csv files 'q' "d" \b [1]*?)";
}

programRun runScript(const dialect& d, const std::string& script, const std::string& database,
                     const std::filesystem::path& workingFolder) {
  const std::string in =
      workingFolder.empty() ? "" : "cd " + shellWord(workingFolder.string()) + " && ";
  if (&d == &duckdbDialect) {
    const char* modules = std::getenv("RELALG_DUCKDB_MODULES");
    if (!found(RELALG_NODE) || modules == nullptr) {
      ADD_FAILURE() << "no DuckDB: install node and npm (.ci/run does) and run the test through "
                       "tests/sql/with_duckdb.sh, as ctest does";
      return {};
    }
    std::string command = shellWord(RELALG_NODE) + " " +
                          shellWord(RELALG_SOURCE_DIR "/tests/sql/duckdb.mjs") + " " +
                          shellWord(modules);
    // As the database of words does for PostgreSQL: texts compared without
    // their collation, or rows ordered without the script's order, show.
    if (database == wordDatabase)
      command += R"( "SET default_collation = 'nocase'" "SET default_order = 'DESC'")";
    return runCommand(in + command, script);
  }
  if (&d == &sqliteDialect) {
    if (!found(RELALG_SQLITE3)) {
      ADD_FAILURE() << "CMake found no sqlite3; install Debian's sqlite3 (.ci/run does)";
      return {};
    }
    return runCommand(in + shellWord(RELALG_SQLITE3) + " -batch -list -separator ,", script);
  }
  const char* host = std::getenv("RELALG_PG_HOST");
  if (!found(RELALG_PSQL) || host == nullptr) {
    ADD_FAILURE() << "no PostgreSQL server: install Debian's postgresql (.ci/run does) and run "
                     "the test through tests/sql/with_postgres.sh, as ctest does";
    return {};
  }
  // The server refuses to run as root, so under root it runs as the
  // postgres user, and psql with it.
  const std::string asServer =
      geteuid() == 0 ? "setpriv --reuid=postgres --regid=postgres --init-groups -- " : "";
  // Each script gets a schema of its own, so that its tables meet no
  // other script's.
  static int scripts = 0;
  const std::string schema = "script" + std::to_string(++scripts);
  return runCommand(in + asServer + shellWord(RELALG_PSQL) + " -X -q -A -t -F, -h " +
                        shellWord(host) + " -U postgres -d " + shellWord(database),
                    "SET client_min_messages = warning;\nCREATE SCHEMA " + schema +
                        ";\nSET search_path TO " + schema + ";\n" + script + "DROP SCHEMA " +
                        schema + " CASCADE;\n");
}

const std::vector<const dialect*>& dialects() {
  static const std::vector<const dialect*> all = {&sqliteDialect, &postgresDialect, &duckdbDialect};
  return all;
}

std::vector<std::string> dialectArguments(const dialect& d) {
  std::vector<std::string> args = {"--dialect", d.option};
  if (d.encoding != nullptr) args.insert(args.end(), {"--encoding", d.encoding});
  return args;
}

void expectRelalgsRows(const dialect& d, const std::filesystem::path& dir, const std::string& input,
                       const std::string& what, bool csv, std::string* script) {
  const relalgOutcome relalg = relalgOn(dir, input);
  ASSERT_EQ(relalg.status, 0) << what << ": " << relalg.err;
  std::vector<std::string> args = dialectArguments(d);
  if (csv) args.insert(args.end(), {"--csv", awkwardFolder(d)});
  args.push_back(input);
  const programRun sql = runRelalgSql(dir, args);
  ASSERT_EQ(sql.status, 0) << what << ": " << sql.err;
  EXPECT_EQ(sql.err, relalg.err) << what;  // the same warnings, if any
  if (script != nullptr) *script = sql.out;
  if (csv) {
    EXPECT_EQ(sql.out.find(" VALUES"), std::string::npos) << what << ":\n" << sql.out;
  }
  const programRun engine =
      runScript(d, sql.out, byteDatabase, csv ? dir : std::filesystem::path());
  EXPECT_EQ(engine.status, 0) << what;
  EXPECT_EQ(engine.err, "") << what;
  EXPECT_EQ(engine.out, relalg.rows) << what << "; the script:\n" << sql.out;
}
