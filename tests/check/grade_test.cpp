// relalg-check --grade over the class in tests/check/grade: a folder of
// submissions that covers every verdict, graded on a visible and a hidden
// table file, in every format.
#include "check/grade.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "check/grade_options.h"
#include "relalg/words.h"
#include "tests/check/checking.h"
#include "tests/check/grading.h"
#include "tests/check/json_reader.h"
#include "tests/check/platform_shapes.h"
#include "tests/driver/stack.h"
#include "tests/files.h"
#include "tests/whole_run.h"

namespace fs = std::filesystem;

namespace {

const fs::path classDir = fs::path(RELALG_SOURCE_DIR) / "tests/check/grade";

using run = gradingRun;

run grading(const std::vector<std::string>& args, const fs::path& dir = classDir) {
  return gradingIn(args, dir);
}

std::vector<std::string> submissions() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(classDir / "subs"))
    files.emplace_back("subs/" + entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

// The class's own command line: the visible and the hidden tables, two
// accepted queries and minus forbidden, then `more` and the submissions.
std::vector<std::string> classArgs(const std::vector<std::string>& more,
                                   const std::vector<std::string>& files = submissions()) {
  std::vector<std::string> args = {"--grade", "--tables", "tables.txt", "--hidden", "hidden.txt",
                                   "--also",  "also.txt", "--forbid",   "minus"};
  args.insert(args.end(), more.begin(), more.end());
  args.emplace_back("reference.txt");
  args.insert(args.end(), files.begin(), files.end());
  return args;
}

// Writes `text` to the file `name` in `dir`.
void write(const scratchFolder& dir, const std::string& name, const std::string& text) {
  std::ofstream(dir.path() / name, std::ios::binary) << text;
}

// The names of the files in `dir`.
std::set<std::string> filesIn(const scratchFolder& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    names.insert(entry.path().filename().string());
  return names;
}

jsonValue parsed(const std::string& text) {
  const std::optional<jsonValue> v = jsonReader::read(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v.value_or(jsonValue{});
}

// Every submission's verdict and score of 2 (one point per table file), and
// a word its reason must hold.
struct expectedGrade {
  const char* file;
  const char* verdict;
  const char* score;
  const char* reason;
};

const expectedGrade expectedGrades[] = {
    {"subs/correct-as-the-other-accepted.txt", "correct", "2", "accepted rows"},
    {"subs/correct-as-the-reference.txt", "correct", "2", "accepted rows"},
    {"subs/correct-conditions-swapped.txt", "correct", "2", "accepted rows"},
    {"subs/failed-char-against-int.txt", "failed", "0",
     "an int value was compared with a char value"},
    {"subs/failed-unknown-table.txt", "failed", "0", "unknown table: emps"},
    {"subs/not-gradable-blank-first-line.txt", "not gradable", "0", "holds no query"},
    {"subs/not-gradable-empty.txt", "not gradable", "0", "the file is empty"},
    {"subs/not-gradable-prose.txt", "not gradable", "0", "is not a query"},
    {"subs/rule-broken-uses-minus.txt", "rule broken", "0", "uses minus"},
    {"subs/wrong-columns.txt", "wrong", "0", "other columns"},
    {"subs/wrong-gte-nested-selects.txt", "wrong", "1", "hidden tables 1 (smallest"},
    {"subs/wrong-gte-only-hidden-shows.txt", "wrong", "1", "hidden tables 1 (smallest"},
    {"subs/wrong-no-join-condition-spaced.txt", "wrong", "0", "tables.txt (smallest"},
    {"subs/wrong-no-join-condition-turned.txt", "wrong", "0", "tables.txt"},
    {"subs/wrong-no-join-condition.txt", "wrong", "0", "tables.txt"},
    // Only generated tables tell it apart, which this run does not search.
    {"subs/wrong-only-generated-tables-show.txt", "correct", "2", "accepted rows"},
};

TEST(GradeClass, EverySubmissionGetsItsVerdictScoreAndReason) {
  const run r = grading(classArgs({"--format", "csv"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_EQ(lines.size(), std::size(expectedGrades) + 1) << r.out;
  EXPECT_EQ(lines[0], "file,verdict,score,reason\r");
  for (std::size_t i = 0; i < std::size(expectedGrades); ++i) {
    const expectedGrade& e = expectedGrades[i];
    const std::string& line = lines[i + 1];
    EXPECT_TRUE(line.starts_with(std::string(e.file) + "," + e.verdict + "," + e.score + ","))
        << line;
    EXPECT_NE(line.find(e.reason), std::string::npos) << line;
  }
}

TEST(GradeClass, TextHasALinePerSubmissionAndASummary) {
  const run r = grading(classArgs({}));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_EQ(lines.size(), std::size(expectedGrades) + 1) << r.out;
  EXPECT_EQ(lines[12],
            "subs/wrong-no-join-condition-spaced.txt: wrong 0/2: differs on tables.txt (smallest "
            "counterexample: 2 rows); hidden tables 1 (smallest counterexample: 2 rows)");
  EXPECT_EQ(lines.back(),
            "16 submissions: 4 correct, 6 wrong, 2 failed, 3 not gradable, 1 rule broken; mean "
            "score 0.625 of 2");
}

TEST(GradeClass, ScoresArePointsPerTableFileAsAGradeBookKeepsThem) {
  const run r = grading(classArgs({"--points", "0.1"}, {"subs/correct-as-the-reference.txt",
                                                        "subs/wrong-gte-only-hidden-shows.txt"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_EQ(lines.size(), 3U) << r.out;
  EXPECT_TRUE(lines[0].starts_with("subs/correct-as-the-reference.txt: correct 0.2/0.2: "));
  EXPECT_TRUE(lines[1].starts_with("subs/wrong-gte-only-hidden-shows.txt: wrong 0.1/0.2: "));
  EXPECT_TRUE(lines[2].ends_with("; mean score 0.15 of 0.2")) << lines[2];
}

TEST(GradeClass, JsonHoldsEverythingInItsVersionedShape) {
  const run r = grading(classArgs({"--format", "json"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const jsonValue v = parsed(r.out);
  EXPECT_EQ(v["format"].text, "relalg-check grades");
  EXPECT_EQ(v["version"].number, 1);
  EXPECT_EQ(v["max_score"].number, 2);
  EXPECT_EQ(v["summary"]["not gradable"].number, 3);
  ASSERT_EQ(v["submissions"].items.size(), std::size(expectedGrades));
  for (std::size_t i = 0; i < std::size(expectedGrades); ++i) {
    const jsonValue& s = v["submissions"].items[i];
    EXPECT_EQ(s["file"].text, expectedGrades[i].file);
    EXPECT_EQ(s["verdict"].text, expectedGrades[i].verdict);
    EXPECT_EQ(s["score"].number, std::stod(expectedGrades[i].score));
    EXPECT_TRUE(isA(s, "query", jsonValue::kind::string));
    const bool evaluated =
        s["verdict"].text != "not gradable" && s["verdict"].text != "rule broken";
    EXPECT_EQ(s["group"].what, evaluated ? jsonValue::kind::number : jsonValue::kind::null);
    EXPECT_EQ(s["tables"].items.size(), evaluated ? 2U : 0U) << s["file"].text;
  }
  // The visible counterexample of a query without its join condition:
  // its rows as a relalg input, the query on line 1.
  const jsonValue& noJoin = v["submissions"].items[14]["tables"].items[0];
  EXPECT_EQ(noJoin["result"].text, "differs");
  EXPECT_EQ(noJoin["only_yours"].number, 8);
  EXPECT_EQ(noJoin["only_reference"].number, 0);
  EXPECT_EQ(noJoin["counterexample"]["rows"].number, 2);
  EXPECT_TRUE(noJoin["counterexample"]["smallest"].truth);
  EXPECT_EQ(
      noJoin["counterexample"]["yours"].text,
      "yours gives on it:\nemp*dept(name char(20), title char(20))\n'Ann Smith','Research'\n");
  EXPECT_EQ(noJoin["counterexample"]["reference"].text,
            "the reference gives on it:\nemp*dept(name char(20), title char(20))\n");
  EXPECT_TRUE(noJoin["counterexample"]["input"].text.starts_with(
      "project(select(product(emp,dept),GT(salary,3000)),name,title)\n\n"));
}

// A group in the json: its verdict and its files.
std::vector<std::pair<std::string, std::vector<std::string>>> groupsOf(const jsonValue& v) {
  std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  for (const jsonValue& g : v["groups"].items) {
    std::vector<std::string> files;
    for (const jsonValue& f : g["files"].items) files.push_back(f.text);
    EXPECT_EQ(g["count"].number, static_cast<double>(files.size()));
    groups.emplace_back(g["verdict"].text, files);
  }
  return groups;
}

TEST(GradeClass, GroupsAreTheSubmissionsThatComputeTheSame) {
  const jsonValue v = parsed(grading(classArgs({"--format", "json"})).out);
  using group = std::pair<std::string, std::vector<std::string>>;
  const std::vector<group> expected = {
      {"correct", {"subs/correct-as-the-other-accepted.txt"}},
      {"correct",
       {"subs/correct-as-the-reference.txt", "subs/correct-conditions-swapped.txt",
        "subs/wrong-only-generated-tables-show.txt"}},
      {"failed", {"subs/failed-char-against-int.txt"}},
      {"failed", {"subs/failed-unknown-table.txt"}},
      {"wrong", {"subs/wrong-columns.txt"}},
      {"wrong", {"subs/wrong-gte-nested-selects.txt", "subs/wrong-gte-only-hidden-shows.txt"}},
      {"wrong",
       {"subs/wrong-no-join-condition-spaced.txt", "subs/wrong-no-join-condition-turned.txt",
        "subs/wrong-no-join-condition.txt"}},
  };
  EXPECT_EQ(groupsOf(v), expected);
}

TEST(GradeClass, ReportShowsTheLargestWrongGroupFirstWithItsCounterexample) {
  // A budget that a loaded machine does not run out of: the group is named
  // by its best repair, which the search proves within it.
  const run r = grading(classArgs({"--format", "report", "--budget", "30"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_GT(lines.size(), 5U);
  EXPECT_EQ(lines[0],
            "Class report: 16 submissions in 7 groups by what they compute on every "
            "table file.");
  // Named by its mistake, the repair that the teacher's report always
  // looks for; shown by its shortest member, which the spaced one is not.
  EXPECT_EQ(lines[2],
            "Group 1: 3 submissions compute a wrong result: add the condition EQ(dept,no)");
  EXPECT_EQ(lines[3], "  for example subs/wrong-no-join-condition-turned.txt, the shortest:");
  EXPECT_EQ(lines[4], "    project(select(product(emp,dept),LT(3000,salary)),name,title)");
  EXPECT_NE(r.out.find("    emp(id int, name char(20), dept int, salary int)\n"
                       "    1,'Ann Smith',10,4200\n"),
            std::string::npos);
  EXPECT_NE(r.out.find("Group 2: 2 submissions compute a wrong result"), std::string::npos);
  EXPECT_NE(r.out.find("Group 4: 3 submissions give the accepted rows"), std::string::npos);
  EXPECT_NE(r.out.find("Not evaluated:\n  subs/not-gradable-blank-first-line.txt"),
            std::string::npos);
}

TEST(GradePlatforms, EverySubmissionGivesBothPlatformsResultsOfTheirShape) {
  for (const expectedGrade& e : expectedGrades) {
    const run gs = grading(classArgs({"--format", "gradescope"}, {e.file}));
    ASSERT_EQ(gs.status, 0) << gs.err;
    const jsonValue g = parsed(gs.out);
    expectGradescopeShape(g, e.file);
    EXPECT_EQ(g["score"].number, std::stod(e.score)) << e.file;

    const run pl = grading(classArgs({"--format", "prairielearn"}, {e.file}));
    ASSERT_EQ(pl.status, 0) << pl.err;
    const jsonValue p = parsed(pl.out);
    expectPrairieLearnShape(p, e.file);
    // Only what could not be graded costs the student no attempt.
    EXPECT_EQ(p["gradable"].truth, std::string(e.verdict) != "not gradable") << e.file;
    EXPECT_EQ(p["score"].number, std::stod(e.score) / 2) << e.file;

    const run cr = grading(classArgs({"--format", "coderunner"}, {e.file}));
    ASSERT_EQ(cr.status, 0) << cr.err;
    const jsonValue c = parsed(cr.out);
    expectCodeRunnerShape(c, e.file);
    EXPECT_EQ(c["fraction"].number, std::stod(e.score) / 2) << e.file;
    const bool evaluated = g["tests"].items.size() == 2;
    EXPECT_EQ(c["testresults"].items.size(), evaluated ? 3U : 1U) << e.file;

    const run dd = grading(classArgs({"--format", "dodona"}, {e.file}));
    ASSERT_EQ(dd.status, 0) << dd.err;
    std::vector<std::string> statuses;
    expectDodonaShape(dd.out, e.file, statuses);
    const std::string verdict = e.verdict;
    // A test per table file; one that says why when none was evaluated.
    ASSERT_EQ(statuses.size(), evaluated ? 2U : 1U) << dd.out;
    for (std::size_t t = 0; t < statuses.size(); ++t) {
      const std::string want = verdict == "not gradable"                 ? "compilation error"
                               : verdict == "failed"                     ? "runtime error"
                               : !evaluated                              ? "wrong"
                               : g["tests"].items[t]["score"].number > 0 ? "correct"
                                                                         : "wrong";
      EXPECT_EQ(statuses[t], want) << e.file << " test " << t;
    }
  }
}

TEST(GradePlatforms, DodonaShowsRelalgsMessagesAtTheirPlaceInTheCode) {
  const run r = grading(classArgs({"--format", "dodona"}, {"subs/failed-char-against-int.txt"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const jsonValue first = parsed(linesOf(r.out).at(1));
  EXPECT_EQ(first["command"].text, "annotate-code");
  EXPECT_EQ(first["row"].number, 0);
  // EQ(dept,title) starts at column 38, Dodona counts from 0.
  EXPECT_EQ(first["column"].number, 37);
  EXPECT_EQ(first["type"].text, "error");
  EXPECT_EQ(first["text"].text, "an int value was compared with a char value in EQ(dept,title)");
}

TEST(GradePlatforms, ResultsGoToTheNamedFileAndNowhereElse) {
  const scratchFolder dir("results");
  for (const char* name : {"tables.txt", "hidden.txt", "reference.txt", "also.txt"})
    fs::copy_file(classDir / name, dir.path() / name);
  fs::copy(classDir / "subs", dir.path() / "subs");
  const std::set<std::string> before = filesIn(dir);
  const run r =
      grading(classArgs({"--format", "gradescope", "--results", "results.json", "--search"},
                        {"subs/wrong-no-join-condition.txt"}),
              dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  std::set<std::string> after = before;
  after.insert("results.json");
  EXPECT_EQ(filesIn(dir), after);
  expectGradescopeShape(parsed(readOr(dir.path() / "results.json", "")), "results.json");
}

// Words that only the hidden tables hold.
const std::vector<std::string> hiddenWords = {"Secret", "Legal", "Empty", "3200", "2999"};

TEST(GradeHidden, NoFormatAStudentReadsEverShowsAHiddenRow) {
  std::vector<std::string> outputs;
  for (const char* format : {"text", "csv"}) {
    outputs.push_back(grading(classArgs({"--format", format, "--search", "--budget", "0.05"})).out);
    // With no visible file the search draws its values from hidden rows.
    outputs.push_back(
        grading({"--grade", "--hidden", "hidden.txt", "--search", "--budget", "0.05", "--format",
                 format, "reference.txt", "subs/wrong-only-generated-tables-show.txt",
                 "subs/wrong-gte-only-hidden-shows.txt"})
            .out);
  }
  for (const expectedGrade& e : expectedGrades) {
    for (const char* format : {"gradescope", "prairielearn", "coderunner"})
      outputs.push_back(grading(classArgs({"--format", format, "--search", "--budget", "0.05",
                                           "--hints", "repair"},
                                          {e.file}))
                            .out);
    outputs.push_back(studentsPartOfDodona(
        grading(classArgs({"--format", "dodona", "--search", "--budget", "0.05"}, {e.file})).out));
  }
  for (const std::string& out : outputs)
    for (const std::string& word : hiddenWords)
      EXPECT_EQ(out.find(word), std::string::npos) << word << " in:\n" << out;
  // The hidden difference is still told, with its size.
  EXPECT_NE(outputs[0].find("hidden tables 1 (smallest counterexample: 2 rows)"),
            std::string::npos);
}

TEST(GradeHidden, TheTeachersFormatsShowAHiddenCounterexampleWithItsRowsFaultAndRepair) {
  const std::vector<std::string> only = {"subs/wrong-gte-only-hidden-shows.txt"};
  const std::string report = grading(classArgs({"--format", "report"}, only)).out;
  EXPECT_NE(report.find("    Smallest counterexample: 2 rows of the hidden tables; no set of "
                        "fewer rows differs:\n"),
            std::string::npos)
      << report;
  EXPECT_NE(report.find("    11,'Hal Secret',10,3000\n"), std::string::npos) << report;
  EXPECT_NE(report.find("fault: this select gives the row 11,'Hal Secret'"), std::string::npos);
  EXPECT_NE(report.find("hint: change GTE to GT at 1:50: "), std::string::npos);
  const jsonValue v = parsed(grading(classArgs({"--format", "json"}, only)).out);
  const jsonValue& hidden = v["submissions"].items[0]["tables"].items[1];
  EXPECT_TRUE(hidden["hidden"].truth);
  EXPECT_NE(hidden["counterexample"]["input"].text.find("'Hal Secret'"), std::string::npos);
  EXPECT_EQ(v["groups"].items[0]["mistake"].text, "change GTE to GT");
  // Dodona keeps the hidden rows to the staff's messages.
  const std::string dodona = grading(classArgs({"--format", "dodona"}, only)).out;
  bool staffSees = false;
  for (const std::string& line : linesOf(dodona)) {
    const jsonValue m = parsed(line);
    if (m.has("message") && m["message"]["permission"].text == "staff")
      staffSees =
          staffSees || m["message"]["description"].text.find("'Hal Secret'") != std::string::npos;
  }
  EXPECT_TRUE(staffSees) << dodona;
}

TEST(GradeSearch, TheReportSaysWhichOfAGroupThatPassesTheSearchSetsApart) {
  const run r = grading(classArgs(
      {"--format", "report", "--search"},
      {"subs/correct-as-the-reference.txt", "subs/wrong-only-generated-tables-show.txt"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Group 1: 2 submissions give the accepted rows\n"), std::string::npos);
  EXPECT_NE(r.out.find("\n  of which 1 differ on a generated database, and are wrong\n"),
            std::string::npos)
      << r.out;
}

TEST(GradeSearch, FindsWhatOnlyGeneratedTablesShowAndCountsItAsATest) {
  const run r = grading(classArgs(
      {"--format", "json", "--search"},
      {"subs/wrong-only-generated-tables-show.txt", "subs/correct-conditions-swapped.txt"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const jsonValue v = parsed(r.out);
  EXPECT_EQ(v["max_score"].number, 3);
  const jsonValue& wrong = v["submissions"].items[0];
  EXPECT_EQ(wrong["verdict"].text, "wrong");
  EXPECT_EQ(wrong["score"].number, 2);
  const jsonValue& generated = wrong["tables"].items[2];
  EXPECT_EQ(generated["name"].text, "generated tables");
  EXPECT_TRUE(generated["counterexample"]["generated"].truth);
  EXPECT_NE(generated["counterexample"]["input"].text.find("emp(id int"), std::string::npos);
  const jsonValue& right = v["submissions"].items[1];
  EXPECT_EQ(right["verdict"].text, "correct");
  EXPECT_EQ(right["score"].number, 3);
  EXPECT_EQ(right["tables"].items[2]["detail"].text.find("no difference on "), 0U);
}

// One table t of `rows` rows of two int columns.
std::string bigTables(std::size_t rows) {
  std::string text = "tables\n\nt(a int, b int)\n";
  for (std::size_t i = 0; i < rows; ++i)
    text += std::to_string(i) + "," + std::to_string(i * 7 % rows) + "\n";
  return text + "\n";
}

TEST(GradeLimits, ASubmissionPastALimitIsMarkedAndTheRestAreGraded) {
  const scratchFolder dir("limits");
  write(dir, "tables.txt", bigTables(1000));
  write(dir, "reference.txt", "select(t,GT(a,10))\n");
  // A billion rows to test, none of them kept, then a billion to build,
  // then too long a line and too deep a nesting, each before a submission
  // that is fine.
  write(dir, "slow.txt",
        "select(product(product(t,rename(t,u(c,d))),rename(t,v(e,f))),AND(LT(a,c),LT(c,a)))\n");
  write(dir, "huge.txt", "product(t,product(t,t))\n");
  write(dir, "long.txt", "select(t,EQ(a," + std::string(200000, '1') + "))\n");
  write(dir, "deep.txt",
        "select(t," + repeat("NOT(", 15000) + "EQ(a,a)" + std::string(15000, ')') + ")\n");
  write(dir, "fine.txt", "select(t, GT(a,10))\n");
  const auto start = std::chrono::steady_clock::now();
  const run r = grading({"--grade", "--tables", "tables.txt", "--limit", "0.05", "reference.txt",
                         "slow.txt", "fine.txt", "huge.txt", "long.txt", "deep.txt", "fine.txt"},
                        dir.path());
  const double took =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_EQ(lines.size(), 7U) << r.out;
  EXPECT_EQ(lines[0], "slow.txt: failed 0/1: stopped at the time limit on tables.txt");
  EXPECT_EQ(lines[1], "fine.txt: correct 1/1: gives the accepted rows on every table file");
  EXPECT_EQ(lines[2], "huge.txt: failed 0/1: stopped at the memory limit on tables.txt");
  EXPECT_EQ(lines[3], "long.txt: failed 0/1: the query line is longer than 100000 bytes");
  EXPECT_EQ(lines[4], "deep.txt: failed 0/1: tables.txt: the query is nested too deeply");
  EXPECT_EQ(lines[5], lines[1]);
  // The products of a million rows that the time limit cannot cut short
  // are the longest steps, a second or so even unoptimised; no step of a
  // billion rows, which would take minutes or all the memory, is begun.
  EXPECT_LT(took, 30.0);
  // The report names a group that stops by the limit it reaches.
  const run report = grading(
      {"--grade", "--tables", "tables.txt", "--format", "report", "reference.txt", "huge.txt"},
      dir.path());
  EXPECT_NE(
      report.out.find("Group 1: 1 submission fails the same way: stopped at the memory limit\n"),
      std::string::npos)
      << report.out;
}

// A file that stops a submission costs it that file alone: the files
// before and after it are tried with time and memory of their own, in
// either order, and the reason names the limit and the file.
TEST(GradeLimits, EveryTableFileGetsItsOwnAllowanceWhateverTheirOrder) {
  const scratchFolder dir("allowance");
  write(dir, "big.txt", bigTables(400));
  write(dir, "small.txt", bigTables(1));
  write(dir, "reference.txt", "project(t,a)\n");
  // A product under a project or a select is never made; under a union it
  // is: 64,000,000 rows on big.txt.
  write(dir, "cube.txt", "project(union(product(product(t,t),t),product(product(t,t),t)),a)\n");
  const std::vector<std::pair<std::string, std::string>> orders = {{"big.txt", "small.txt"},
                                                                   {"small.txt", "big.txt"}};
  for (const auto& [first, second] : orders) {
    const run r =
        grading({"--grade", "--tables", first, "--tables", second, "reference.txt", "cube.txt"},
                dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(linesOf(r.out).at(0), "cube.txt: failed 1/2: stopped at the memory limit on big.txt")
        << first << " first";
  }
}

// Limits beyond what the clock counts mean no limit, not an overflow that
// stops every submission at once or searches nothing.
TEST(GradeLimits, LimitsBeyondTheClockAreNoLimit) {
  const scratchFolder dir("no-limit");
  write(dir, "tables.txt", "tables\n\nt(a int)\n1\n");
  write(dir, "reference.txt", "select(t,GT(a,5))\n");
  write(dir, "same.txt", "select(t,GTE(a,6))\n");
  write(dir, "off.txt", "select(t,GT(a,6))\n");
  const run r = grading({"--grade", "--search", "--limit", "1e10", "--budget", "1e10", "--tables",
                         "tables.txt", "reference.txt", "same.txt", "off.txt"},
                        dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = linesOf(r.out);
  EXPECT_EQ(lines.at(0), "same.txt: correct 2/2: gives the accepted rows on every table file");
  EXPECT_EQ(lines.at(1), "off.txt: wrong 1/2: differs on a generated database (1 row)");
}

TEST(GradeLimits, ASearchPastItsTimeGivesTheDifferenceWithoutACounterexample) {
  const run r = grading(
      classArgs({"--format", "json", "--budget", "0"}, {"subs/wrong-no-join-condition.txt"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const jsonValue v = parsed(r.out);
  const jsonValue& s = v["submissions"].items[0];
  EXPECT_EQ(s["verdict"].text, "wrong");
  EXPECT_EQ(s["reason"].text,
            "differs on tables.txt (no counterexample in time); hidden tables 1 (no "
            "counterexample in time)");
  const jsonValue& visible = s["tables"].items[0];
  EXPECT_EQ(visible["only_yours"].number, 8);
  EXPECT_FALSE(visible.has("counterexample"));
  EXPECT_EQ(visible["detail"].text, "no counterexample was found within the search's time");
}

TEST(GradeMessages, APartOfTheLineNeverReadIsWarnedOfInTheFeedback) {
  const scratchFolder dir("warnings");
  write(dir, "tables.txt", bigTables(3));
  write(dir, "reference.txt", "select(t,GT(a,1))\n");
  write(dir, "extra.txt", "select(t,GT(a,1),junk)\n");
  const std::vector<std::string> args = {"--grade",       "--tables",  "tables.txt",
                                         "reference.txt", "extra.txt", "reference.txt"};
  std::vector<std::string> json = args;
  json.insert(json.begin() + 1, {"--format", "json"});
  const jsonValue v = parsed(grading(json, dir.path()).out);
  const std::string warning =
      "relalg: extra.txt:1:18: warning: select takes a source and a condition, so junk is not "
      "read\n";
  EXPECT_EQ(v["submissions"].items[0]["verdict"].text, "correct");
  EXPECT_EQ(v["submissions"].items[0]["warnings"].text.find(warning), 0U);
  EXPECT_EQ(v["submissions"].items[1]["warnings"].text, "");
  const run gradescope = grading(
      {"--grade", "--tables", "tables.txt", "--format", "gradescope", "reference.txt", "extra.txt"},
      dir.path());
  EXPECT_NE(parsed(gradescope.out)["output"].text.find(warning), std::string::npos);
}

// Failures group by the error's kind and item, not by the place the
// message points at: two queries that miss the same column at other
// columns of their lines fail the same way.
TEST(GradeGroups, FailuresOfOneKindAndItemAtOtherPlacesShareAGroup) {
  const scratchFolder dir("failures");
  write(dir, "tables.txt", bigTables(3));
  write(dir, "reference.txt", "t\n");
  write(dir, "a.txt", "project(t,c)\n");
  write(dir, "b.txt", "project(select(t,GT(a,1)),  c)\n");
  write(dir, "c.txt", "project(t,d)\n");
  const jsonValue v = parsed(grading({"--grade", "--tables", "tables.txt", "--format", "json",
                                      "reference.txt", "a.txt", "b.txt", "c.txt"},
                                     dir.path())
                                 .out);
  using group = std::pair<std::string, std::vector<std::string>>;
  EXPECT_EQ(groupsOf(v),
            (std::vector<group>{{"failed", {"a.txt", "b.txt"}}, {"failed", {"c.txt"}}}));
}

// Feedback names the step that goes wrong by default, adds a checked
// repair only when asked, and tells nothing of a hidden file's rows.
TEST(GradeHints, TheFaultByDefaultTheRepairWhenAskedNothingOfHiddenRows) {
  const auto feedback = [](const std::string& hints) {
    // A budget that a loaded machine does not run out of: the repair is
    // found long before it ends.
    std::vector<std::string> args = {"--grade",    "--tables",   "tables.txt",
                                     "--hidden",   "hidden.txt", "--format",
                                     "gradescope", "--budget",   "30"};
    if (!hints.empty()) args.insert(args.end(), {"--hints", hints});
    args.insert(args.end(), {"reference.txt", "subs/wrong-no-join-condition.txt"});
    const run r = grading(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return parsed(r.out)["output"].text;
  };
  const std::string fault =
      "relalg: subs/wrong-no-join-condition.txt:1:9: fault: this select gives";
  const std::string plain = feedback("");
  EXPECT_EQ(plain.find(fault), plain.rfind(fault)) << "once: the hidden file's is not shown";
  EXPECT_NE(plain.find(fault), std::string::npos) << plain;
  EXPECT_EQ(plain.find("hint: "), std::string::npos) << plain;
  EXPECT_EQ(feedback("none").find("fault:"), std::string::npos);
  const std::string repaired = feedback("repair");
  EXPECT_NE(repaired.find("agrees with the reference (proved)"), std::string::npos) << repaired;
  // The class report names a wrong group's mistake by its repair.
  std::vector<std::string> args = {"--grade", "--tables",     "tables.txt", "--format",
                                   "report",  "--hints",      "repair",     "--budget",
                                   "30",      "reference.txt"};
  for (const std::string& f : submissions()) args.push_back(f);
  const std::string report = grading(args).out;
  EXPECT_NE(report.find(" compute a wrong result: add the condition EQ(dept,no)\n"),
            std::string::npos)
      << report;
}

// Every word of the query language can be forbidden and required, and a
// submission is held to it: the rule reads the words from the one table.
TEST(GradeRules, EveryWordCanBeForbiddenAndRequired) {
  const scratchFolder dir("rules");
  write(dir, "tables.txt", bigTables(3));
  write(dir, "reference.txt", "t\n");
  // Queries of t(a int, b int) that use every word between them.
  const std::vector<std::string> uses = {
      "project(select(t,AND(EQ(a,1),NOT(OR(NEQ(a,b),LT(a,2))))),a,b)",
      "union(minus(t,select(t,AND(LTE(a,b),GT(b,1)))),select(t,GTE(a,0)))",
      "project(select(product(t,rename(t,u(c,d))),EQ(a,c)),a,b)",
  };
  for (const wordEntry& e : allWords()) {
    const std::string word(e.text);
    SCOPED_TRACE(word);
    const auto with = std::find_if(uses.begin(), uses.end(), [&](const std::string& q) {
      return q.find(word + "(") != std::string::npos;
    });
    ASSERT_NE(with, uses.end());
    write(dir, "sub.txt", *with + "\n");
    write(dir, "plain.txt", "t\n");
    const run forbidden = grading({"--grade", "--tables", "tables.txt", "--format", "json",
                                   "--forbid", word, "reference.txt", "sub.txt"},
                                  dir.path());
    ASSERT_EQ(forbidden.status, 0) << forbidden.err;
    const jsonValue f = parsed(forbidden.out);
    EXPECT_EQ(f["submissions"].items.at(0)["verdict"].text, "rule broken");
    EXPECT_EQ(f["submissions"].items.at(0)["reason"].text,
              "uses " + word + ", which is not allowed");
    const run required = grading({"--grade", "--tables", "tables.txt", "--format", "json",
                                  "--require", word, "reference.txt", "plain.txt"},
                                 dir.path());
    ASSERT_EQ(required.status, 0) << required.err;
    EXPECT_EQ(parsed(required.out)["submissions"].items.at(0)["reason"].text,
              "does not use " + word + ", which is required");
  }
}

// Every kind of relalg's warnings, hints and notes included, as relalg
// writes them on the first table file.
TEST(GradeMessages, ASlipRelalgWarnsOfIsInTheFeedbackAsRelalgWritesIt) {
  const scratchFolder dir("slips");
  write(dir, "tables.txt", bigTables(3));
  write(dir, "reference.txt", "select(t,GT(a,1))\n");
  write(dir, "slip.txt", "select(t,AND(GT(a,1),EQ(a,a)))\n");
  const jsonValue v = parsed(grading({"--grade", "--tables", "tables.txt", "--format", "json",
                                      "reference.txt", "slip.txt"},
                                     dir.path())
                                 .out);
  const std::string tables = bigTables(3);
  const std::string input = "select(t,AND(GT(a,1),EQ(a,a)))" + tables.substr(tables.find('\n'));
  EXPECT_EQ(v["submissions"].items[0]["verdict"].text, "correct");
  EXPECT_EQ(v["submissions"].items[0]["warnings"].text, relalgWarnings(input, "slip.txt"));
  EXPECT_NE(v["submissions"].items[0]["warnings"].text.find("compares column a with itself"),
            std::string::npos);
}

TEST(GradeMessages, TheSameTreeWithOtherBlanksIsToldAtItsOwnColumn) {
  const scratchFolder dir("columns");
  write(dir, "tables.txt", bigTables(3));
  write(dir, "reference.txt", "t\n");
  write(dir, "a.txt", "project(t,c)\n");
  write(dir, "b.txt", "project(t,   c)\n");
  const run r = grading(
      {"--grade", "--tables", "tables.txt", "--format", "json", "reference.txt", "a.txt", "b.txt"},
      dir.path());
  const jsonValue v = parsed(r.out);
  EXPECT_EQ(v["submissions"].items[0]["tables"].items[0]["detail"].text.find(
                "relalg: a.txt:1:11: project found no column c"),
            0U);
  EXPECT_EQ(v["submissions"].items[1]["tables"].items[0]["detail"].text.find(
                "relalg: b.txt:1:14: project found no column c"),
            0U);
}

TEST(GradeCommandLine, WhatCannotBeReadIsAUsageErrorOrAFileProblem) {
  struct bad {
    std::vector<std::string> args;
    int status;
    const char* err;
  };
  const std::string usage = "usage: relalg-check --grade";
  const bad cases[] = {
      {{"--grade", "reference.txt", "subs/wrong-columns.txt"}, 1, "usage"},
      {{"--grade", "--tables", "tables.txt", "reference.txt"}, 1, "usage"},
      {{"--grade", "--tables", "tables.txt", "--format", "xml", "reference.txt", "a"}, 1, "usage"},
      {{"--grade", "--tables", "tables.txt", "--forbid", "Minus", "reference.txt", "a"},
       1,
       "usage"},
      {{"--grade", "--tables", "tables.txt", "--limit", "-1", "reference.txt", "a"}, 1, "usage"},
      {{"--grade", "--tables", "tables.txt", "--format", "gradescope", "reference.txt", "a", "b"},
       1,
       "usage"},
      {{"--grade", "--tables", "missing.txt", "reference.txt", "a"}, 1, "cannot open this file"},
      {{"--grade", "--tables", "tables.txt", "missing.txt", "a"},
       1,
       "relalg: missing.txt: cannot open this file"},
      // The reference fails on the tables: its file is named.
      {{"--grade", "--tables", "tables.txt", "subs/failed-unknown-table.txt", "a"},
       2,
       "relalg: subs/failed-unknown-table.txt:1:24: unknown table: emps"},
  };
  for (const bad& c : cases) {
    const run r = grading(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[2];
    EXPECT_EQ(r.err.find(std::string(c.err) == "usage" ? usage : c.err), 0U) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace

namespace {

// The first block fenced by ``` after the heading `heading` of `doc`.
std::string blockAfter(const std::string& doc, const std::string& heading) {
  const std::size_t at = doc.find("\n" + heading + "\n");
  if (at == std::string::npos) return "";
  const std::size_t open = doc.find("```", at);
  const std::size_t start = doc.find('\n', open) + 1;
  const std::size_t close = doc.find("```", start);
  return doc.substr(start, close - start);
}

TEST(GradeDocs, TheGuidesExamplesAreWhatTheProgramWrites) {
  const std::string doc = readOr(fs::path(RELALG_SOURCE_DIR) / "docs/grading.md", "");
  EXPECT_EQ(blockAfter(doc, "### text"), grading(classArgs({})).out);
  EXPECT_EQ(
      blockAfter(doc, "### gradescope"),
      grading(classArgs({"--format", "gradescope"}, {"subs/wrong-gte-only-hidden-shows.txt"})).out);
  EXPECT_EQ(blockAfter(doc, "### prairielearn"),
            grading(classArgs({"--format", "prairielearn"}, {"subs/not-gradable-empty.txt"})).out);
  EXPECT_EQ(blockAfter(doc, "### json"),
            grading(classArgs({"--format", "json"},
                              {"subs/wrong-no-join-condition.txt", "subs/not-gradable-prose.txt"}))
                .out);
  EXPECT_EQ(
      blockAfter(doc, "### coderunner"),
      grading(classArgs({"--format", "coderunner"}, {"subs/wrong-gte-only-hidden-shows.txt"})).out);
  EXPECT_EQ(blockAfter(doc, "### dodona"),
            grading(classArgs({"--format", "dodona"}, {"subs/failed-unknown-table.txt"})).out);
  const std::string set = "relalg-check --grade --set set.json subs/*\n```\n";
  const std::size_t at = doc.find(set);
  ASSERT_NE(at, std::string::npos);
  const std::size_t start = doc.find("```\n", at + set.size()) + 4;
  EXPECT_EQ(doc.substr(start, doc.find("```", start) - start),
            grading({"--grade", "--set", "set.json", "subs/ann", "subs/bob", "subs/cy"},
                    classDir.parent_path() / "set")
                .out);
}

}  // namespace

namespace {

TEST(GradeCommandLine, GradingIsAskedForByTheOptionBeforeAnyDoubleDash) {
  EXPECT_TRUE(asksForGrading({"--grade", "r", "s"}));
  EXPECT_TRUE(asksForGrading({"--tables", "t", "--grade", "r", "s"}));
  EXPECT_FALSE(asksForGrading({"input.txt", "reference.txt"}));
  EXPECT_FALSE(asksForGrading({"--", "--grade", "reference.txt"}));
}

TEST(GradeCommandLine, ASetSaysTheTablesReferencesRulesAndPointsAndTakesFolders) {
  const std::optional<gradeOptions> o =
      readGradeOptions({"--grade", "--set", "s.json", "--partial", "0.25", "a", "b"});
  ASSERT_TRUE(o.has_value());
  EXPECT_EQ(o->set, "s.json");
  EXPECT_EQ(o->partial, 0.25);
  EXPECT_TRUE(o->references.empty());
  EXPECT_EQ(o->submissions, (std::vector<std::string>{"a", "b"}));
  for (const char* given : {"--tables", "--hidden", "--also", "--forbid", "--require", "--points"})
    EXPECT_FALSE(readGradeOptions({"--grade", "--set", "s.json", given, "1", "a"}).has_value())
        << given;
  EXPECT_FALSE(readGradeOptions({"--grade", "--set", "s.json"}).has_value());
  EXPECT_FALSE(
      readGradeOptions({"--grade", "--set", "s.json", "--partial", "1.5", "a"}).has_value());
  // A platform's results for several submissions need a folder to go to.
  EXPECT_FALSE(
      readGradeOptions({"--grade", "--set", "s.json", "--format", "dodona", "a", "b"}).has_value());
  EXPECT_TRUE(readGradeOptions({"--grade", "--set", "s.json", "--format", "dodona", "--results",
                                "out", "a", "b"})
                  .has_value());
}

TEST(GradeCommandLine, OptionsKeepTheirOrderAndFilesAfterDoubleDashAreFiles) {
  const std::optional<gradeOptions> o =
      readGradeOptions({"--grade", "--hidden", "h.txt", "--tables", "t.txt", "--also", "a.txt",
                        "--points=2.5", "--memory", "64", "r.txt", "--", "--search"});
  ASSERT_TRUE(o.has_value());
  ASSERT_EQ(o->tables.size(), 2U);
  EXPECT_EQ(o->tables[0].path, "h.txt");
  EXPECT_TRUE(o->tables[0].hidden);
  EXPECT_FALSE(o->tables[1].hidden);
  EXPECT_EQ(o->references, (std::vector<std::string>{"r.txt", "a.txt"}));
  EXPECT_EQ(o->submissions, std::vector<std::string>{"--search"});
  EXPECT_FALSE(o->search);
  EXPECT_EQ(o->points, 2.5);
  EXPECT_EQ(o->memory, 64U);
}

}  // namespace
