// A step's print stands for its rows: two steps, of any queries, have the
// same column types, count and print exactly when they have the same
// column types and rows, products made or not, nested either way.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "check/engine.h"
#include "tests/check/checking.h"

namespace {

TEST(ResultPrint, TwoStepsShareAPrintExactlyWhenTheyShareTheirRows) {
  const loadedInput in(
      inputOf("a", "a(x int, y char)\n1,'p'\n\nb(z int, v char)\n2,'q'\n\nc(w int)\n3\n"));
  ASSERT_TRUE(in.yours) << in.loadError;
  const char* const lines[] = {
      "product(product(a,b),c)",
      "product(a,product(b,c))",
      "select(product(a,b),EQ(x,z))",
      "select(product(product(a,b),c),AND(EQ(x,z),EQ(z,w)))",
      "project(product(a,b),y,v)",
      "product(project(a,y),project(b,v))",
      "union(product(a,c),product(a,c))",
      "rename(product(a,b),r(p,q,s,t))",
      "select(product(a,b),GT(x,1))",
      "product(select(a,GT(x,1)),b)",
      "minus(product(a,b),select(product(a,b),EQ(x,z)))",
      "product(a,a)",
      "product(project(a,x),c)",
      "product(c,project(a,x))",
      "project(product(product(a,b),c),x,w)",
  };
  std::vector<std::unique_ptr<query>> queries;
  for (const char* line : lines) queries.push_back(std::make_unique<query>(line, "input.txt"));
  std::mt19937 random(11);
  for (int round = 0; round < 300; ++round) {
    const std::unique_ptr<database> db =
        randomDatabase(in.db, random, {"1", "2", "3"}, {"'p'", "'q'"});
    std::vector<stepOutcome> texts;
    std::vector<stepOutcome> prints;
    for (const std::unique_ptr<query>& q : queries) {
      for (const stepOutcome& s : stepsOn(*q, *db, db->everything())) texts.push_back(s);
      for (const stepOutcome& s : stepsOn(*q, *db, db->everything(), false)) prints.push_back(s);
    }
    ASSERT_EQ(texts.size(), prints.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
      ASSERT_TRUE(texts[i].evaluated && prints[i].evaluated);
      EXPECT_EQ(prints[i].count, texts[i].rows.size());
      EXPECT_TRUE(prints[i].rows.empty());
      for (std::size_t j = 0; j < i; ++j) {
        const bool same = texts[i].types == texts[j].types && texts[i].rows == texts[j].rows;
        const bool samePrint = prints[i].types == prints[j].types &&
                               prints[i].count == prints[j].count &&
                               prints[i].print == prints[j].print;
        EXPECT_EQ(samePrint, same) << "step " << texts[i].column << " of one query and step "
                                   << texts[j].column << " of another, round " << round;
      }
    }
  }
}

}  // namespace
