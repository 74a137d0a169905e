#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "parser/parser.h"
#include "parser/scope.h"
#include "relalg/tree.h"

namespace {

// Records every call as a line of text, and the tests per condition node.
class recorder : public observer {
 public:
  void begin(const node& n) override { calls.push_back("begin " + n.getText()); }
  void end(const node& n, const view& result) override {
    calls.push_back("end " + n.getText() + " " + std::to_string(result.rows().size()));
  }
  void tested(const node& n, std::uint64_t rows, std::uint64_t held) override {
    std::pair<int, int>& count = counts[n.getText()];
    count.first += static_cast<int>(rows);
    count.second += static_cast<int>(held);
  }

  std::vector<std::string> calls;
  std::map<std::string, std::pair<int, int>> counts;
};

// Gives `tables` the table t(a int) of the rows 1 to 4.
void addNumbers(catalog& tables) {
  auto t = std::make_unique<table>("t", schema({{"a", "int", ""}}));
  for (int i = 1; i <= 4; ++i) {
    auto r = std::make_unique<row>();
    r->append(new integer(i));
    EXPECT_TRUE(t->insert(r.get()));
    static_cast<void>(r.release());
  }
  tables.slot("t") = std::move(t);
}

TEST(Observer, SeesEveryNodeBeginAndEndAndEveryConditionTested) {
  catalog tables;
  addNumbers(tables);
  const tree query("union(select(t,OR(LT(a,2),GT(a,3))),t)", '(', ')', ',');
  recorder r;
  const std::unique_ptr<view> result =
      parser::evaluate(parser::bind(query, *query.root().child(0), tables), scope{tables, &r});
  EXPECT_EQ(result->rows().size(), 4U);
  EXPECT_EQ(r.calls,
            (std::vector<std::string>{"begin union", "begin select", "begin t", "end t 4",
                                      "end select 2", "begin t", "end t 4", "end union 4"}));
  EXPECT_EQ(r.counts["OR"], std::make_pair(4, 2));
  EXPECT_EQ(r.counts["LT"], std::make_pair(4, 1));
  EXPECT_EQ(r.counts["GT"], std::make_pair(4, 1));
}

TEST(Observer, AnErrorLeavesTheFailingNodeBegunButNotEnded) {
  catalog tables;
  addNumbers(tables);
  const tree query("product(select(t,EQ(a,'x')),t)", '(', ')', ',');
  recorder r;
  EXPECT_THROW(
      parser::evaluate(parser::bind(query, *query.root().child(0), tables), scope{tables, &r}),
      parser::EInput);
  EXPECT_EQ(r.calls,
            (std::vector<std::string>{"begin product", "begin select", "begin t", "end t 4"}));
  EXPECT_TRUE(r.counts.empty());
}

}  // namespace
