// A table of a million rows through --csv: the script stays a few lines
// whatever the rows, and each engine, loading the files, prints relalg's
// rows. The texts hold what a CSV reader could take apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engines.h"

namespace fs = std::filesystem;

namespace {

constexpr int rows = 1000000;

// The input: big(a int, b char, c char), a uniform over +-10^9, b of 1 to
// 12 pieces taken from letters, quotes, a comma, a carriage return, a
// blank, a backslash and a two-byte letter, in single quotes, c one of a
// few words.
// Single quotes come in pairs, so that the comma of b stays inside them.
std::string millionRows() {
  std::mt19937 random(20270104);
  std::uniform_int_distribution<std::int32_t> number(-1000000000, 1000000000);
  std::uniform_int_distribution<int> length(1, 12);
  static constexpr std::array<const char*, 12> pieces = {"a", "b",  "Z", "q",  "''",       "\"",
                                                         ",", "\r", " ", "\\", "\xc3\xa9", "7"};
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  static constexpr std::array<const char*, 4> words = {"red", "green", "'blue'", "'a,b'"};
  std::uniform_int_distribution<std::size_t> word(0, words.size() - 1);
  std::string input = "select(big,OR(GT(a,900000000),LT(b,'a')))\n\nbig(a int, b char, c char)\n";
  for (int i = 0; i < rows; ++i) {
    input += std::to_string(number(random));
    input += ',';
    input += '\'';
    for (int k = length(random); k > 0; --k) input += pieces[piece(random)];
    input += "',";
    input += words[word(random)];
    input += '\n';
  }
  return input;
}

class MillionRows : public testing::TestWithParam<const dialect*> {};

TEST_P(MillionRows, GoThroughCsvFilesToRelalgsRows) {
  const fs::path dir = scratch() / "million";
  fs::create_directories(dir);
  static const std::string input = millionRows();
  std::ofstream(dir / "input.txt", std::ios::binary) << input;
  std::string script;
  expectRelalgsRows(*GetParam(), dir, "input.txt", "a million rows", true, &script);
  EXPECT_LE(std::count(script.begin(), script.end(), '\n'), 10) << script;
  EXPECT_LE(script.size(), 1000U) << script;
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, MillionRows, testing::Values(&sqliteDialect));
INSTANTIATE_TEST_SUITE_P(Postgres, MillionRows, testing::Values(&postgresDialect));
INSTANTIATE_TEST_SUITE_P(Duckdb, MillionRows, testing::Values(&duckdbDialect));

}  // namespace
