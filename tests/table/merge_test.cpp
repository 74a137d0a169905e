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

// Every table of `tables` as the output file writes it.
std::string textOf(const catalog& tables) {
  std::string text;
  for (const auto& entry : tables) text += entry.second->toString();
  return text;
}

// A union or a minus of two views that lend a table's rows lends the
// rows it keeps in turn: whatever is done with it then gives what the same
// done with rows of its own gives, and leaves the tables as they were.
TEST(Merge, WhatTwoLendingOperandsGiveLendsTheirRowsAndChangesNoTable) {
  std::mt19937 random(23);
  const char* const over[] = {
      "union(T,U)",
      "minus(T,U)",
      "select(union(T,U),GT(c0,1))",
      "union(union(T,U),U)",
      "minus(union(T,U),select(U,GT(c0,2)))",
      "union(minus(T,U),select(T,LT(c0,2)))",
      "project(union(T,U),c1)",
      "rename(union(T,U),r(x,y))",
      "select(rename(minus(union(T,U),T),r(x,y)),EQ(x,1))",
  };
  for (int round = 0; round < 200; ++round) {
    catalog tables;
    tables.slot("a") = randomTable("a", {"int", "char"}, random() % 300, random);
    tables.slot("b") = randomTable("b", {"int", "char"}, random() % 300, random);
    const std::string before = textOf(tables);
    for (const std::string q : over) {
      // Bare names lend; a select that keeps every row owns its rows.
      std::string lent = q;
      std::string own = q;
      for (const auto& [from, lending, owning] : {std::tuple{"T", "a", "select(a,EQ(c0,c0))"},
                                                  std::tuple{"U", "b", "select(b,EQ(c0,c0))"}}) {
        for (std::size_t at; (at = lent.find(from)) != std::string::npos;)
          lent.replace(at, 1, lending);
        for (std::size_t at; (at = own.find(from)) != std::string::npos;)
          own.replace(at, 1, owning);
      }
      EXPECT_EQ(outcome(lent, tables), outcome(own, tables)) << lent;
    }
    EXPECT_EQ(textOf(tables), before);
  }
}

}  // namespace
