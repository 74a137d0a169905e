// A script gives relalg's rows whatever the server's settings that change
// how SQL reads it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engines.h"
#include "relalg_result.h"

namespace fs = std::filesystem;

namespace {

class ServerSettings : public testing::TestWithParam<const dialect*> {};

TEST_P(ServerSettings, BackslashesInStringsStayBackslashesUnderTheOldRule) {
  const fs::path dir = scratch() / "settings";
  fs::create_directories(dir);
  // Texts whose backslashes, read as escapes, would end a string early.
  std::ofstream(dir / "input.txt") << "t\n\nt(v char)\n'a\\'\n\\'\nback\\slash\n'it''s\\'\n";
  const relalgOutcome relalg = relalgOn(dir, "input.txt");
  ASSERT_EQ(relalg.status, 0) << relalg.err;
  const programRun sql = runRelalgSql(dir, {"--dialect", GetParam()->option, "input.txt"});
  ASSERT_EQ(sql.status, 0) << sql.err;
  // Before 9.1, PostgreSQL read a backslash in a string as an escape.
  const programRun engine =
      runScript(*GetParam(), "SET standard_conforming_strings = off;\n" + sql.out);
  EXPECT_EQ(engine.err, "");
  EXPECT_EQ(engine.out, relalg.rows);
}

INSTANTIATE_TEST_SUITE_P(Postgres, ServerSettings, testing::Values(&postgresDialect));

}  // namespace
