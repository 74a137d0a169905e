// union and minus walk both operands once; these tests hold them to the
// way of taking the right rows one at a time, inserting each into the left
// operand or looking it up there, over random tables whose column types
// agree, differ in one place, or differ in number, including empty ones.
#include "table/merge.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "parser/parser.h"
#include "relalg/tree.h"

namespace {

// A random table named `name` of `types` ("int" or "char" per column).
std::unique_ptr<table> randomTable(const std::string& name, const std::vector<std::string>& types,
                                   std::size_t rows, std::mt19937& random) {
  std::vector<column> columns;
  for (std::size_t i = 0; i < types.size(); ++i)
    columns.push_back({"c" + std::to_string(i), types[i], ""});
  auto t = std::make_unique<table>(name, schema(columns));
  for (std::size_t k = 0; k < rows; ++k) {
    auto r = std::make_unique<row>();
    for (const std::string& type : types) {
      const int v = static_cast<int>(random() % 4);
      if (type == "int")
        r->append(new integer(v));
      else
        r->append(new char10(std::string(1, static_cast<char>('a' + v))));
    }
    if (t->insert(r.get())) static_cast<void>(r.release());
  }
  return t;
}

// What the query gives: its rows' texts, or "error".
std::vector<std::string> outcome(const std::string& query, const catalog& tables) {
  const tree parsed(query, '(', ')', ',');
  try {
    const std::unique_ptr<view> result =
        parser::evaluate(parser::bind(parsed, *parsed.root().child(0), tables), scope{tables});
    std::vector<std::string> rows;
    for (const row* r : result->rows()) rows.push_back(rowText(*r));
    return rows;
  } catch (const parser::EInput&) {
    return {"error"};
  }
}

// The same by one row at a time: union inserts each right row into the
// left operand, which checks it; minus looks each up, while the left
// operand has rows.
std::vector<std::string> oneAtATime(bool unite, const table& a, const table& b) {
  view left(a);
  view right(b);
  try {
    for (const row* r : b.rows()) {
      if (unite) {
        unownedValuesRow copy(new row);
        for (std::size_t i = 0; i < r->size(); ++i) copy->append((*r)[i]);
        if (!left.insert(copy.get())) continue;
        static_cast<void>(copy.release());
      } else {
        if (left.rows().empty()) break;
        if (left.columns().size() != right.columns().size()) throw table::EBadScheme();
        const unownedValuesRow found(left.extract(r));
      }
    }
  } catch (const table::EBadScheme&) {
    return {"error"};
  } catch (const field::EType&) {
    return {"error"};
  }
  std::vector<std::string> rows;
  for (const row* r : left.rows()) rows.push_back(rowText(*r));
  return rows;
}

TEST(Merge, UnionAndMinusAgreeWithTakingRowsOneAtATime) {
  std::mt19937 random(17);
  const std::vector<std::vector<std::string>> shapes = {{"int"},
                                                        {"char"},
                                                        {"int", "char"},
                                                        {"char", "int"},
                                                        {"int", "int"},
                                                        {"int", "char", "int"},
                                                        {"int", "char", "char"}};
  int errors = 0;
  for (int round = 0; round < 600; ++round) {
    const auto& leftShape = shapes[random() % shapes.size()];
    // Mostly the same shape, so that most rounds combine rows.
    const auto& rightShape = random() % 3 == 0 ? shapes[random() % shapes.size()] : leftShape;
    catalog tables;
    tables.slot("a") = randomTable("a", leftShape, random() % 40, random);
    tables.slot("b") = randomTable("b", rightShape, random() % 40, random);
    const table& a = *tables.find("a");
    const table& b = *tables.find("b");
    // A bare name gives a view that lends the table's rows; a select that
    // keeps every row gives one with rows of its own.
    const std::vector<std::pair<std::string, std::string>> operands = {
        {"a", "b"},
        {"select(a,EQ(c0,c0))", "b"},
        {"a", "select(b,EQ(c0,c0))"},
        {"select(a,EQ(c0,c0))", "select(b,EQ(c0,c0))"}};
    for (const bool unite : {true, false}) {
      const auto expected = oneAtATime(unite, a, b);
      if (expected == std::vector<std::string>{"error"}) ++errors;
      for (const auto& [left, right] : operands) {
        std::string query = unite ? "union(" : "minus(";
        query += left;
        query += ",";
        query += right;
        query += ")";
        EXPECT_EQ(outcome(query, tables), expected)
            << query << " of " << a.toString() << "and " << b.toString();
      }
    }
  }
  EXPECT_GT(errors, 20);  // the mixed shapes did meet
}

TEST(Merge, PrefixesMeetOnlyWhereTheFirstValuesAgree) {
  std::mt19937 random(3);
  const auto a = randomTable("a", {"int", "char"}, 30, random);
  const auto b = randomTable("b", {"int", "int"}, 30, random);
  bool expected = false;
  for (const row* l : a->rows())
    for (const row* r : b->rows())
      expected = expected || static_cast<const integer*>((*l)[0])->value ==
                                 static_cast<const integer*>((*r)[0])->value;
  EXPECT_EQ(prefixesMeet(a->rows(), b->rows(), 1), expected);
  EXPECT_TRUE(prefixesMeet(a->rows(), b->rows(), 0) == (!a->rows().empty() && !b->rows().empty()));
}

}  // namespace
