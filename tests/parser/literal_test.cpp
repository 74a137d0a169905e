#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "parser/parser.h"

namespace {

TEST(ReadInt, ReadsAsAStreamDoes) {
  const std::vector<std::pair<std::string, std::optional<int>>> cases = {
      {"12", 12},
      {"-3", -3},
      {"+7", 7},
      {"007", 7},
      {"12abc", 12},
      {"12 34", 12},
      {"0x1A", 0},
      {"-2147483648", INT_MIN},
      {"2147483647", INT_MAX},
      {"\t12", 12},
      {" \n\v\f\r5", 5},
      {"-0", 0},
      {"00000000000000000000042", 42},
      {"", std::nullopt},
      {"abc", std::nullopt},
      {"'12'", std::nullopt},
      {"-", std::nullopt},
      {"+-1", std::nullopt},
      {"- 1", std::nullopt},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& [textIn, expected] : cases) {
    const std::optional<std::int32_t> got = parser::readInt(textIn);
    EXPECT_EQ(got.has_value(), expected.has_value()) << "text: " << textIn;
    if (got && expected) {
      EXPECT_EQ(*got, *expected) << "text: " << textIn;
    }
  }
}

TEST(MakeField, CharKeepsTextWhole) {
  const auto value = parser::makeField("char", " 'ann', x ");
  EXPECT_EQ(value->type(), "char");
  EXPECT_EQ(value->toString(), " 'ann', x ");
}

TEST(MakeField, IntReadsTheNumber) {
  const auto value = parser::makeField("int", "\t12abc");
  EXPECT_EQ(value->type(), "int");
  EXPECT_EQ(value->toString(), "12");
}

TEST(MakeField, OtherTypeWordsRaiseUnknownTypeBeforeReadingText) {
  for (const std::string type : {"Char", "CHAR", "integer", " int", "int ", ""}) {
    try {
      parser::makeField(type, "abc");
      ADD_FAILURE() << "accepted type word '" << type << "'";
    } catch (parser::EUnknownType* raised) {
      delete raised;
    }
  }
}

TEST(MakeField, IntTextWithoutNumberNamesTheText) {
  try {
    parser::makeField("int", "abc");
    ADD_FAILURE() << "accepted abc";
  } catch (const parser::EInput& e) {
    EXPECT_EQ(e.message, "not a number: abc");
  }
}

TEST(AppendLiteral, LeavesRowUnchangedOnError) {
  row r;
  r.appendLiteral("int", "5");
  EXPECT_THROW(r.appendLiteral("int", "x"), parser::EInput);
  ASSERT_EQ(r.size(), 1U);
  EXPECT_EQ(r[0]->toString(), "5");
}

}  // namespace
