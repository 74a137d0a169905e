// Every part of a query line that evaluation never reads is named by a
// warning, at the place and with the length of what is not read; what is
// read gets none.
#include "diagnostics/unread.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "relalg/tree.h"
#include "table/table.h"

namespace {

// The tables the queries name: emp alone.
const catalog& withEmp() {
  // Built on the first call and shared by all later ones. It is handed out as a const reference,
  // so no test can change what another sees.
  static const std::unique_ptr<catalog> tables = [] {
    auto loaded = std::make_unique<catalog>();
    // The one column is id and no rows are added. Names such as dept and nosuch in the lines below
    // are therefore not tables.
    loaded->slot("emp") = std::make_unique<table>("emp", schema({{"id", "int", ""}}));
    return loaded;
  }();
  return *tables;
}

// The parts of an inputProblem that the first two tests compare. Hints are left out here and
// checked in HintsWriteOutTheQuery.
struct found {
  std::size_t column;
  std::size_t length;
  std::string message;
  // Lets whole vectors be compared, so a missing, extra or reordered warning fails a case.
  bool operator==(const found&) const = default;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of found. A
// failed case then prints as 34+8 and the message, not as raw bytes.
void PrintTo(const found& f, std::ostream* out) {
  *out << f.column << "+" << f.length << " " << f.message;
}

// The raw line goes in beside its tree, and both must come from the same text for columns and
// lengths to fit. The tree dies on return, so the results are copied into found values.
std::vector<found> unread(const std::string& line) {
  const tree parsed(line, '(', ')', ',');
  std::vector<found> out;
  for (const inputProblem& p : unreadParts(line, parsed.root(), withEmp()))
    out.push_back({p.column, p.length, p.message});
  return out;
}

// Some of these lines are odd in other ways, such as the unknown word XOR or one closing bracket
// too many, and still expect an empty list. As nosuch is no table, neither its brackets nor the y
// after it is reported, unlike emp(x, y) and emp,dept in the next test. Commas and brackets inside
// a quote are plain text.
TEST(Unread, WhatEvaluationReadsGetsNoWarning) {
  for (const char* line :
       {"", "emp", "emp, ", "select(emp,EQ(id,1))", "select( emp , AND(EQ(id,1),NOT(LT(id, 2))) )",
        "project(emp,id,id,id)", "project(emp)", "rename(emp,s(a,b,c,d))", "rename(emp,s)",
        "union(emp,minus(emp,product(emp,emp)))", "select(emp,EQ(id,'a,(b)'))", "select(emp)",
        "select(emp,XOR(id,1))", "nosuch(x),y", "select(emp,EQ(id,1)))"})
    EXPECT_EQ(unread(line), std::vector<found>{}) << line;
}

// Columns count from 1. In the first line select( fills 1 to 7, emp, reaches 11 and AND( reaches
// 15; two conditions of 8 characters with their commas end at 33, so the third starts at 34 with
// length 8.
TEST(Unread, EachPartNeverReadIsNamed) {
  struct example {
    const char* line;
    std::vector<found> expected;
  };
  // Neighbouring surplus items share one warning: the OR line's span runs from 33 to 50, comma and
  // blank included, which makes 18. For brackets that are not read, the span covers what stands
  // between them. The last line shows that nothing inside an unread part is reported again: id(3)
  // gets no warning of its own.
  const example examples[] = {
      {"select(emp,AND(EQ(id,1),EQ(id,2),EQ(id,3)))",
       {{34, 8, "AND takes two conditions, so EQ(id,3) is not read"}}},
      {"select(emp,OR(EQ(id,1),EQ(id,2),EQ(id,3), EQ(id,4)))",
       {{33, 18, "OR takes two conditions, so EQ(id,3), EQ(id,4) is not read"}}},
      {"select(emp,NOT(EQ(id,1),x(y)))", {{25, 4, "NOT takes one condition, so x(y) is not read"}}},
      {"select(emp,EQ(id,1,5))", {{20, 1, "EQ takes two operands, so 5 is not read"}}},
      {"select(emp,EQ(id,1),EQ(id,2))",
       {{21, 8, "select takes a source and a condition, so EQ(id,2) is not read"}}},
      {"select(emp,EQ(id,1) and EQ(id,2))",
       {{21, 12,
         "and EQ(id,2) after EQ(id,1) is not read: AND is written before its two "
         "conditions"}}},
      {"select(emp,EQ(id,1) OR EQ(id,2))",
       {{21, 11,
         "OR EQ(id,2) after EQ(id,1) is not read: OR is written before its two "
         "conditions"}}},
      {"product(emp,emp,emp)", {{17, 3, "product takes two operands, so emp is not read"}}},
      {"rename(emp,s,a)", {{14, 1, "rename takes a source and a new name, so a is not read"}}},
      {"emp(x, y)",
       {{5, 4,
         "the brackets after emp are not read: a table name, a column name or a value "
         "has no operands"}}},
      {"project(emp,id(x))",
       {{16, 1,
         "the brackets after id are not read: a table name, a column name or a value "
         "has no operands"}}},
      {"rename(emp,s(a(b)))",
       {{16, 1,
         "the brackets after a are not read: a table name, a column name or a value has "
         "no operands"}}},
      {"emp,dept", {{5, 4, "the query is one expression, so dept after emp is not read"}}},
      {"select(emp,EQ(id,1)) ; x",
       {{22, 3, "the query is one expression, so ; x after select(emp,EQ(id,1)) is not read"}}},
      {"select(emp,EQ(id,'1))",
       {{18, 4, "this quote is never closed, so the rest of the line is one text"}}},
      {"select(emp,AND(EQ(id,1),EQ(id,2),EQ(id(3),4)))",
       {{34, 11, "AND takes two conditions, so EQ(id(3),4) is not read"}}},
  };
  for (const example& e : examples) EXPECT_EQ(unread(e.line), e.expected) << e.line;
}

// Each line must give one problem with exactly one hint, and that hint spells out the corrected
// text from the line's own items. Surplus conditions nest to the right: the first stays in place
// and the others move into an inner AND.
TEST(Unread, HintsWriteOutTheQuery) {
  struct example {
    const char* line;
    const char* hint;
  };
  const example examples[] = {
      {"select(emp,AND(EQ(id,1),EQ(id,2),EQ(id,3)))",
       "nest them to combine more than two: AND(EQ(id,1),AND(EQ(id,2),EQ(id,3)))"},
      {"select(emp,EQ(id,1) AND EQ(id,2))", "write AND(EQ(id,1),EQ(id,2))"},
      {"select(emp,EQ(id,1),EQ(id,2))",
       "combine conditions with AND: select(emp,AND(EQ(id,1),EQ(id,2)))"},
      {"rename(emp,s,a,b)",
       "write the new column names in brackets after the new name: rename(emp,s(a,b))"},
      {"select(emp,EQ(id,'a))", "close the quote, as in select(emp,EQ(id,'a'))"},
      {"project(emp,id);", "remove the ;: a query does not end with one"},
  };
  for (const example& e : examples) {
    const tree parsed(e.line, '(', ')', ',');
    const std::vector<inputProblem> found = unreadParts(e.line, parsed.root(), withEmp());
    // ASSERT rather than EXPECT, because found[0] is read next and would be out of range on an
    // empty list.
    ASSERT_EQ(found.size(), 1U) << e.line;
    EXPECT_EQ(found[0].hints, std::vector<std::string>{e.hint}) << e.line;
  }
  // An operator's word where a condition stands is a comparison word
  // unknown there, and gets no hint about the operator.
  const std::string line = "select(emp,select(id,2,EQ(id,3)))";
  const tree parsed(line, '(', ')', ',');
  const std::vector<inputProblem> found = unreadParts(line, parsed.root(), withEmp());
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].message, "select takes two operands, so EQ(id,3) is not read");
  EXPECT_TRUE(found[0].hints.empty());
}

// Lengths are worked out on the raw line, so blanks and quoted text count. The bracket inside 'x)'
// must not be taken for the one that closes g.
TEST(Unread, SpanReachesTheBracketThatClosesTheItem) {
  const std::string line = "f(a, g('x)',h(i)) ,k) 'q";
  const tree parsed(line, '(', ')', ',');
  // A reference into the tree, so parsed has to outlive it.
  const node& f = *parsed.root().child(0);
  EXPECT_EQ(spanLength(line, f), 21U);
  EXPECT_EQ(spanLength(line, *f.child(0)), 1U);
  // g starts at column 6 and its closing bracket is at 17, which gives 12; stopping at the quoted
  // bracket would give 5.
  EXPECT_EQ(spanLength(line, *f.child(1)), 12U);
  // The blank before ",k" is an item of its own, with an empty text.
  EXPECT_EQ(spanLength(line, *f.child(2)), 0U);
  EXPECT_EQ(spanLength(line, *f.child(3)), 1U);
  // The unclosed quote runs to the end of the line. It follows f's closing bracket without a comma
  // and is still an item of its own under the root.
  EXPECT_EQ(spanLength(line, *parsed.root().child(1)), 2U);
}

}  // namespace
