// The strict JSON reader that reads exercise sets: what it accepts is JSON,
// what it rejects it tells at its line and column.
#include "check/json_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "check/task_set.h"

namespace {

struct rejected {
  const char* text;
  std::size_t line;
  std::size_t column;
  const char* problem;
};

const rejected rejections[] = {
    {"", 1, 1, "expected a value"},
    {"[1,]", 1, 4, "expected a value"},
    {"{\"a\": 1,}", 1, 9, "expected a text in double quotes"},
    {"[01]", 1, 3, "a comma or the ] that closes the list"},
    {"[1.]", 1, 4, "expected a digit"},
    {"[-]", 1, 3, "expected a digit"},
    {"[1e]", 1, 4, "expected a digit"},
    {R"({"a": 1 "b": 2})", 1, 9, "expected a comma or the } that closes the object"},
    {R"({"a": 1, "a": 2})", 1, 10, "the member \"a\" is given twice"},
    {"\"tab\there\"", 1, 5, "a control character must be escaped in a text"},
    {R"("\x")", 1, 3, "not an escape of JSON"},
    {R"("\ud800")", 1, 8, "a \\u escape holds half of a character"},
    {R"("\udc00")", 1, 8, "a \\u escape holds half of a character"},
    {R"("\u12g4")", 1, 4, "a \\u escape needs four hex digits"},
    {"\"open", 1, 6, "the text is not closed"},
    {"tru", 1, 1, "expected a value"},
    {"[1] [2]", 1, 5, "more follows the value"},
    {"{\n  \"a\": [1,\n  2,,\n]}", 3, 5, "expected a value"},
    {"1e999", 1, 1, "a number too large"},
};

TEST(JsonReader, RejectsWhatIsNotJsonAtItsLineAndColumn) {
  for (const rejected& r : rejections) {
    const jsonRead read = readJson(r.text);
    EXPECT_FALSE(read.value.has_value()) << r.text;
    EXPECT_EQ(read.line, r.line) << r.text;
    EXPECT_EQ(read.column, r.column) << r.text;
    EXPECT_NE(read.problem.find(r.problem), std::string::npos) << read.problem << " for " << r.text;
  }
}

TEST(JsonReader, NestsDeepButNotWithoutEnd) {
  const std::string deep = std::string(512, '[') + std::string(512, ']');
  EXPECT_TRUE(readJson(deep).value.has_value());
  const jsonRead tooDeep = readJson(std::string(513, '[') + std::string(513, ']'));
  EXPECT_FALSE(tooDeep.value.has_value());
  EXPECT_EQ(tooDeep.problem, "nested too deeply");
  // A million brackets are refused without running out of stack.
  EXPECT_FALSE(readJson(std::string(1000000, '[')).value.has_value());
}

TEST(JsonReader, KeepsKindsEscapesAndTheOrderOfMembers) {
  const jsonRead read = readJson(
      R"( {"z": [true, false, null, -1.5e2, 0], "a": "x\"\\\/\b\f\n\r\t\u00e9\u20ac\ud83d\ude00"} )");
  ASSERT_TRUE(read.value.has_value()) << read.problem;
  const jsonValue& v = *read.value;
  EXPECT_EQ(v.order, (std::vector<std::string>{"z", "a"}));
  const std::vector<jsonValue>& z = v["z"].items;
  ASSERT_EQ(z.size(), 5U);
  EXPECT_EQ(z[0].what, jsonValue::kind::boolean);
  EXPECT_TRUE(z[0].truth);
  EXPECT_FALSE(z[1].truth);
  EXPECT_EQ(z[2].what, jsonValue::kind::null);
  EXPECT_EQ(z[3].number, -150);
  EXPECT_EQ(z[4].what, jsonValue::kind::number);
  EXPECT_EQ(v["a"].text, "x\"\\/\b\f\n\r\t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
}

// The example set cut, grown and changed at random bytes: every text gives
// a set or problems, never both and never neither, and a text that reads
// as JSON is told apart only by its members.
TEST(JsonReader, AnyTextOfASetGivesTheSetOrItsProblems) {
  std::ifstream in(std::string(RELALG_SOURCE_DIR) + "/tests/check/set/set.json");
  const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(taskSetOf(whole, "").set.has_value());
  std::mt19937 random(36);
  const std::string bytes = R"({}[]:,"\ 0123456789.-eEtrufalsn)";
  for (int round = 0; round < 3000; ++round) {
    std::string text = whole;
    const int edits = 1 + round % 4;
    for (int e = 0; e < edits && !text.empty(); ++e) {
      const std::size_t at = random() % text.size();
      const char c = bytes[random() % bytes.size()];
      switch (random() % 3) {
        case 0:
          text.erase(at, 1 + random() % 8);
          break;
        case 1:
          text.insert(at, 1, c);
          break;
        default:
          text[at] = c;
      }
    }
    const setRead r = taskSetOf(text, "");
    EXPECT_NE(r.set.has_value(), !r.problems.empty()) << text;
    if (!readJson(text).value) {
      ASSERT_EQ(r.problems.size(), 1U) << text;
      EXPECT_NE(r.problems[0].find("is not valid JSON"), std::string::npos) << r.problems[0];
    }
  }
}

}  // namespace
