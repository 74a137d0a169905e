// The proof of equivalence against brute force: a pair called equivalent
// never differs on any database tried, and a database the proof builds
// makes the two queries differ when relalg evaluates them.
#include "check/prove.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "tests/check/checking.h"

namespace {

const std::string tables =
    "enrolled(sid int, course char)\n1,'DB101'\n2,'DB102'\n3,'AI201'\n\n"
    "student(id int, name char, year int)\n1,'ann',2\n2,'bob',3\n\n"
    "unread(x int)\n";

deadline inSeconds(int n) { return std::chrono::steady_clock::now() + std::chrono::seconds(n); }

proof proved(const loadedInput& in, const std::string& reference) {
  const query other(reference, "reference.txt");
  return proveEquivalence(*in.yours, other, in.db, inSeconds(20));
}

TEST(Prove, RewritesATextbookTeachesAreProved) {
  const struct {
    const char* yours;
    const char* reference;
  } pairs[] = {
      {"select(student,AND(GT(year,1),EQ(name,'ann')))",
       "select(select(student,EQ(name,'ann')),GT(year,1))"},
      {"select(student,GT(year,1))", "select(student,GTE(year,2))"},
      {"select(student,NOT(LT(year,3)))", "select(student,GTE(year,3))"},
      {"select(student,OR(EQ(year,2),EQ(year,3)))",
       "union(select(student,EQ(year,2)),select(student,EQ(year,3)))"},
      {"select(product(student,enrolled),AND(EQ(id,sid),EQ(course,'DB101')))",
       "select(product(student,select(enrolled,EQ(course,'DB101'))),EQ(id,sid))"},
      {"project(select(product(student,enrolled),EQ(id,sid)),name)",
       "project(select(product(enrolled,student),EQ(sid,id)),name)"},
      {"rename(select(student,GT(year,2)),s(a,b,c))", "select(rename(student,s(a,b,c)),GT(c,2))"},
      {"select(student,LT(year,year))", "select(student,NEQ(year,year))"},
      {"select(student,OR(GT(year,2),LTE(year,2)))", "student"},
      {"project(union(student,student),id)", "project(student,id)"},
      // The ends of the ints: nothing is above 2147483647.
      {"select(student,GT(year,2147483647))", "select(student,LT(year,-2147483648))"},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.yours);
    const loadedInput in(inputOf(p.yours, tables));
    ASSERT_NE(in.yours, nullptr) << in.loadError;
    const proof found = proved(in, p.reference);
    EXPECT_EQ(found.what, proof::outcome::equivalent);
  }
}

TEST(Prove, PairsThatAgreeOnTheGivenRowsGetADatabaseOnWhichTheyDiffer) {
  const struct {
    const char* yours;
    const char* reference;
  } pairs[] = {
      // A text between the two constants.
      {"select(enrolled,GT(course,'DB101'))", "select(enrolled,GTE(course,'DB102'))"},
      {"select(student,GT(year,1))", "select(student,GTE(year,1))"},
      {"select(student,NEQ(name,'ann'))", "select(student,GT(name,'ann'))"},
      // Two students of the same name.
      {"project(student,name)", "project(select(student,GT(id,0)),name)"},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.yours);
    const loadedInput in(inputOf(p.yours, tables));
    ASSERT_NE(in.yours, nullptr) << in.loadError;
    const query reference(p.reference, "reference.txt");
    const proof found = proveEquivalence(*in.yours, reference, in.db, inSeconds(20));
    ASSERT_EQ(found.what, proof::outcome::different);
    const std::unique_ptr<database> built = database::generated(in.db, found.rows);
    EXPECT_TRUE(differOn(*in.yours, reference, *built, built->everything()));
  }
}

TEST(Prove, MinusAndErrorsThatRowsMayRaiseAreNotDecided) {
  const struct {
    const char* yours;
    const char* reference;
  } pairs[] = {
      {"minus(student,student)", "select(student,LT(year,year))"},
      // A text compared with an int fails on a row.
      {"select(student,EQ(year,'x'))", "student"},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(p.yours);
    const loadedInput in(inputOf(p.yours, tables));
    ASSERT_NE(in.yours, nullptr);
    EXPECT_EQ(proved(in, p.reference).what, proof::outcome::undecided);
  }
}

// Random queries without minus over two tables, each against a rewrite
// that keeps its meaning or a change of one comparison that may not.
class randomQueries {
 public:
  explicit randomQueries(std::uint32_t seed) : random(seed) {}

  // A query and its twin; `change` makes one comparison of the twin
  // differ.
  std::pair<std::string, std::string> pair(bool change) {
    changeLeft = change ? 1 : 0;
    const int shape = pick(4);
    std::string a;
    std::string b;
    columns cols = shape == 3
                       ? columns{{"id", true}, {"name", false}, {"sid", true}, {"course", false}}
                   : shape == 2 ? columns{{"sid", true}, {"course", false}}
                                : columns{{"id", true}, {"name", false}};
    const std::string base = shape == 3   ? "product(student,enrolled)"
                             : shape == 2 ? "enrolled"
                                          : "project(student,id,name)";
    a = base;
    b = base;
    for (int steps = 1 + pick(2); steps > 0; --steps) {
      const auto [x, y] = condition(cols, 2);
      const std::string ra = a;
      a = call("select", {a, x});
      b = pick(3) == 0 ? call("union", {call("select", {b, y}), call("select", {ra, x})})
                       : call("select", {b, y});
    }
    if (pick(2) == 0) {
      const std::string& kept = cols[0].first;
      a = call("project", {a, kept});
      b = call("project", {b, kept});
    }
    return {a, b};
  }

 private:
  using columns = std::vector<std::pair<std::string, bool>>;

  int pick(int n) { return static_cast<int>(random() % static_cast<std::uint32_t>(n)); }

  std::string literal(bool number) {
    static const char* const texts[] = {"'DB101'", "'DB102'", "'ann'", "'bob'", "''"};
    if (number) return std::to_string(pick(5) - 1);
    return texts[pick(5)];
  }

  // A comparison and a rewrite of it that means the same, unless it is
  // the one comparison to change.
  std::pair<std::string, std::string> comparison(const columns& cols) {
    static const char* const words[] = {"EQ", "NEQ", "LT", "LTE", "GT", "GTE"};
    static const char* const swapped[] = {"EQ", "NEQ", "GT", "GTE", "LT", "LTE"};
    static const char* const negation[] = {"NEQ", "EQ", "GTE", "GT", "LTE", "LT"};
    const auto& [col, number] = cols[static_cast<std::size_t>(pick(static_cast<int>(cols.size())))];
    std::string other = literal(number);
    if (pick(3) == 0)
      for (const auto& [c, n] : cols)
        if (n == number && c != col) other = c;
    const int w = pick(6);
    const std::string a = call(words[w], {col, other});
    std::string b;
    switch (pick(3)) {
      case 0:
        b = a;
        break;
      case 1:
        b = call(swapped[w], {other, col});
        break;
      default:
        b = call("NOT", {call(negation[w], {col, other})});
    }
    if (changeLeft > 0 && pick(2) == 0) {
      --changeLeft;
      b = call(words[(w + 1 + pick(5)) % 6], {col, other});
    }
    return {a, b};
  }

  std::pair<std::string, std::string> condition(const columns& cols, int depth) {
    if (depth == 0 || pick(2) == 0) return comparison(cols);
    const auto [l1, l2] = condition(cols, depth - 1);
    const auto [r1, r2] = condition(cols, depth - 1);
    if (pick(2) == 0) {
      // De Morgan.
      if (pick(2) == 0)
        return {call("AND", {l1, r1}),
                call("NOT", {call("OR", {call("NOT", {l2}), call("NOT", {r2})})})};
      return {call("AND", {l1, r1}), call("AND", {r2, l2})};
    }
    return {call("OR", {l1, r1}), call("OR", {r2, l2})};
  }

  std::mt19937 random;
  int changeLeft = 0;
};

// The values of random databases: the queries' literals, their
// neighbours and a few others.
const std::vector<std::string> randomInts = {"-2", "-1", "0", "1", "2", "3", "4"};
const std::vector<std::string> randomTexts = {"'DB101'", "'DB101a'", "'DB102'", "'ann'", "'anna'",
                                              "'bob'",   "''",       "'a'",     "'z'",   "'DB100'"};

TEST(Prove, AgreesWithBruteForceOnRandomPairs) {
  const loadedInput in(inputOf("student", tables));
  ASSERT_NE(in.yours, nullptr);
  randomQueries queries(17);
  std::mt19937 random(5);
  std::size_t equivalent = 0;
  std::size_t different = 0;
  std::size_t orderings = 0;
  for (int i = 0; i < 240; ++i) {
    const auto [a, b] = queries.pair(i % 2 == 1);
    SCOPED_TRACE(testing::Message() << a << " against " << b);
    const query yours(a, "input.txt");
    const query reference(b, "reference.txt");
    const proof found = proveEquivalence(yours, reference, in.db, inSeconds(20));
    orderings += found.orderings;
    ASSERT_NE(found.what, proof::outcome::undecided);
    if (found.what == proof::outcome::equivalent) {
      ++equivalent;
      for (int d = 0; d < 60; ++d) {
        const std::unique_ptr<database> db = randomDatabase(in.db, random, randomInts, randomTexts);
        ASSERT_FALSE(differOn(yours, reference, *db, db->everything()))
            << db->inputText(a, db->everything());
      }
    } else {
      ++different;
      const std::unique_ptr<database> built = database::generated(in.db, found.rows);
      EXPECT_TRUE(differOn(yours, reference, *built, built->everything()));
    }
  }
  // Both outcomes are met often enough to mean something.
  EXPECT_GT(equivalent, 80U);
  EXPECT_GT(different, 40U);
  std::cout << equivalent << " equivalent, " << different << " different, " << orderings
            << " orderings\n";
}

}  // namespace
