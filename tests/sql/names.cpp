// The names a script gives tables and columns: kept where SQL can use them
// as they are, made up where it cannot, never two alike.
#include "names.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/load.h"
#include "relalg/catalog.h"
#include "table/table.h"

namespace {

struct expectedTable {
  std::string relalgName;
  std::string sqlName;
  std::vector<std::string> columns;
};

struct example {
  const char* what;
  std::string input;
  std::vector<expectedTable> tables;
};

const std::string longName(64, 'z');

const example examples[] = {
    {"names SQL takes are kept",
     "q\n\nemp(id int, name char(10))\n\n",
     {{"emp", "emp", {"id", "name"}}}},
    {"a repeated column name, case aside, is made up after its place",
     "q\n\nt(a int, a int, A char, b int)\n\n",
     {{"t", "t", {"a", "column 2", "column 3", "b"}}}},
    {"an empty column name, possible in a table without rows, is made up",
     "q\n\nt(a int, )\n\n",
     {{"t", "t", {"a", "column 2"}}}},
    {"a name of 63 bytes is kept, one of 64 made up",
     "q\n\nt(" + std::string(63, 'k') + " int, " + longName + " int)\n\n",
     {{"t", "t", {std::string(63, 'k'), "column 2"}}}},
    {"a name with a NUL byte is made up",
     std::string("q\n\nt(a\0b int, c int)\n\n", 22),
     {{"t", "t", {"column 1", "c"}}}},
    {"a name that is not UTF-8 is made up, one in UTF-8 kept",
     "q\n\nt\xff(a\xc0\xaf int, \xc3\xa9 int)\n\n",
     {{"t\xff", "table 1", {"column 1", "\xc3\xa9"}}}},
    {"double quotes and blanks are kept in names",
     "q\n\nmy \"table\"(a\"b int)\n\n",
     {{"my \"table\"", "my \"table\"", {"a\"b"}}}},
    {"tables differing only in case: the first in name order keeps the name",
     "q\n\nemp(a int)\n\nEMP(a int)\n\n",
     {{"EMP", "EMP", {"a"}}, {"emp", "table 2", {"a"}}}},
    {"table names beginning with sqlite_ are made up",
     "q\n\nsqlite_master(a int)\n\nSQLite_x(a int)\n\n",
     {{"SQLite_x", "table 1", {"a"}}, {"sqlite_master", "table 2", {"a"}}}},
    {"a made-up name that the input takes gets #2",
     "q\n\ntable 2(a int)\n\n" + longName + "(a int)\n\n",
     {{longName, "table 2#2", {"a"}}, {"table 2", "table 2", {"a"}}}},
    {"a table without columns has the placeholder column",
     "q\n\nt\n,\n\n",
     {{"t", "t", {"(no columns)"}}}},
};

// Loads `input` into `tables`; the names' tests have no use for warnings.
void load(const std::string& input, catalog& tables) {
  const std::string name = "input.txt";
  std::vector<relalg::problem> ignored;
  warnings warns(name, ignored);
  static_cast<void>(loadInput(input, tables, warns));
}

TEST(SqlNames, KeptWhereSqlTakesThemAndMadeUpOtherwise) {
  for (const example& e : examples) {
    catalog tables;
    load(e.input, tables);
    const sqlNames names(tables);
    for (const expectedTable& expected : e.tables) {
      const table* t = tables.find(expected.relalgName);
      ASSERT_NE(t, nullptr) << e.what;
      EXPECT_EQ(names.tableName(relalg::relation(*t)), expected.sqlName) << e.what;
      EXPECT_EQ(names.columnNames(relalg::relation(*t)), expected.columns) << e.what;
    }
  }
}

TEST(SqlNames, StepsBeginWithMoreQsThanAnyTableNamedLikeAStep) {
  const std::pair<std::string, std::string> prefixes[] = {
      {"emp(a int)", "q"}, {"q(a int)", "q"},      {"q1x(a int)", "q"},
      {"q1(a int)", "qq"}, {"QQ07(a int)", "qqq"}, {"qq(a int)\n\nq12(a int)", "qq"},
  };
  for (const auto& [headers, prefix] : prefixes) {
    catalog tables;
    load("q\n\n" + headers + "\n\n", tables);
    EXPECT_EQ(sqlNames(tables).stepPrefix(), prefix) << headers;
  }
}

}  // namespace
