#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "parser/parser.h"
#include "relalg/tree.h"

namespace {

// project keeps one row of each run of equal cut rows, in row order, both
// while it looks each row up in a small result and once the result has
// grown and the rest are sorted at once; the columns cut may be any of the
// source's, a prefix or not.
TEST(Project, KeepsOneOfEachCutRowInOrderHoweverManyThereAre) {
  for (const int distinct : {5, 4095, 4096, 4097, 30000}) {
    catalog tables;
    auto t = std::make_unique<table>("t", schema({{"a", "int", ""}, {"b", "char", ""}}));
    std::mt19937 random(static_cast<unsigned>(distinct));
    std::set<std::string> firsts;
    for (int i = 0; i < 40000; ++i) {
      const int a = static_cast<int>(random() % 1000000);
      const std::string b = "'" + std::to_string(random() % static_cast<unsigned>(distinct)) + "'";
      auto r = std::make_unique<row>();
      r->append(new integer(a));
      r->append(new char10(b));
      if (t->insert(r.get())) static_cast<void>(r.release());
    }
    for (const row* r : t->rows())
      firsts.insert(std::string(static_cast<const char10*>((*r)[1])->value()));
    tables.slot("t") = std::move(t);

    const tree query("project(t,b)", '(', ')', ',');
    const std::unique_ptr<view> result =
        parser::evaluate(parser::bind(query, *query.root().child(0), tables), scope{tables});
    std::string expected = "t(b char)\n";
    for (const std::string& b : firsts) expected += b + "\n";
    EXPECT_EQ(result->toString(), expected) << distinct << " distinct values";

    const tree all("project(t,a,b)", '(', ')', ',');
    EXPECT_EQ(parser::evaluate(parser::bind(all, *all.root().child(0), tables), scope{tables})
                  ->toString(),
              tables.find("t")->toString())
        << distinct << " distinct values";
  }
}

}  // namespace
