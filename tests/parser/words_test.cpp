#include "relalg/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every word is found by its text as what it is, and only as an operator
// or only as a condition word; case and near misses name nothing.
TEST(Words, EachTextNamesItsWordAndNoOther) {
  for (const std::string& text : operatorWords()) {
    const std::optional<queryWord> w = operatorWord(text);
    ASSERT_TRUE(w) << text;
    EXPECT_EQ(entryOf(*w).text, text);
    EXPECT_FALSE(conditionWord(text)) << text;
  }
  for (const std::string& text : conditionWords()) {
    const std::optional<queryWord> w = conditionWord(text);
    ASSERT_TRUE(w) << text;
    EXPECT_EQ(entryOf(*w).text, text);
    EXPECT_FALSE(operatorWord(text)) << text;
  }
  EXPECT_EQ(operatorWords().size(), 6U);
  EXPECT_EQ(conditionWords().size(), 9U);
  for (const char* text : {"Select", "UNION", "and", "eq", "selec", "", "emp"}) {
    EXPECT_FALSE(operatorWord(text)) << text;
    EXPECT_FALSE(conditionWord(text)) << text;
  }
}

struct operandsCase {
  queryWord w;
  std::vector<operand> read;  // operands 0, 1, 2 and 3
};

// What evaluation reads of each word's operands: the drawing and the
// translation read them from here too.
TEST(Words, OperandsAreWhatEvaluationReads) {
  const std::vector<operandsCase> cases = {
      {queryWord::select, {operand::source, operand::condition, operand::unread, operand::unread}},
      {queryWord::project, {operand::source, operand::name, operand::name, operand::name}},
      {queryWord::rename, {operand::source, operand::newName, operand::unread, operand::unread}},
      {queryWord::unite, {operand::source, operand::source, operand::unread, operand::unread}},
      {queryWord::negation,
       {operand::condition, operand::unread, operand::unread, operand::unread}},
      {queryWord::either,
       {operand::condition, operand::condition, operand::unread, operand::unread}},
      {queryWord::lte, {operand::value, operand::value, operand::unread, operand::unread}},
  };
  for (const operandsCase& c : cases)
    for (std::size_t i = 0; i < c.read.size(); ++i)
      EXPECT_EQ(operandOf(c.w, i), c.read[i]) << entryOf(c.w).text << " operand " << i;
  EXPECT_TRUE(joinsConditions(queryWord::both));
  EXPECT_FALSE(joinsConditions(queryWord::negation));
  EXPECT_TRUE(isComparison(queryWord::gte));
  EXPECT_FALSE(isComparison(queryWord::either));
}

}  // namespace
