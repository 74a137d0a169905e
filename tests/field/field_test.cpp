#include "field/field.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<field> num(int v) { return std::make_unique<integer>(v); }
std::unique_ptr<field> text(const std::string& s) { return std::make_unique<char10>(s); }

struct comparisonCase {
  std::unique_ptr<field> left, right;
  // Expected results of <, !=, ==, <=, >, >= in this order.
  std::vector<bool> expected;
};

const std::vector<std::pair<const char*, std::function<bool(const field&, const field&)>>> ops = {
    {"<", [](const field& a, const field& b) { return a < b; }},
    {"!=", [](const field& a, const field& b) { return a != b; }},
    {"==", [](const field& a, const field& b) { return a == b; }},
    {"<=", [](const field& a, const field& b) { return a <= b; }},
    {">", [](const field& a, const field& b) { return a > b; }},
    {">=", [](const field& a, const field& b) { return a >= b; }},
};

TEST(Field, SixComparisons) {
  const std::vector<bool> less = {true, true, false, true, false, false};
  const std::vector<bool> equal = {false, false, true, true, false, true};
  const std::vector<bool> greater = {false, true, false, false, true, true};
  std::vector<comparisonCase> cases;
  cases.push_back({num(9), num(10), less});
  cases.push_back({num(10), num(9), greater});
  cases.push_back({num(5), num(5), equal});
  cases.push_back({num(-3), num(2), less});
  cases.push_back({num(INT_MIN), num(INT_MAX), less});
  cases.push_back({text("9"), text("10"), greater});
  cases.push_back({text("ab"), text("abc"), less});
  cases.push_back({text(""), text("a"), less});
  cases.push_back({text("B"), text("a"), less});
  cases.push_back({text(" z"), text("a"), less});
  cases.push_back({text("'ann'"), text("ann"), less});
  cases.push_back({text("\xff"), text("a"), greater});  // bytes compare unsigned
  cases.push_back({text("same"), text("same"), equal});
  for (const auto& c : cases)
    for (std::size_t i = 0; i < ops.size(); ++i)
      EXPECT_EQ(ops[i].second(*c.left, *c.right), c.expected[i])
          << c.left->toString() << ' ' << ops[i].first << ' ' << c.right->toString();
}

TEST(Field, MixedClassesRaiseFromEveryComparison) {
  const auto a = num(1);
  const auto b = text("1");
  for (const auto& op : ops) {
    EXPECT_THROW(op.second(*a, *b), field::EType) << op.first;
    EXPECT_THROW(op.second(*b, *a), field::EType) << op.first;
  }
}

TEST(Field, TextFormsAndTypeWords) {
  EXPECT_EQ(num(-5)->toString(), "-5");
  EXPECT_EQ(num(0)->toString(), "0");
  EXPECT_EQ(num(INT_MIN)->toString(), "-2147483648");
  EXPECT_EQ(num(INT_MAX)->toString(), "2147483647");
  const std::string long_text = "'a text of 25 characters'";
  EXPECT_EQ(text(long_text)->toString(), long_text);
  EXPECT_EQ(num(1)->type(), "int");
  EXPECT_EQ(text("")->type(), "char");
}

}  // namespace

// Texts on either side of the length held in the value itself, and far
// beyond it, come back whole and order as byte strings do.
TEST(Field, TextsOfEveryLengthKeepTheirBytes) {
  std::vector<std::string> texts;
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, char10::inPlaceBytes - 1,
                              char10::inPlaceBytes, char10::inPlaceBytes + 1, std::size_t{100}})
    for (const char c : {'a', '\0', '\xff'}) texts.emplace_back(n, c);
  for (const std::string& a : texts) {
    const char10 left(a);
    EXPECT_EQ(left.value(), a);
    EXPECT_EQ(left.toString(), a);
    for (const std::string& b : texts) {
      const char10 right(b);
      EXPECT_EQ(left < right, a < b) << a.size() << ' ' << b.size();
      EXPECT_EQ(left == right, a == b) << a.size() << ' ' << b.size();
    }
  }
}

TEST(Field, BorrowedTextIsReadWhereItLies) {
  const std::string kept(char10::inPlaceBytes + 5, 'k');
  const char10 longText(char10::unownedText{kept});
  EXPECT_EQ(longText.value().data(), kept.data());
  EXPECT_EQ(longText, char10(kept));
  std::string shortText = "short";
  const char10 copied(char10::unownedText{shortText});
  shortText[0] = 'S';
  EXPECT_EQ(copied.value(), "short");
  EXPECT_EQ(shortText, "Short");
}
