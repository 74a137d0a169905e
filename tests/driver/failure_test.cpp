#include "relalg/failure.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "relalg/core.h"

namespace {

std::string shownAs(const failure& f, bool colour = false) {
  std::ostringstream err;
  relalg::write(err, {relalg::problem::kind::input, "in.txt", f}, colour);
  return err.str();
}

struct excerptCase {
  std::string line;
  std::size_t column, length;
  std::string expected;  // the two lines under the message
};

TEST(Excerpt, TheCaretStaysUnderTheItem) {
  const std::vector<excerptCase> cases = {
      {"select(emps,EQ(id,1))", 8, 4, " 1 | select(emps,EQ(id,1))\n   |        ^~~~\n"},
      // A tab and a carriage return are drawn two columns wide, and the caret
      // line matches them.
      {"a\tb\rc", 5, 1, " 1 | a\\tb\\rc\n   |       ^\n"},
      // Bytes that do not print and invisible characters are spelt out.
      {"\xEF\xBB\xBFx", 1, 4, " 1 | <U+FEFF>x\n   | ^~~~~~~~~\n"},
      {"a\x01"
       "b",
       3, 1, " 1 | a<01>b\n   |      ^\n"},
      // A character of several bytes takes one column.
      {"\xC3\xA9t\xC3\xA9,x", 7, 1, " 1 | \xC3\xA9t\xC3\xA9,x\n   |     ^\n"},
      // An item at the end of the line gets its caret after the last byte.
      {"f(a", 4, 0, " 1 | f(a\n   |    ^\n"},
      // No column: the line alone.
      {"1,2", 0, 0, " 1 | 1,2\n"},
  };
  for (const auto& c : cases) {
    const failure f{1, c.column, "m", excerpt::of(c.line, 1, c.column, c.length)};
    std::string expected = "relalg: in.txt:1";
    if (c.column != 0) {
      expected += ':';
      expected += std::to_string(c.column);
    }
    expected += ": m\n";
    expected += c.expected;
    EXPECT_EQ(shownAs(f), expected) << c.line;
  }
}

TEST(Excerpt, ALongLineIsShownAroundItsItem) {
  const std::string line = std::string(5000, 'a') + "XYZ" + std::string(5000, 'b');
  const excerpt e = excerpt::of(line, 7, 5001, 3);
  EXPECT_EQ(e.start, 5000U - 40);
  EXPECT_TRUE(e.more);
  const std::string text = shownAs(failure{7, 5001, "m", e});
  const std::string drawn =
      " 7 | ..." + std::string(40, 'a') + "XYZ" + std::string(57, 'b') + "...\n";
  const std::string marks = "   |    " + std::string(40, ' ') + "^~~\n";
  EXPECT_EQ(text, "relalg: in.txt:7:5001: m\n" + drawn + marks);
}

TEST(Report, NotesAndHintsFollowTheExcerpt) {
  failure f{4, 1, "unknown column type 'x' in table t (column a)", excerpt::of("1", 4, 1, 1)};
  f.remarks.push_back(
      {remark::kind::note, "its type word is written here", excerpt::of("t(a x)", 3, 5, 1)});
  f.remarks.push_back({remark::kind::hint, "a column's type word is int or char", {}});
  EXPECT_EQ(shownAs(f),
            "relalg: in.txt:4:1: unknown column type 'x' in table t (column a)\n"
            " 4 | 1\n"
            "   | ^\n"
            "note: in.txt:3:5: its type word is written here\n"
            " 3 | t(a x)\n"
            "   |     ^\n"
            "hint: a column's type word is int or char\n");
}

TEST(Report, ColourOnlyWhenAsked) {
  failure f{1, 1, "m", excerpt::of("x", 1, 1, 1)};
  f.remarks.push_back({remark::kind::hint, "h", {}});
  EXPECT_EQ(shownAs(f).find('\033'), std::string::npos);
  const std::string coloured = shownAs(f, true);
  EXPECT_NE(coloured.find("\033[1min.txt:1:1:\033[0m"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\033[1;32m^\033[0m"), std::string::npos) << coloured;
  EXPECT_NE(coloured.find("\033[1;32mhint:\033[0m h"), std::string::npos) << coloured;
}

}  // namespace
