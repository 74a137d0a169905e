/*
 * Checks how readOptions turns a list of command line arguments into an options value, or into
 * nothing for a usage error. Each case pairs the arguments with the result wanted, built by make
 * and, where a picture or a notation is asked for, passed on through withPicture or inNotation.
 * The test then compares the two results field by field.
 */
#include "explain/options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "explain/recorder.h"

namespace {

struct optionsCase {
  std::vector<std::string> args;
  // Empty when the command line is a usage error.
  std::optional<options> read;
};

// Leaves svg, unicode and latex as a fresh options has them, so a case that doesn't name them also
// checks that reading left them alone.
options make(const std::string& input, bool ascii, std::optional<std::size_t> rows,
             const std::string& html, bool help = false, bool json = false) {
  options o;
  o.json = json;
  o.input = input;
  o.ascii = ascii;
  o.rows = rows;
  o.html = html;
  o.help = help;
  return o;
}

// `o` with the picture `svg`.
options withPicture(options o, const std::string& svg) {
  o.svg = svg;
  return o;
}

// `o` written in notation: Unicode, or LaTeX when `latex`.
options inNotation(options o, bool latex) {
  // Sets both flags from one value, so exactly one of them holds; asking for both at once is a
  // usage error.
  o.unicode = !latex;
  o.latex = latex;
  return o;
}

class ReadOptions : public testing::TestWithParam<optionsCase> {};

TEST_P(ReadOptions, ReadsTheCommandLine) {
  const optionsCase& c = GetParam();
  const std::optional<options> o = readOptions(c.args);
  // Must be an ASSERT: the comparisons below dereference both optionals, so a mismatch has to end
  // the test here.
  ASSERT_EQ(o.has_value(), c.read.has_value());
  if (!o) return;
  EXPECT_EQ(o->input, c.read->input);
  EXPECT_EQ(o->ascii, c.read->ascii);
  // Compares optionals, so leaving out --rows (no value) and giving --rows 0 (the value 0) count
  // as different results.
  EXPECT_EQ(o->rows, c.read->rows);
  EXPECT_EQ(o->html, c.read->html);
  EXPECT_EQ(o->help, c.read->help);
  EXPECT_EQ(o->json, c.read->json);
  EXPECT_EQ(o->svg, c.read->svg);
  EXPECT_EQ(o->unicode, c.read->unicode);
  EXPECT_EQ(o->latex, c.read->latex);
}

// A repeated option takes its last value: --rows 3 --rows 7 gives 7. After "--" an argument is the
// input even if it looks like an option, and --help excuses a wrong number of inputs. A row count
// is plain digits or "all"; a sign, trailing letters, an empty text or a number too large is an
// error. The notations exclude each other as well as --json, --html and --svg.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ReadOptions,
    testing::Values(
        optionsCase{{"in.txt"}, make("in.txt", false, std::nullopt, "")},
        optionsCase{{"--ascii", "--rows", "5", "--html", "p.html", "in.txt"},
                    make("in.txt", true, 5, "p.html")},
        optionsCase{{"--json", "in.txt"}, make("in.txt", false, std::nullopt, "", false, true)},
        optionsCase{{"in.txt", "--rows", "all"}, make("in.txt", false, recorder::allRows, "")},
        optionsCase{{"--rows", "0", "in.txt"}, make("in.txt", false, 0, "")},
        optionsCase{{"--rows", "3", "--rows", "7", "in.txt"}, make("in.txt", false, 7, "")},
        optionsCase{{"--", "--ascii"}, make("--ascii", false, std::nullopt, "")},
        optionsCase{{"-"}, make("-", false, std::nullopt, "")},
        optionsCase{{"--help"}, make("", false, std::nullopt, "", true)},
        optionsCase{{"--help", "a", "b"}, make("", false, std::nullopt, "", true)},
        optionsCase{{}, std::nullopt}, optionsCase{{"a", "b"}, std::nullopt},
        optionsCase{{"--ascii"}, std::nullopt}, optionsCase{{"-x", "in.txt"}, std::nullopt},
        optionsCase{{"--rows=3", "in.txt"}, make("in.txt", false, 3, "")},
        optionsCase{{"--ascii=yes", "in.txt"}, std::nullopt},
        optionsCase{{"in.txt", "--rows"}, std::nullopt},
        optionsCase{{"--rows", "-1", "in.txt"}, std::nullopt},
        optionsCase{{"--rows", "+1", "in.txt"}, std::nullopt},
        optionsCase{{"--rows", "3x", "in.txt"}, std::nullopt},
        optionsCase{{"--rows", "", "in.txt"}, std::nullopt},
        optionsCase{{"--rows", "99999999999999999999999", "in.txt"}, std::nullopt},
        optionsCase{{"--html", "", "in.txt"}, std::nullopt},
        optionsCase{{"in.txt", "--html"}, std::nullopt},
        optionsCase{{"--svg", "t.svg", "--html", "p.html", "in.txt"},
                    withPicture(make("in.txt", false, std::nullopt, "p.html"), "t.svg")},
        optionsCase{{"--svg", "", "in.txt"}, std::nullopt},
        optionsCase{{"--latex", "--rows", "2", "in.txt"},
                    inNotation(make("in.txt", false, 2, ""), true)},
        optionsCase{{"--unicode", "in.txt"},
                    inNotation(make("in.txt", false, std::nullopt, ""), false)},
        optionsCase{{"--unicode", "--latex", "in.txt"}, std::nullopt},
        optionsCase{{"--latex", "--json", "in.txt"}, std::nullopt},
        optionsCase{{"--unicode", "--html", "p.html", "in.txt"}, std::nullopt},
        optionsCase{{"--latex", "--svg", "t.svg", "in.txt"}, std::nullopt}));

}  // namespace
