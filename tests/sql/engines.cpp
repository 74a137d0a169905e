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

programRun runScript(const dialect& d, const std::string& script, const std::string& database) {
  if (&d == &sqliteDialect) {
    if (!found(RELALG_SQLITE3)) {
      ADD_FAILURE() << "CMake found no sqlite3; install Debian's sqlite3 (.ci/run does)";
      return {};
    }
    return runCommand(shellWord(RELALG_SQLITE3) + " -batch -list -separator ,", script);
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
  return runCommand(asServer + shellWord(RELALG_PSQL) + " -X -q -A -t -F, -h " + shellWord(host) +
                        " -U postgres -d " + shellWord(database),
                    "SET client_min_messages = warning;\nCREATE SCHEMA " + schema +
                        ";\nSET search_path TO " + schema + ";\n" + script + "DROP SCHEMA " +
                        schema + " CASCADE;\n");
}

const std::vector<const dialect*>& dialects() {
  static const std::vector<const dialect*> all = {&sqliteDialect, &postgresDialect};
  return all;
}

std::vector<std::string> dialectArguments(const dialect& d) {
  std::vector<std::string> args = {"--dialect", d.option};
  if (d.encoding != nullptr) args.insert(args.end(), {"--encoding", d.encoding});
  return args;
}

void expectRelalgsRows(const dialect& d, const std::filesystem::path& dir, const std::string& input,
                       const std::string& what) {
  const relalgOutcome relalg = relalgOn(dir, input);
  ASSERT_EQ(relalg.status, 0) << what << ": " << relalg.err;
  std::vector<std::string> args = dialectArguments(d);
  args.push_back(input);
  const programRun sql = runRelalgSql(dir, args);
  ASSERT_EQ(sql.status, 0) << what << ": " << sql.err;
  EXPECT_EQ(sql.err, relalg.err) << what;  // the same warnings, if any
  const programRun engine = runScript(d, sql.out);
  EXPECT_EQ(engine.status, 0) << what;
  EXPECT_EQ(engine.err, "") << what;
  EXPECT_EQ(engine.out, relalg.rows) << what << "; the script:\n" << sql.out;
}
