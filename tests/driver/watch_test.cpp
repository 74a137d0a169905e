// A watched run: the watcher is told of the tree, the tables and every step,
// then of how the evaluation ended, and the files and messages are those of
// an unwatched run.
#include <gtest/gtest.h>

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "../whole_run.h"
#include "relalg/core.h"
#include "table/table.h"

namespace {

// Keeps what it was told, as texts and counts.
class keeper : public relalg::runWatch, public observer {
 public:
  observer* evaluating(const relalg::input& loaded, const relalg::query& q) override {
    ++calls;
    queryText = q.expression()->getText();
    tableCount =
        static_cast<std::size_t>(std::distance(loaded.tables.begin(), loaded.tables.end()));
    return this;
  }
  void evaluated(const relalg::input& /*loaded*/, const relalg::query& /*q*/,
                 const relalg::evaluation& done) override {
    ++calls;
    if (done.failure) {
      failedAt = done.failure->where.column;
      failedNode = done.failedAt->getText();
    }
  }
  void notEvaluated(const relalg::input& /*loaded*/, const relalg::problem& why) override {
    ++notCalls;
    notWhy = why.where.message;
  }
  void begin(const node& n) override { begun.push_back(n.getText()); }
  void end(const node& /*n*/, const view& result) override { rows.push_back(result.rows().size()); }
  void tested(const node& /*n*/, std::uint64_t count, std::uint64_t held) override {
    heldCount += static_cast<int>(held);
    failedCount += static_cast<int>(count - held);
  }

  int calls = 0;
  std::string queryText;
  std::size_t tableCount = 0;
  std::optional<std::size_t> failedAt;
  std::string failedNode;
  int notCalls = 0;
  std::string notWhy;
  std::vector<std::string> begun;
  std::vector<std::size_t> rows;
  int heldCount = 0;
  int failedCount = 0;
};

// A run over `input`, told to `watch` when given.
runOutcome runWith(const std::string& input, relalg::runWatch* watch) {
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
  EXPECT_EQ(k.failedNode, "age");
  EXPECT_EQ(k.notCalls, 0);
}

// A run that ends before evaluating tells why, and of no evaluation.
TEST(Watch, ToldWhyARunEndsBeforeEvaluating) {
  const struct {
    std::string input;
    std::string why;
  } cases[] = {
      {"emp\n\nemp(id int)\nx\n", "not a number: x (column id)"},
      {",\n\nemp(id int)\n1\n", "the query holds no expression"},
  };
  for (const auto& c : cases) {
    keeper k;
    const runOutcome watched = runWith(c.input, &k);
    EXPECT_EQ(watched.status, 2) << c.input;
    EXPECT_EQ(k.calls, 0) << c.input;
    EXPECT_EQ(k.notCalls, 1) << c.input;
    EXPECT_EQ(k.notWhy, c.why);
  }
}

}  // namespace
