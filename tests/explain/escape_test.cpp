#include "explain/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string replacement = "\xef\xbf\xbd";

struct escapeCase {
  std::string bytes;
  std::string valid;
  std::string html;
  std::string json;
};

class Escape : public testing::TestWithParam<escapeCase> {};

TEST_P(Escape, EveryByteIsSafe) {
  const escapeCase& c = GetParam();
  EXPECT_EQ(validUtf8(c.bytes), c.valid);
  EXPECT_EQ(htmlText(c.bytes), c.html);
  EXPECT_EQ(jsonString(c.bytes), c.json);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Escape,
    testing::Values(
        escapeCase{"", "", "", "\"\""}, escapeCase{"emp", "emp", "emp", "\"emp\""},
        // Markup and quotes.
        escapeCase{"<a href='x'>&\"", "<a href='x'>&\"", "&lt;a href=&#39;x&#39;&gt;&amp;&quot;",
                   "\"\\u003ca href='x'\\u003e\\u0026\\\"\""},
        // Nothing in the data can end the script element or open a comment.
        escapeCase{"</script><!--", "</script><!--", "&lt;/script&gt;&lt;!--",
                   "\"\\u003c/script\\u003e\\u003c!--\""},
        escapeCase{"a\\b", "a\\b", "a\\b", "\"a\\\\b\""},
        // Control characters: tab and line feed stay in text; the others
        // are shown by their pictures.
        escapeCase{std::string("\t\n\r\x01\x7f", 5) + std::string(1, '\0'),
                   std::string("\t\n\r\x01\x7f", 5) + std::string(1, '\0'),
                   "\t\n\xe2\x90\x8d\xe2\x90\x81\xe2\x90\xa1\xe2\x90\x80",
                   "\"\\u0009\\u000a\\u000d\\u0001\\u007f\\u0000\""},
        // Valid UTF-8 of every length stays as it is.
        escapeCase{"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                   "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80",
                   "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
        // A stray continuation byte, a lead byte without its continuation,
        // an overlong form, a surrogate, a code point beyond U+10FFFF and a
        // byte that never begins UTF-8: one replacement per byte.
        escapeCase{"\x80", replacement, replacement, "\"" + replacement + "\""},
        escapeCase{"\xc3z", replacement + "z", replacement + "z", "\"" + replacement + "z\""},
        escapeCase{"\xc0\xaf", replacement + replacement, replacement + replacement,
                   "\"" + replacement + replacement + "\""},
        escapeCase{"\xed\xa0\x80", replacement + replacement + replacement,
                   replacement + replacement + replacement,
                   "\"" + replacement + replacement + replacement + "\""},
        escapeCase{"\xf4\x90\x80\x80", replacement + replacement + replacement + replacement,
                   replacement + replacement + replacement + replacement,
                   "\"" + replacement + replacement + replacement + replacement + "\""},
        escapeCase{"\xff<", replacement + "<", replacement + "&lt;",
                   "\"" + replacement + "\\u003c\""},
        // A cut sequence at the end of the text.
        escapeCase{"ab\xe2\x82", "ab" + replacement + replacement, "ab" + replacement + replacement,
                   "\"ab" + replacement + replacement + "\""},
        // Line and paragraph separators end a line in older JavaScript.
        escapeCase{"\xe2\x80\xa8\xe2\x80\xa9", "\xe2\x80\xa8\xe2\x80\xa9",
                   "\xe2\x80\xa8\xe2\x80\xa9", "\"\\u2028\\u2029\""}));

}  // namespace
