// A watched run: the watcher is told of the tree, the tables and every step,
// then of how the evaluation ended, and the files and messages are those of
// an unwatched run.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../whole_run.h"
#include "driver/run.h"

namespace {

// Keeps what it was told, as texts and counts.
class keeper : public runWatch, public observer {
 public:
  observer* evaluating(const tree& query, const catalog& tables) override {
    ++calls;
    queryText = query.root().child(0)->getText();
    tableCount = static_cast<std::size_t>(std::distance(tables.begin(), tables.end()));
    return this;
  }
  void evaluated(const failure* failed) override {
    ++calls;
    if (failed != nullptr) failedAt = failed->column;
  }
  void begin(const node& n) override { begun.push_back(n.getText()); }
  void end(const node& /*n*/, const view& result) override { rows.push_back(result.rows().size()); }
  void tested(const node& /*n*/, bool held) override { held ? ++heldCount : ++failedCount; }

  int calls = 0;
  std::string queryText;
  std::size_t tableCount = 0;
  std::optional<std::size_t> failedAt;
  std::vector<std::string> begun;
  std::vector<std::size_t> rows;
  int heldCount = 0;
  int failedCount = 0;
};

// A run over `input`, told to `watch` when given.
runOutcome runWith(const std::string& input, runWatch* watch) {
  runSetup setup;
  setup.input = input;
  setup.watch = watch;
  return runWhole(setup);
}

const std::string tables = "\n\nemp(id int, name char)\n1,'ann'\n2,'bob'\n\nd(x int)\n7\n";

TEST(Watch, ToldOfEveryStepOfACompleteRun) {
  keeper k;
  const std::string input = "select(emp,EQ(id,2))" + tables;
  const runOutcome watched = runWith(input, &k);
  const runOutcome plain = runWith(input, nullptr);
  EXPECT_EQ(watched.status, 0);
  EXPECT_EQ(watched.output, plain.output);
  EXPECT_EQ(watched.err, plain.err);
  EXPECT_EQ(k.calls, 2);
  EXPECT_EQ(k.queryText, "select");
  EXPECT_EQ(k.tableCount, 2U);
  EXPECT_FALSE(k.failedAt.has_value());
  EXPECT_EQ(k.begun, (std::vector<std::string>{"select", "emp"}));
  EXPECT_EQ(k.rows, (std::vector<std::size_t>{2, 1}));
  EXPECT_EQ(k.heldCount, 1);
  EXPECT_EQ(k.failedCount, 1);
}

TEST(Watch, ToldWhereTheQueryFailed) {
  keeper k;
  const std::string input = "select(emp,EQ(age,2))" + tables;
  const runOutcome watched = runWith(input, &k);
  const runOutcome plain = runWith(input, nullptr);
  EXPECT_EQ(watched.status, 2);
  EXPECT_EQ(watched.output, plain.output);
  EXPECT_EQ(watched.err, plain.err);
  EXPECT_EQ(k.calls, 2);
  EXPECT_EQ(k.failedAt, 15U);
}

TEST(Watch, NotToldOfARunThatEndsWhileLoading) {
  keeper k;
  const runOutcome watched = runWith("emp\n\nemp(id int)\nx\n", &k);
  EXPECT_EQ(watched.status, 2);
  EXPECT_EQ(k.calls, 0);
}

}  // namespace
