// --csv DIR: the tables go to CSV files in DIR, the script loads them from
// there and holds no row, the files hold every text byte for byte, and a
// folder or file that cannot be written is reported as relalg reports its
// output file. The engines read the files back in cases.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialect.h"
#include "programs.h"

namespace fs = std::filesystem;

namespace {

// Texts that a CSV reader or a script could take apart: quotes of both
// kinds, a comma, a carriage return, a backslash, the empty text, bytes
// beyond ASCII.
const std::string input =
    "t\n\nt(id int, v char)\n1,'a\"b'\n2,''\n3,'x,y'\n4,mid\rcr\n5,back\\slash\n"
    "-2147483648,caf\xc3\xa9\n\nodd name(k int)\n7\n\nnone(a int)\n";

class CsvFiles : public testing::Test {
 protected:
  void SetUp() override {
    dir = scratch() / testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt", std::ios::binary) << input;
  }
  programRun sql(const dialect& d, const std::string& folder) const {
    return runRelalgSql(dir, {"--dialect", d.option, "--csv", folder, "input.txt"});
  }
  fs::path dir;
};

TEST_F(CsvFiles, HoldEveryTextByteForByteAndAreNamedAfterTheirTables) {
  const programRun r = sql(sqliteDialect, "data");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readText(dir / "data/t.csv"),
            "-2147483648,\"caf\xc3\xa9\"\n1,\"'a\"\"b'\"\n2,\"''\"\n3,\"'x,y'\"\n"
            "4,\"mid\rcr\"\n5,\"back\\slash\"\n");
  // A name that is not plain gets its place in name order.
  EXPECT_EQ(readText(dir / "data/table-2.csv"), "7\n");
  EXPECT_EQ(readText(dir / "data/none.csv"), "");
}

TEST_F(CsvFiles, TheScriptLoadsTheFilesAndHoldsNoRow) {
  const std::vector<std::pair<const dialect*, std::string>> loads = {
      {&sqliteDialect, R"(.import --csv "./my \"data\"/t.csv" "t")"},
      {&postgresDialect, R"(\copy "t" FROM './my "data"/t.csv' WITH (FORMAT csv))"},
      {&duckdbDialect, R"(INSERT INTO "t" SELECT * FROM read_csv('./my "data"/t.csv', )"},
  };
  for (const auto& [d, load] : loads) {
    const programRun r = sql(*d, R"(my "data")");
    ASSERT_EQ(r.status, 0) << d->option << ": " << r.err;
    EXPECT_NE(r.out.find("\n" + load), std::string::npos) << d->option << ":\n" << r.out;
    EXPECT_EQ(r.out.find("VALUES"), std::string::npos) << d->option << ":\n" << r.out;
    // Each table's CREATE and load, the transaction and the query.
    EXPECT_LE(std::count(r.out.begin(), r.out.end(), '\n'), 13) << d->option << ":\n" << r.out;
  }
}

// A path is quoted as each engine reads it, so no folder name ends the
// path early or reads as more than one file.
TEST_F(CsvFiles, PathsAreQuotedForEachEngine) {
  struct quoting {
    const dialect* d;
    std::string folder;
    std::string inScript;
  };
  const std::vector<quoting> quotings = {
      {&sqliteDialect, "a\\b\t'c\"", R"("./a\\b\011'c\"/t.csv")"},
      {&postgresDialect, "/abs/it's", R"('/abs/it''s/t.csv')"},
      {&postgresDialect, "~user", R"('./~user/t.csv')"},
      {&duckdbDialect, "s3://x*y?[z]", R"('./s3://x[*]y[?][[]z]/t.csv')"},
      {&duckdbDialect, "/abs/it's/", R"('/abs/it''s/t.csv')"},
  };
  for (const quoting& q : quotings) {
    fs::remove_all(dir / "abs");
    const std::string folder = q.folder.starts_with("/") ? (dir.string() + q.folder) : q.folder;
    const programRun r = sql(*q.d, folder);
    ASSERT_EQ(r.status, 0) << q.folder << ": " << r.err;
    std::string expected = q.inScript;
    if (q.folder.starts_with("/")) expected.insert(1, dir.string());
    EXPECT_NE(r.out.find(expected), std::string::npos) << q.folder << ":\n" << r.out;
  }
}

TEST_F(CsvFiles, AFolderNoScriptCanNameIsRefusedBeforeAnythingIsWritten) {
  const std::vector<std::pair<const dialect*, std::string>> refused = {
      {&sqliteDialect, "line\nfeed"},
      {&postgresDialect, "carriage\rreturn"},
      {&duckdbDialect, "not\xff-utf8"},
      {&duckdbDialect, "back\\slash*"},
  };
  for (const auto& [d, folder] : refused) {
    const programRun r = sql(*d, folder);
    EXPECT_EQ(r.status, 1) << folder;
    EXPECT_EQ(r.out, "") << folder;
    EXPECT_TRUE(r.err.starts_with("relalg: " + folder + ": a folder whose name ")) << r.err;
    EXPECT_FALSE(fs::exists(dir / folder)) << folder;
  }
  // The same names where the engine can take them.
  EXPECT_EQ(sql(sqliteDialect, "back\\slash*").status, 0);
  EXPECT_EQ(sql(sqliteDialect, "not\xff-utf8").status, 0);
}

TEST_F(CsvFiles, FilesThatCannotBeWrittenAreReportedAsRelalgReportsItsOutput) {
  std::ofstream(dir / "plain") << "a file, not a folder\n";
  programRun r = sql(sqliteDialect, "plain/data");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "relalg: plain/data: Not a directory\n");

  fs::create_directories(dir / "taken/t.csv");
  r = sql(postgresDialect, "taken");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "relalg: taken/t.csv: Is a directory\n");

  fs::create_directories(dir / "full");
  fs::create_symlink("/dev/full", dir / "full/t.csv");
  r = sql(duckdbDialect, "full");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "relalg: full/t.csv: No space left on device\n");
}

TEST_F(CsvFiles, AnInputErrorWritesNoFile) {
  std::ofstream(dir / "input.txt", std::ios::binary) << "select(t,EQ(v,1))\n\nt(v char)\nx\n";
  const programRun r = sql(postgresDialect, "data");
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(fs::exists(dir / "data"));
}

}  // namespace
