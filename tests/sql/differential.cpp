// A seeded differential test: thousands of generated queries over
// generated tables, each evaluated by relalg and run by each engine from
// relalg-sql's script. Where relalg fails, relalg-sql must fail alike;
// where relalg-sql refuses what relalg runs, only because SQL checks for
// every query what relalg checked on no row. The queries of a batch share
// their tables, so one engine process runs them all: the tables once, then
// each query's SELECT after a marker line; a second process runs them again
// with the tables loaded from the CSV files of --csv. RELALG_SQL_SEED sets
// another seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../driver/stack.h"
#include "engines.h"
#include "generate.h"
#include "relalg_result.h"
#include "run.h"

namespace fs = std::filesystem;

namespace {

// The batches after the first `smallBatches` have large tables, and fewer
// queries.
constexpr int smallBatches = 12;
constexpr int batches = 16;
int queriesIn(int batch) { return batch < smallBatches ? 250 : 60; }
const std::string marker = "#query ";
const std::string everyQuery =
    " (relalg checks this only on rows, and no row here fails it, but SQL checks it for every "
    "query)";

std::uint32_t seed() {
  const char* chosen = std::getenv("RELALG_SQL_SEED");
  return chosen != nullptr ? static_cast<std::uint32_t>(std::stoul(chosen)) : 20261220;
}

struct expectation {
  std::string query;
  std::string rows;
};

// What each marked query printed, by its number.
std::map<int, std::string> printedByQuery(const std::string& out) {
  std::map<int, std::string> printed;
  int current = -1;
  for (const std::string& line : linesOf(out)) {
    if (line.starts_with(marker)) {
      current = std::stoi(line.substr(marker.size()));
      printed[current];
    } else {
      printed[current] += line + "\n";
    }
  }
  return printed;
}

class Differential : public testing::TestWithParam<const dialect*> {};

TEST_P(Differential, EnginesGiveRelalgsRows) {
  const dialect& d = *GetParam();
  generator g(seed());
  const fs::path input = scratch() / "differential.txt";
  const fs::path csvFolder = scratch() / "differential-csv";
  int compared = 0;
  int withRows = 0;
  // Results of more rows than a leaf of relalg's row set holds.
  int pastALeaf = 0;
  int relalgErrors = 0;
  int refused = 0;
  for (int batch = 0; batch < batches; ++batch) {
    const std::string tables = g.tables(batch >= smallBatches);
    std::string tablePart;
    std::string csvTablePart;
    std::string selects;
    std::map<int, expectation> expected;
    for (int q = 0; q < queriesIn(batch); ++q) {
      const std::string query = g.query();
      std::ofstream(input, std::ios::binary) << query << "\n" << tables;
      const relalgOutcome relalg = relalgOn(scratch(), input.string());
      std::ostringstream out;
      std::ostringstream err;
      int status = -1;
      onProgramStack([&] { status = runSql({"--dialect", d.option, input.string()}, out, err); });
      if (relalg.status != 0) {
        ++relalgErrors;
        EXPECT_EQ(status, relalg.status) << query;
        EXPECT_EQ(err.str(), relalg.err) << query;
        continue;
      }
      if (status != 0) {
        ++refused;
        // relalg's warnings, then the message and the line it names.
        const std::string text = err.str();
        EXPECT_TRUE(text.starts_with(relalg.err)) << query << "\n" << text;
        const std::size_t start = std::min(relalg.err.size(), text.size());
        const std::string message = text.substr(start, text.find('\n', start) - start);
        EXPECT_TRUE(message.ends_with(everyQuery)) << query << "\n" << text;
        continue;
      }
      const std::string script = out.str();
      const std::size_t split = script.find("COMMIT;\n") + 8;
      if (tablePart.empty()) {
        tablePart = script.substr(0, split);
        std::ostringstream csv;
        onProgramStack([&] {
          status = runSql({"--dialect", d.option, "--csv", csvFolder.string(), input.string()}, csv,
                          err);
        });
        EXPECT_EQ(status, 0) << err.str();
        csvTablePart = csv.str().substr(0, csv.str().find("COMMIT;\n") + 8);
      }
      EXPECT_EQ(script.substr(0, split), tablePart) << query;
      selects += "SELECT '" + marker + std::to_string(q) + "';\n" + script.substr(split);
      expected[q] = {query, relalg.rows};
    }
    if (expected.empty()) continue;
    for (const std::string* tablesPart : {&tablePart, &csvTablePart}) {
      const std::string how = tablesPart == &tablePart ? "" : " with --csv";
      const programRun engine = runScript(d, *tablesPart + selects, wordDatabase);
      EXPECT_EQ(engine.err, "") << "batch " << batch << how;
      const std::map<int, std::string> printed = printedByQuery(engine.out);
      for (const auto& entry : expected) {
        const expectation& e = entry.second;
        const auto got = printed.find(entry.first);
        EXPECT_EQ(got == printed.end() ? "(nothing)\n" : got->second, e.rows)
            << "batch " << batch << how << ": " << e.query;
      }
    }
    for (const auto& entry : expected) {
      const expectation& e = entry.second;
      ++compared;
      if (!e.rows.empty()) ++withRows;
      if (std::count(e.rows.begin(), e.rows.end(), '\n') > 128) ++pastALeaf;
    }
  }
  std::cout << d.engine << ": " << compared << " queries compared, " << withRows << " with rows, "
            << pastALeaf << " of more than 128; relalg rejected " << relalgErrors
            << ", relalg-sql refused " << refused << "\n";
  // The generator must keep making queries worth running.
  EXPECT_GT(compared, smallBatches * queriesIn(0) / 2);
  EXPECT_GT(withRows, compared / 2);
  EXPECT_GT(pastALeaf, 40);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, Differential, testing::Values(&sqliteDialect));
INSTANTIATE_TEST_SUITE_P(Postgres, Differential, testing::Values(&postgresDialect));
INSTANTIATE_TEST_SUITE_P(Duckdb, Differential, testing::Values(&duckdbDialect));

}  // namespace
