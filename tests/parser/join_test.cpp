// A select or a project over a product, or over a chain of products, is
// evaluated without the product; watched by an observer that reads every
// row, it is evaluated through the product. Both give the same result, name, columns
// and rows, and the same warnings, over tables around each boundary of the
// row storage, with few and many distinct values, in any order.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "relalg/core.h"
#include "table/table.h"

namespace {

// Watches nothing, but makes evaluation take the product's path.
class bystander : public observer {
 public:
  void begin(const node& /*n*/) override {}
  void end(const node& /*n*/, const view& /*result*/) override {}
  void tested(const node& /*n*/, std::uint64_t /*rows*/, std::uint64_t /*held*/) override {}
};

// The input of r(a int, b char, c int), s(d int, e char) and t(f int,
// g char) with `rows` rows each, values drawn from `distinct` of each kind,
// rows in `order`.
std::string inputOf(std::size_t rows, int distinct, int order, std::mt19937& random) {
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  std::vector<std::string> r;
  std::vector<std::string> s;
  std::vector<std::string> t;
  const auto pair = [&] {
    return std::to_string(pick(distinct)) + ",'v" + std::to_string(pick(distinct)) + "'";
  };
  for (std::size_t i = 0; i < rows; ++i) {
    r.push_back(pair() + "," + std::to_string(i));
    s.push_back(pair());
    // The third table stays small: a chain of three is a product of all.
    if (i < 8) t.push_back(pair());
  }
  for (std::vector<std::string>* lines : {&r, &s, &t}) {
    if (order == 0) std::sort(lines->begin(), lines->end());
    if (order == 1) std::sort(lines->rbegin(), lines->rend());
  }
  std::string text = "q\n\nr(a int, b char, c int)\n";
  for (const std::string& l : r) text += l + "\n";
  text += "\ns(d int, e char)\n";
  for (const std::string& l : s) text += l + "\n";
  text += "\nt(f int, g char)\n";
  for (const std::string& l : t) text += l + "\n";
  return text;
}

// Tells what evaluation told it: the steps begun, read and ended in order,
// each ended step with its count and first rows, and per condition node
// the rows it was tested for and held for.
class tally : public observer {
 public:
  explicit tally(std::size_t kept) : first(kept) {}
  void begin(const node& n) override {
    told.emplace_back("begin " + n.getText(), std::vector<std::string>());
  }
  void read(const node& n) override {
    told.emplace_back("read " + n.getText(), std::vector<std::string>());
  }
  void end(const node& n, const view& result) override { ended(n, result, result.rows().size()); }
  void counted(const node& n, const view& firstRows, std::uint64_t rows) override {
    ended(n, firstRows, rows);
  }
  void tested(const node& n, std::uint64_t rows, std::uint64_t held) override {
    tests[&n].first += rows;
    tests[&n].second += held;
  }
  std::size_t rowsRead() const override { return wantsAll ? whole : first; }
  bool wantsAll = false;

  // What it was told, each result with its first `rows` rows.
  std::string text(std::size_t rows) const {
    std::string all;
    for (const auto& [t, values] : told) {
      all += t;
      for (std::size_t i = 0; i < std::min(rows, values.size()); ++i) all += " " + values[i];
      all += "\n";
    }
    std::map<std::size_t, std::string> byPlace;
    for (const auto& [n, count] : tests)
      byPlace[n->column] += n->getText() + " " + std::to_string(count.first) + " " +
                            std::to_string(count.second) + "\n";
    for (const auto& [column, line] : byPlace) all += line;
    return all;
  }

 private:
  void ended(const node& n, const view& result, std::uint64_t rows) {
    std::vector<std::string> values;
    for (const row* r : result.rows()) {
      if (values.size() == std::min<std::size_t>(first, 50)) break;
      std::string line = "[";
      for (std::size_t i = 0; i < r->size(); ++i) line += (i == 0 ? "" : ",") + (*r)[i]->toString();
      values.push_back(line + "]");
    }
    told.emplace_back("end " + n.getText() + " " + std::to_string(rows) + " " + result.name(),
                      values);
  }

  std::size_t first;
  std::vector<std::pair<std::string, std::vector<std::string>>> told;
  std::unordered_map<const node*, std::pair<std::uint64_t, std::uint64_t>> tests;
};

std::string outcomeOf(const relalg::input& in, const relalg::query& q, observer* watch) {
  const relalg::evaluation e = relalg::evaluate(in, q, watch);
  std::string text;
  for (const relalg::problem& w : e.warnings) text += relalg::formatted(w);
  if (e.failure) return text + relalg::formatted(*e.failure);
  return text + e.result->toString();
}

const char* const twoTables[] = {
    "select(product(r,s),EQ(a,d))",
    "select(product(r,s),EQ(d,a))",
    "select(product(s,r),AND(EQ(b,e),GT(c,3)))",
    "select(product(r,s),AND(AND(EQ(a,d),EQ(b,e)),LT(c,100)))",
    "select(product(r,s),AND(LT(c,50),AND(EQ(e,b),NEQ(a,d))))",
    "project(select(product(r,rename(r,r2(a2,b2,c2))),AND(EQ(a,a2),LT(c,c2))),b,b2)",
    "select(product(project(r,a,b),select(s,GT(d,1))),EQ(a,d))",

    // Not joins: an OR at the top, a column compared with itself, an
    // equality with a literal.
    "select(product(r,s),OR(EQ(a,d),EQ(b,e)))",
    "select(product(r,s),AND(EQ(a,a),EQ(c,c)))",
    "select(product(r,s),AND(EQ(a,1),EQ(d,1)))",
    // A condition that fails on a row keeps its error.
    "select(product(r,s),AND(EQ(a,d),EQ(b,d)))",
    // A slip warned of, with its note when a side is empty.
    "select(product(r,s),AND(EQ(a,d),EQ(c,c)))",
    // Conditions within one side under NOT and OR, literals alone, and a
    // comparison across the sides that is no equality.
    "select(product(r,s),AND(OR(GT(a,1),NOT(EQ(b,'v2'))),AND(EQ(a,d),NOT(LT(d,2)))))",
    "select(product(r,s),AND(EQ(1,1),AND(EQ(a,d),EQ('x','y'))))",
    "select(product(r,s),AND(EQ(a,d),LT(c,d)))",
    "select(product(r,s),GT(c,5))",
};
// Chains of three, whose equalities within one side cut it first; the
// product's path builds all of it, so they run on the smaller tables.
const char* const chains[] = {
    "select(product(product(r,s),t),AND(EQ(a,d),EQ(d,f)))",
    "select(product(r,product(s,t)),AND(EQ(e,g),AND(EQ(b,e),GT(c,10))))",
    "select(product(product(r,s),t),AND(EQ(a,f),LT(c,50)))",
    "select(product(product(r,s),t),AND(EQ(a,d),NEQ(b,g)))",
    // Equalities around a cycle of the three, and a table no equality
    // reaches.
    "select(product(product(r,s),t),AND(AND(EQ(a,d),EQ(d,f)),EQ(f,a)))",
    "select(product(product(r,s),t),AND(EQ(b,e),GT(f,2)))",
    "select(product(product(r,s),t),AND(AND(EQ(a,d),EQ(b,g)),AND(EQ(e,g),LT(c,200))))",
    // Comparisons across the tables of a part, which cut it as it is
    // joined.
    "select(product(product(r,s),t),AND(AND(EQ(a,d),EQ(d,f)),AND(NEQ(b,e),LT(c,f))))",
    "project(product(product(r,s),t),a,g)",
    "project(product(r,product(s,t)),e,f)",
};

// Calls `use` with each input of tables around each boundary of the row
// storage, few and many distinct values, in order, reversed and shuffled,
// and the queries to run on it.
template <class visitor>
void onEveryInput(const std::vector<std::size_t>& sizes, visitor&& use) {
  std::mt19937 random(9);
  for (const std::size_t rows : sizes) {
    for (const int distinct : {3, 1000}) {
      for (int order = 0; order < 3; ++order) {
        const std::string text = inputOf(rows, distinct, order, random);
        relalg::input in;
        relalg::load(text, "input.txt", in);
        ASSERT_FALSE(in.failure);
        std::vector<const char*> all(std::begin(twoTables), std::end(twoTables));
        if (rows <= 129) all.insert(all.end(), std::begin(chains), std::end(chains));
        for (const char* line : all) {
          SCOPED_TRACE(testing::Message() << line << " on " << rows << " rows, " << distinct
                                          << " values, order " << order);
          use(in, relalg::query(line));
        }
      }
    }
  }
}

TEST(Join, GivesWhatTheProductsPathGives) {
  onEveryInput({0, 1, 127, 128, 129, 300}, [](const relalg::input& in, const relalg::query& q) {
    bystander watch;
    EXPECT_EQ(outcomeOf(in, q, nullptr), outcomeOf(in, q, &watch));
  });
}

// An observer that reads only a result's first rows has the products
// counted and their first rows made; it is told what one that reads every
// row is told of the product made, counts and first rows alike.
TEST(Join, CountsWhatTheProductsPathCounts) {
  onEveryInput({0, 1, 129, 300}, [](const relalg::input& in, const relalg::query& q) {
    tally whole(200);
    whole.wantsAll = true;
    const std::string made = outcomeOf(in, q, &whole);
    for (const std::size_t first : {0, 1, 200}) {
      tally counting(first);
      EXPECT_EQ(outcomeOf(in, q, &counting), made);
      EXPECT_EQ(counting.text(first), whole.text(first)) << first << " rows";
    }
  });
}

// Five tables of 10,000 rows multiply to 10^20 rows, more than 64 bits
// count, and join on equal keys to 10,000.
TEST(Join, JoinsTablesWhoseProductNoCountHolds) {
  std::string text =
      "select(product(product(product(product(t1,t2),t3),t4),t5),"
      "AND(AND(EQ(a,b),EQ(b,c)),AND(EQ(c,d),EQ(d,e))))\n";
  for (const char* column : {"a", "b", "c", "d", "e"}) {
    text += std::string("\nt") + std::to_string(column[0] - 'a' + 1) + "(" + column + " int)\n";
    for (int i = 0; i < 10000; ++i) text += std::to_string(i) + "\n";
  }
  relalg::input in;
  relalg::load(text, "input.txt", in);
  ASSERT_FALSE(in.failure);
  const relalg::evaluation e = relalg::evaluate(in, relalg::query(text.substr(0, text.find('\n'))));
  ASSERT_FALSE(e.failure) << relalg::formatted(*e.failure);
  const relalg::relation result(*e.result);
  ASSERT_EQ(result.size(), 10000U);
  int expected = 0;
  for (const relalg::rowRef r : result.rows()) {
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(r[i].number(), expected);
    ++expected;
  }
}

}  // namespace
