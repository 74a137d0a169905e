// The command line of relalg-sql: the dialect and encoding options, the
// input, usage problems and output that cannot be written.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "programs.h"

namespace {

const char* const usage =
    "usage: relalg-sql [--dialect sqlite|postgres|duckdb] [--encoding UTF8|SQL_ASCII] [--csv DIR] "
    "INPUT\n";

class CommandLine : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(scratch() / "input.txt") << "select(t,GT(a,'x'))\n\nt(a char)\n'y'\nx\n";
  }
};

TEST_F(CommandLine, WrongArgumentsGiveTheUsageAndStatus1) {
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"--dialect", "sqlite"},
      {"--dialect", "mysql", "input.txt"},
      {"--dialect=", "input.txt"},
      {"--dialect"},
      {"input.txt", "--dialect"},
      {"--quiet", "input.txt"},
      {"--dialect", "postgres", "--encoding", "LATIN1", "input.txt"},
      {"--dialect", "postgres", "--encoding=", "input.txt"},
      {"--dialect", "postgres", "input.txt", "--encoding"},
      // SQLite takes any byte whatever the database.
      {"--dialect", "sqlite", "--encoding", "UTF8", "input.txt"},
      {"--encoding", "SQL_ASCII", "input.txt"},
      {"--dialect", "duckdb", "--encoding", "UTF8", "input.txt"},
      {"input.txt", "other.txt"},
  };
  for (const auto& args : wrong) {
    const programRun r = runRelalgSql(scratch(), args);
    EXPECT_EQ(r.status, 1) << testing::PrintToString(args);
    EXPECT_EQ(r.err, usage) << testing::PrintToString(args);
    EXPECT_EQ(r.out, "") << testing::PrintToString(args);
  }
}

TEST_F(CommandLine, HelpWritesTheUsageToStandardOutput) {
  const programRun r = runRelalgSql(scratch(), {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, usage);
  EXPECT_EQ(r.err, "");
}

TEST_F(CommandLine, TheDialectIsSqliteUnlessChosen) {
  const std::string sqlite = runRelalgSql(scratch(), {"--dialect", "sqlite", "input.txt"}).out;
  const std::string postgres = runRelalgSql(scratch(), {"--dialect=postgres", "input.txt"}).out;
  EXPECT_NE(sqlite.find("COLLATE BINARY > '''x'''"), std::string::npos) << sqlite;
  EXPECT_NE(postgres.find("COLLATE \"C\" > '''x'''"), std::string::npos) << postgres;
  const std::string duckdb = runRelalgSql(scratch(), {"--dialect", "duckdb", "input.txt"}).out;
  EXPECT_NE(duckdb.find("COLLATE \"binary\" > '''x'''"), std::string::npos) << duckdb;
  EXPECT_EQ(runRelalgSql(scratch(), {"input.txt"}).out, sqlite);
  EXPECT_EQ(runRelalgSql(scratch(), {"input.txt", "--dialect", "postgres"}).out, postgres);
}

TEST_F(CommandLine, TheEncodingIsUtf8UnlessChosenAndSetByTheScript) {
  const std::string utf8 = runRelalgSql(scratch(), {"--dialect=postgres", "input.txt"}).out;
  EXPECT_TRUE(utf8.starts_with("SET client_encoding = 'UTF8';\n")) << utf8;
  EXPECT_EQ(runRelalgSql(scratch(), {"--dialect=postgres", "--encoding", "utf8", "input.txt"}).out,
            utf8);
  const std::string anyByte =
      runRelalgSql(scratch(), {"--encoding=SQL_ASCII", "input.txt", "--dialect", "postgres"}).out;
  EXPECT_TRUE(anyByte.starts_with("SET client_encoding = 'SQL_ASCII';\n")) << anyByte;
  EXPECT_EQ(anyByte.substr(anyByte.find('\n')), utf8.substr(utf8.find('\n')));
}

TEST_F(CommandLine, TwoDashesEndTheOptions) {
  std::ofstream(scratch() / "--dialect") << "t\n\nt(a int)\n1\n";
  const programRun r = runRelalgSql(scratch(), {"--", "--dialect"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("CREATE TABLE \"t\""), std::string::npos);
}

TEST_F(CommandLine, OutputThatCannotBeWrittenIsStatus1WithTheReason) {
  const programRun r = runCommand("cd " + shellWord(scratch().string()) + " && " +
                                  shellWord(RELALG_SQL) + " input.txt >/dev/full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "relalg: standard output: No space left on device\n");
}

// relalg would hold 10^12 rows for this product; a query that passes
// relalg-sql's checks is translated from the tables' columns alone, and the
// engine evaluates it.
TEST(Translation, AResultTooLargeForRelalgHoldsNothingUp) {
  std::string input = "product(product(t,t),product(t,t))\n\nt(a int)\n";
  for (int i = 0; i < 1000; ++i) input += std::to_string(i) + "\n";
  std::ofstream(scratch() / "large.txt") << input;
  const programRun r = runCommand("cd " + shellWord(scratch().string()) + " && timeout 60 " +
                                  shellWord(RELALG_SQL) + " large.txt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("CROSS JOIN"), std::string::npos);
}

}  // namespace
