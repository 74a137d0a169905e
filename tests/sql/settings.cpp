// A script gives relalg's rows whatever the server's settings that change
// how SQL reads it, and texts beyond UTF-8 go only where the database's
// encoding takes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engines.h"
#include "relalg_result.h"

namespace fs = std::filesystem;

namespace {

class ServerSettings : public testing::TestWithParam<const dialect*> {
 protected:
  // Writes `input` into a folder `name` of its own, where relalg must run
  // it to a result.
  void inputIn(const std::string& name, const std::string& input) {
    dir = scratch() / name;
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt", std::ios::binary) << input;
    relalg = relalgOn(dir, "input.txt");
    EXPECT_EQ(relalg.status, 0) << relalg.err;
  }
  // What relalg-sql writes for the input, with `options` after the
  // dialect's.
  programRun sql(const std::vector<std::string>& options = {}) const {
    std::vector<std::string> args = {"--dialect", GetParam()->option};
    args.insert(args.end(), options.begin(), options.end());
    args.emplace_back("input.txt");
    return runRelalgSql(dir, args);
  }
  // The script, which must be written.
  std::string script(const std::vector<std::string>& options = {}) const {
    const programRun written = sql(options);
    EXPECT_EQ(written.status, 0) << written.err;
    return written.out;
  }

  fs::path dir;
  relalgOutcome relalg;
};

TEST_P(ServerSettings, BackslashesInStringsStayBackslashesUnderTheOldRule) {
  // Texts whose backslashes, read as escapes, would end a string early.
  inputIn("settings", "t\n\nt(v char)\n'a\\'\n\\'\nback\\slash\n'it''s\\'\n");
  // Before 9.1, PostgreSQL read a backslash in a string as an escape.
  const programRun engine =
      runScript(*GetParam(), "SET standard_conforming_strings = off;\n" + script());
  EXPECT_EQ(engine.err, "");
  EXPECT_EQ(engine.out, relalg.rows);
}

// Texts in UTF-8 of each length, in a table and in the query, in the
// database encoded in UTF-8, whatever client encoding psql would choose:
// in EUC_JP, a client encoding psql takes from its environment, these
// bytes would not even read.
TEST_P(ServerSettings, Utf8TextsKeepTheirBytesInAUtf8Database) {
  inputIn("utf8",
          "select(t,NEQ(v,'\xf0\x9f\x99\x82'))\n\nt(v char)\n'caf\xc3\xa9'\n\xe2\x82\xac\n"
          "\xf0\x9f\x99\x82\nplain\n");
  const programRun engine =
      runScript(*GetParam(), "SET client_encoding = 'EUC_JP';\n" + script(), wordDatabase);
  EXPECT_EQ(engine.err, "");
  EXPECT_EQ(engine.out, relalg.rows);
}

// A text that is not UTF-8 is refused for a database in UTF-8, where the
// server would refuse it too, and goes into a database that takes any
// byte when --encoding SQL_ASCII says the script is for one.
TEST_P(ServerSettings, TextsBeyondUtf8GoOnlyWhereTheDatabaseTakesAnyByte) {
  inputIn("bytes", "select(t,NEQ(v,'\xfe'))\n\nt(v char)\nok\n\xff\n\xfe\n");
  const programRun refused = sql();
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err,
            "relalg: input.txt:5:1: a value of table t is not valid UTF-8, which a PostgreSQL "
            "database in UTF-8 refuses\n"
            " 5 | <FF>\n"
            "   | ^~~~\n"
            "hint: for a database that takes any byte (SQL_ASCII), give --encoding SQL_ASCII\n");

  const std::string anyByte = script({"--encoding", "SQL_ASCII"});
  const programRun engine = runScript(*GetParam(), anyByte, byteDatabase);
  EXPECT_EQ(engine.err, "");
  EXPECT_EQ(engine.out, relalg.rows);
  // The same script in the database in UTF-8: the server refuses the text.
  const programRun wrong = runScript(*GetParam(), anyByte, wordDatabase);
  EXPECT_NE(wrong.err.find("invalid byte sequence for encoding \"UTF8\""), std::string::npos)
      << wrong.err;
}

INSTANTIATE_TEST_SUITE_P(Postgres, ServerSettings, testing::Values(&postgresDialect));

}  // namespace
