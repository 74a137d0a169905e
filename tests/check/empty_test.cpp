// What the plans tell of empty results holds of the results themselves:
// whenever emptyOnBoth() says both queries give no rows, both evaluate to
// no rows, without error, of the same column types.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "check/engine.h"
#include "tests/check/checking.h"

namespace {

TEST(EmptyOnBoth, WhatThePlansTellTheEvaluationsGive) {
  const loadedInput in(inputOf("a", "a(x int, y char)\n1,'p'\n\nb(z int, v char)\n2,'q'\n"));
  ASSERT_TRUE(in.yours) << in.loadError;
  const char* const lines[] = {
      "select(product(a,b),EQ(x,z))",
      "project(product(a,b),y,v)",
      "project(select(product(b,a),EQ(z,x)),v,y)",
      "union(a,select(a,GT(x,1)))",
      "minus(a,b)",
      "union(product(a,b),product(a,b))",
      // Errors that only rows call for, and one that every run meets.
      "minus(product(a,b),a)",
      "union(a,project(b,v))",
      "select(a,EQ(y,1))",
      "project(a,w)",
      "rename(minus(b,a),r(s,t))",
  };
  std::vector<std::unique_ptr<query>> queries;
  for (const char* line : lines) queries.push_back(std::make_unique<query>(line, "input.txt"));
  std::mt19937 random(5);
  int told = 0;
  for (int round = 0; round < 200; ++round) {
    const std::unique_ptr<database> db = randomDatabase(in.db, random, {"1", "2"}, {"'p'", "'q'"});
    const choice all = db->everything();
    for (const auto& yours : queries) {
      for (const auto& reference : queries) {
        if (!emptyOnBoth(*yours, *reference, *db, all)) continue;
        ++told;
        const std::vector<stepOutcome> a = stepsOn(*yours, *db, all);
        const std::vector<stepOutcome> b = stepsOn(*reference, *db, all);
        ASSERT_TRUE(a.back().evaluated && b.back().evaluated) << yours->line() << reference->line();
        EXPECT_TRUE(a.back().rows.empty()) << yours->line();
        EXPECT_TRUE(b.back().rows.empty()) << reference->line();
        EXPECT_EQ(a.back().types, b.back().types);
        EXPECT_FALSE(differOn(*yours, *reference, *db, all));
      }
    }
  }
  EXPECT_GT(told, 1000);
}

}  // namespace
