// A select's condition is resolved once for all its rows; these tests hold
// it to a plain model that evaluates each condition for each row from its
// text, over random conditions of every word.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "parser/parser.h"
#include "relalg/tree.h"

namespace {

// t(a int, b char, c int) with every combination of a few values.
void addTable(catalog& tables) {
  auto t =
      std::make_unique<table>("t", schema({{"a", "int", ""}, {"b", "char", ""}, {"c", "int", ""}}));
  for (int a : {-3, 0, 2, 7})
    for (const char* b : {"'x'", "'y'", "'xy'", ""})
      for (int c : {0, 2, 9}) {
        auto r = std::make_unique<row>();
        r->append(new integer(a));
        r->append(new char10(b));
        r->append(new integer(c));
        EXPECT_TRUE(t->insert(r.get()));
        static_cast<void>(r.release());
      }
  tables.slot("t") = std::move(t);
}

// Makes random conditions over t whose comparisons always meet values of one
// class, as text and as the model of what they mean for a row.
class generator {
 public:
  explicit generator(unsigned seed) : random(seed) {}

  using model = std::function<bool(const row&)>;

  std::string make(int depth, model& meaning) {
    const int pick = static_cast<int>(random() % (depth > 0 ? 9 : 6));
    static const char* const words[] = {"EQ", "NEQ", "LT", "LTE", "GT", "GTE"};
    if (pick < 6) return comparison(words[pick], meaning);
    model left;
    model right;
    if (pick == 6) {
      const std::string inner = make(depth - 1, left);
      meaning = [left](const row& r) { return !left(r); };
      return "NOT(" + inner + ")";
    }
    const std::string a = make(depth - 1, left);
    const std::string b = make(depth - 1, right);
    if (pick == 7) {
      meaning = [left, right](const row& r) { return left(r) && right(r); };
      return "AND(" + a + "," + b + ")";
    }
    meaning = [left, right](const row& r) { return left(r) || right(r); };
    return "OR(" + a + "," + b + ")";
  }

 private:
  // An operand: a column or a literal of the class `text` says.
  std::string operand(bool text, std::function<const field&(const row&)>& value) {
    if (text) {
      static const char* const literals[] = {"'x'", "'xy'", "''", "'z'"};
      if (random() % 2 == 0) {
        value = [](const row& r) -> const field& { return *r[1]; };
        return "b";
      }
      std::string literal = literals[random() % 4];
      auto kept = std::make_shared<char10>(literal);
      value = [kept](const row&) -> const field& { return *kept; };
      return literal;
    }
    switch (random() % 3) {
      case 0:
        value = [](const row& r) -> const field& { return *r[0]; };
        return "a";
      case 1:
        value = [](const row& r) -> const field& { return *r[2]; };
        return "c";
      default: {
        const int number = static_cast<int>(random() % 12) - 4;
        auto kept = std::make_shared<integer>(number);
        value = [kept](const row&) -> const field& { return *kept; };
        return std::to_string(number);
      }
    }
  }

  std::string comparison(const std::string& word, model& meaning) {
    const bool text = random() % 2 == 0;
    std::function<const field&(const row&)> left;
    std::function<const field&(const row&)> right;
    const std::string a = operand(text, left);
    const std::string b = operand(text, right);
    const std::function<bool(const field&, const field&)> compareBy =
        word == "EQ"    ? [](const field& x, const field& y) { return x == y; }
        : word == "NEQ" ? [](const field& x, const field& y) { return x != y; }
        : word == "LT"  ? [](const field& x, const field& y) { return x < y; }
        : word == "LTE" ? [](const field& x, const field& y) { return x <= y; }
        : word == "GT"  ? [](const field& x, const field& y) { return x > y; }
                        : [](const field& x, const field& y) { return x >= y; };
    meaning = [left, right, compareBy](const row& r) { return compareBy(left(r), right(r)); };
    return word + "(" + a + "," + b + ")";
  }

  std::mt19937 random;
};

TEST(Condition, ResolvedOnceItMeansWhatEachRowWouldMakeOfIt) {
  catalog tables;
  addTable(tables);
  const table& t = *tables.find("t");
  generator make(5);
  for (int i = 0; i < 400; ++i) {
    generator::model meaning;
    const std::string condition = make.make(4, meaning);
    const std::string query = "select(t," + condition + ")";
    const tree parsed(query, '(', ')', ',');
    const std::unique_ptr<view> result =
        parser::evaluate(parser::bind(parsed, *parsed.root().child(0), tables), scope{tables});
    std::vector<std::string> expected;
    for (const row* r : t.rows())
      if (meaning(*r)) expected.push_back(rowText(*r));
    std::vector<std::string> got;
    for (const row* r : result->rows()) got.push_back(rowText(*r));
    ASSERT_EQ(got, expected) << query;
  }
}

struct errorCase {
  std::string condition;
  std::string message;  // the start of the message expected
};

// Errors arise in the order one row's evaluation meets them.
TEST(Condition, ErrorsComeInTheOrderOfOneRowsEvaluation) {
  catalog tables;
  addTable(tables);
  const std::vector<errorCase> cases = {
      {"AND(EQ(x,1),EQ(b,1))", "x is neither a column"},
      {"AND(EQ(b,1),EQ(x,1))", "a char value was compared with an int value"},
      {"OR(NOT(EQ(a,1)),XOR(zz,1))", "zz is neither a column"},
      {"OR(EQ(a,1),XOR(a,1))", "unknown condition word: XOR"},
      {"XOR(a,'q')", "unknown condition word: XOR"},
      {"EQ('q',a)", "a char value was compared with an int value"},
      {"NOT(AND(EQ(a,1)))", "AND needs two conditions"},
      {"EQ(a)", "EQ needs two operands"},
  };
  for (const auto& c : cases) {
    const std::string query = "select(t," + c.condition + ")";
    const tree parsed(query, '(', ')', ',');
    try {
      static_cast<void>(
          parser::evaluate(parser::bind(parsed, *parsed.root().child(0), tables), scope{tables}));
      ADD_FAILURE() << query << " was accepted";
    } catch (const parser::EInput& e) {
      EXPECT_EQ(e.message.rfind(c.message, 0), 0U) << query << ": " << e.message;
    }
  }
}

// A single comparison of an int column with a number takes a loop of its
// own; with the number on either side, it keeps exactly the rows that the
// comparison of the two values holds for.
TEST(Condition, AColumnAgainstANumberOnEitherSide) {
  catalog tables;
  addTable(tables);
  const table& t = *tables.find("t");
  const std::vector<std::pair<std::string, std::function<bool(int, int)>>> words = {
      {"EQ", std::equal_to<>()}, {"NEQ", std::not_equal_to<>()},
      {"LT", std::less<>()},     {"LTE", std::less_equal<>()},
      {"GT", std::greater<>()},  {"GTE", std::greater_equal<>()}};
  for (const auto& [word, holds] : words)
    for (int k = -4; k <= 8; ++k)
      for (const bool columnFirst : {true, false}) {
        const std::string number = std::to_string(k);
        const std::string query =
            "select(t," + word + "(" + (columnFirst ? "a," + number : number + ",a") + "))";
        const tree parsed(query, '(', ')', ',');
        const std::unique_ptr<view> result =
            parser::evaluate(parser::bind(parsed, *parsed.root().child(0), tables), scope{tables});
        std::vector<std::string> expected;
        for (const row* r : t.rows()) {
          const int a = static_cast<const integer&>(*(*r)[0]).value;
          if (columnFirst ? holds(a, k) : holds(k, a)) expected.push_back(rowText(*r));
        }
        std::vector<std::string> got;
        for (const row* r : result->rows()) got.push_back(rowText(*r));
        ASSERT_EQ(got, expected) << query;
      }
}

}  // namespace
