// What relalg rejects, relalg-sql rejects with relalg's message and status,
// whatever else the input holds that SQL could not take; and what relalg
// accepts but SQL cannot do, relalg-sql rejects with a message in relalg's
// form that says why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialect.h"
#include "programs.h"
#include "relalg_result.h"

namespace fs = std::filesystem;

namespace {

// A header line of `n` int columns c1, c2, ...
std::string wideHeader(const std::string& name, std::size_t n) {
  std::string header = name + "(";
  for (std::size_t i = 1; i <= n; ++i) {
    header += i > 1 ? ", c" : "c";
    header += std::to_string(i);
    header += " int";
  }
  return header + ")";
}

fs::path folderFor(const std::string& input) {
  static int count = 0;
  fs::path dir = scratch() / ("input-" + std::to_string(++count));
  fs::create_directories(dir);
  std::ofstream(dir / "input.txt", std::ios::binary) << input;
  return dir;
}

struct relalgError {
  const char* what;
  std::string input;
};

const std::string nulRow = std::string("x\0y", 3);

const relalgError relalgErrors[] = {
    {"an error while loading comes before a NUL byte in an earlier table",
     "t\n\nt(a char)\n" + nulRow + "\n\nu(a int)\nabc\n"},
    {"an error in the query comes before a NUL byte in a table",
     "select(t,EQ(a,1))\n\nt(a char)\n" + nulRow + "\n"},
    {"an error in the query comes before a table too wide for the engine",
     "emps\n\n" + wideHeader("t", 2001) + "\n"},
    {"relalg's nesting limit comes before relalg-sql's",
     repeat("select(", 12001) + "t" + repeat(",EQ(a,1))", 12001) + "\n\nt(a int)\n1\n"},
    {"an unknown table deep down comes before relalg-sql's nesting limit",
     repeat("project(", 150) + "emps" + repeat(",a)", 150) + "\n\nt(a int)\n1\n"},
    {"a comparison of a text with an int on rows", "select(t,EQ(a,'x'))\n\nt(a int)\n1\n"},
    {"an error on rows comes before an unknown table later in the query",
     "product(select(t,EQ(a,'x')),emps)\n\nt(a int)\n1\n"},
    {"a union of other types where rows meet", "union(a,b)\n\na(x int)\n1\n\nb(x char)\ny\n"},
    {"a minus whose rows meet in a column of other types",
     "minus(a,b)\n\na(x int, y int)\n1,1\n\nb(x int, y char)\n1,z\n"},
    {"an empty query", "\n\nt(a int)\n1\n"},
};

TEST(RelalgErrors, GiveRelalgsMessageAndStatus) {
  for (const relalgError& e : relalgErrors) {
    const fs::path dir = folderFor(e.input);
    const relalgOutcome relalg = relalgOn(dir, "input.txt");
    ASSERT_EQ(relalg.status, 2) << e.what << ": relalg accepts the input";
    for (const dialect* d : {&sqliteDialect, &postgresDialect, &duckdbDialect}) {
      const programRun sql = runRelalgSql(dir, {"--dialect", d->option, "input.txt"});
      EXPECT_EQ(sql.status, relalg.status) << e.what << ", " << d->option;
      EXPECT_EQ(sql.err, relalg.err) << e.what << ", " << d->option;
      EXPECT_EQ(sql.out, "") << e.what << ", " << d->option;
    }
  }
}

TEST(RelalgErrors, AnInputThatCannotBeReadIsRelalgsFileProblem) {
  for (const char* input : {"missing.txt", "."}) {
    const relalgOutcome relalg = relalgOn(scratch(), input);
    const programRun sql = runRelalgSql(scratch(), {input});
    EXPECT_EQ(relalg.status, 1);
    EXPECT_EQ(sql.status, relalg.status) << input;
    EXPECT_EQ(sql.err, relalg.err) << input;
  }
}

// What relalg accepts and relalg-sql refuses for some dialects: the
// message, "same" for SQLite's, or nothing where the dialect takes the
// input.
struct refusal {
  const char* what;
  std::string input;
  std::string sqlite;
  std::string postgres;
  std::string duckdb;
};

const std::string everyQuery =
    " (relalg checks this only on rows, and no row here fails it, but SQL checks it for every "
    "query)";
const std::string empty = "\n\nt(id int, name char)\n";
const std::string nul = ", which PostgreSQL cannot hold in a text";
const std::string sqliteNul = ", which the sqlite3 shell can neither read in a script nor print";
const std::string notUtf8 = ", which a PostgreSQL database in UTF-8 refuses";
const std::string duckdbNul = ", which DuckDB reads as the end of the script";
const std::string duckdbNotUtf8 = ", which DuckDB refuses";

const refusal refusals[] = {
    {"a text compared with an int over no row", "select(t,EQ(name,1))" + empty,
     "1:10: a char value was compared with an int value in EQ(name,1)" + everyQuery, "same",
     "same"},
    {"an operand that is neither a column nor an integer over no row",
     "select(t,EQ(nope,'a'))" + empty,
     "1:13: nope is neither a column (id, name) nor an integer" + everyQuery, "same", "same"},
    {"AND with one condition over no row", "select(t,AND(EQ(id,1)))" + empty,
     "1:10: AND needs two conditions" + everyQuery, "same", "same"},
    {"a bare column for a condition over no row", "select(t,id)" + empty,
     "1:10: unknown condition word: id" + everyQuery, "same", "same"},
    {"a minus whose rows never meet in the column of other types",
     "minus(a,b)\n\na(x int, y int)\n1,1\n\nb(x int, y char)\n2,z\n",
     "1:1: minus needs operands with the same column types, but a (int, int) and b (int, char) "
     "differ" +
         everyQuery,
     "same", "same"},
    {"a condition over a step that yields no rows, after one that compared rows",
     "select(select(t,EQ(id,5)),EQ(name,1))\n\nt(id int, name char)\n1,a\n",
     "1:27: a char value was compared with an int value in EQ(name,1)" + everyQuery, "same",
     "same"},
    {"101 operators along one path", repeat("project(", 101) + "t" + repeat(",id)", 101) + empty,
     "1:801: the query is nested too deeply for SQLite (at most 100 operators along one path)",
     "1:801: the query is nested too deeply for PostgreSQL (at most 100 operators along one "
     "path)",
     "1:801: the query is nested too deeply for DuckDB (at most 100 operators along one path)"},
    {"25 condition words along one path",
     "select(t," + repeat("NOT(", 24) + "EQ(id,1)" + repeat(")", 24) + ")" + empty,
     "1:106: the condition is nested too deeply for SQLite (at most 24 condition words along one "
     "path)",
     "", ""},
    {"1001 condition words along one path",
     "select(t," + repeat("NOT(", 1000) + "EQ(id,1)" + repeat(")", 1000) + ")" + empty,
     "1:106: the condition is nested too deeply for SQLite (at most 24 condition words along one "
     "path)",
     "1:4010: the condition is nested too deeply for PostgreSQL (at most 1000 condition words "
     "along one path)",
     "1:3610: the condition is nested too deeply for DuckDB (at most 900 condition words along "
     "one path)"},
    {"a NUL byte in a text of the query",
     std::string("select(t,EQ(name,'a\0'))", 23) + "\n\nt(id int, name char)\n1,'b'\n",
     "1:18: this text holds a NUL byte" + sqliteNul, "1:18: this text holds a NUL byte" + nul,
     "1:18: this text holds a NUL byte" + duckdbNul},
    {"a NUL byte in a value, named by its line and column",
     "t\n\nu(a int)\n1\n\nt(id int, name char)\n1,ok\n2," + nulRow + "\n",
     "8:3: a value of table t holds a NUL byte" + sqliteNul,
     "8:3: a value of table t holds a NUL byte" + nul,
     "8:3: a value of table t holds a NUL byte" + duckdbNul},
    {"a table wider than the engine takes", "t\n\n" + wideHeader("t", 2001) + "\n",
     "3:20896: table t has 2001 columns, more than SQLite takes (at most 2000)",
     "3:16496: table t has 2001 columns, more than PostgreSQL takes (at most 1600)",
     "3:16496: table t has 2001 columns, more than DuckDB takes (at most 1600)"},
    {"a product wider than the engine takes", "product(t,t)\n\n" + wideHeader("t", 850) + "\n", "",
     "1:1: product gives 1700 columns, more than PostgreSQL takes (at most 1600)",
     "1:1: product gives 1700 columns, more than DuckDB takes (at most 1600)"},
    {"a value that is not UTF-8, which SQLite and a SQL_ASCII database take",
     "t\n\nt(id int, name char)\n1,ok\n2,'caf\xe9'\n3,'\xc3\xa9t\xc3\xa9'\n", "",
     "5:3: a value of table t is not valid UTF-8" + notUtf8,
     "5:3: a value of table t is not valid UTF-8" + duckdbNotUtf8},
    {"a text of the query that is not UTF-8, a cut sequence",
     "select(t,EQ(name,'\xe2\x82'))\n\nt(id int, name char)\n1,'b'\n", "",
     "1:18: this text is not valid UTF-8" + notUtf8,
     "1:18: this text is not valid UTF-8" + duckdbNotUtf8},
    {"well-formed UTF-8 of every length, in values and in the query",
     "select(t,NEQ(name,'\xf0\x9f\x99\x82'))\n\nt(id int, name char)\n1,'\xc3\xa9\xe2\x82\xac'\n",
     "", "", ""},
    {"a byte beyond ASCII after the number of an int value", "t\n\nt(a int)\n12\xff\n", "", "", ""},
    {"a NUL byte in a block that a later block of the same name replaces",
     "t\n\nt(a char)\n" + nulRow + "\n\nt(a char)\nok\n", "", "", ""},
    {"a NUL byte after the number of an int value", std::string("t\n\nt(a int)\n12\0\n", 16), "",
     "", ""},
};

TEST(Refusals, NameThePlaceAndWhy) {
  for (const refusal& r : refusals) {
    const fs::path dir = folderFor(r.input);
    const relalgOutcome relalg = relalgOn(dir, "input.txt");
    ASSERT_EQ(relalg.status, 0) << r.what << ": relalg rejects the input";
    for (const dialect* d : {&sqliteDialect, &postgresDialect, &duckdbDialect}) {
      const std::string& own = d == &postgresDialect ? r.postgres : r.duckdb;
      const std::string& expected = d == &sqliteDialect || own == "same" ? r.sqlite : own;
      const programRun sql = runRelalgSql(dir, {"--dialect", d->option, "input.txt"});
      if (expected.empty()) {
        EXPECT_EQ(sql.status, 0) << r.what << ", " << d->option << ": " << sql.err;
        EXPECT_EQ(sql.err, relalg.err) << r.what << ", " << d->option;  // its warnings, if any
      } else {
        EXPECT_EQ(sql.status, 2) << r.what << ", " << d->option;
        // The message, then the line it names, as relalg shows a line.
        std::string start = "relalg: input.txt:";
        start += expected;
        start += "\n ";
        start += expected.substr(0, expected.find(':'));
        start += " | ";
        EXPECT_TRUE(sql.err.starts_with(start)) << r.what << ", " << d->option << ": " << sql.err;
        EXPECT_NE(sql.err.find('^', expected.size()), std::string::npos)
            << r.what << ", " << d->option;
        EXPECT_EQ(sql.out, "") << r.what << ", " << d->option;
      }
    }
  }
}

}  // namespace
