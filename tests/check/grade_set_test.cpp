// relalg-check --grade --set over the exercise set in tests/check/set: two
// tasks, a visible and a hidden table file, three submission folders.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "check/task_set.h"
#include "tests/check/checking.h"
#include "tests/check/grading.h"
#include "tests/check/json_reader.h"
#include "tests/check/platform_shapes.h"
#include "tests/files.h"

namespace fs = std::filesystem;

namespace {

const fs::path setDir = fs::path(RELALG_SOURCE_DIR) / "tests/check/set";
const std::vector<std::string> folders = {"subs/ann", "subs/bob", "subs/cy"};

gradingRun grading(const std::vector<std::string>& more,
                   const std::vector<std::string>& subs = folders) {
  std::vector<std::string> args = {"--grade", "--set", "set.json"};
  args.insert(args.end(), more.begin(), more.end());
  args.insert(args.end(), subs.begin(), subs.end());
  return gradingIn(args, setDir);
}

jsonValue parsed(const std::string& text) {
  const std::optional<jsonValue> v = jsonReader::read(text);
  EXPECT_TRUE(v.has_value()) << text;
  return v.value_or(jsonValue{});
}

// Every test a submission gets, in order: per task, per table file.
const std::vector<std::string> testNames = {
    "task 1 (rich.txt), tables.txt",
    "task 1 (rich.txt), hidden tables 1: salaries at the boundary 3000 and a department without "
    "staff",
    "task 2 (q2.txt), tables.txt",
    "task 2 (q2.txt), hidden tables 1: salaries at the boundary 3000 and a department without "
    "staff"};

// Per folder, the score of each test (task 1 is worth 2 points a test).
const std::vector<std::vector<double>> testScores = {{2, 2, 1, 0}, {0, 0, 0, 0}, {0, 0, 1, 1}};

// Words that only the hidden tables hold.
const std::vector<std::string> hiddenWords = {"Secret", "Legal", "Empty", "3200", "2999"};

TEST(GradeSet, EverySubmissionGetsBothTasksTestsOnEveryPlatform) {
  for (std::size_t n = 0; n < folders.size(); ++n) {
    SCOPED_TRACE(folders[n]);
    const gradingRun gs = grading({"--format", "gradescope"}, {folders[n]});
    ASSERT_EQ(gs.status, 0) << gs.err;
    const jsonValue g = parsed(gs.out);
    expectGradescopeShape(g, folders[n]);
    const gradingRun pl = grading({"--format", "prairielearn"}, {folders[n]});
    const jsonValue p = parsed(pl.out);
    expectPrairieLearnShape(p, folders[n]);
    const gradingRun cr = grading({"--format", "coderunner"}, {folders[n]});
    const jsonValue c = parsed(cr.out);
    expectCodeRunnerShape(c, folders[n]);
    const gradingRun dd = grading({"--format", "dodona"}, {folders[n]});
    std::vector<std::string> statuses;
    expectDodonaShape(dd.out, folders[n], statuses);

    ASSERT_EQ(g["tests"].items.size(), testNames.size());
    ASSERT_EQ(p["tests"].items.size(), testNames.size());
    ASSERT_EQ(c["testresults"].items.size(), testNames.size() + 1);
    ASSERT_EQ(statuses.size(), testNames.size());
    // Dodona shows a tab per task.
    EXPECT_NE(
        dd.out.find(R"({"command": "start-tab", "title": "task 2: Who earns more than 3000"})"),
        std::string::npos)
        << dd.out;
    double total = 0;
    for (std::size_t t = 0; t < testNames.size(); ++t) {
      const double score = testScores[n][t];
      const double most = t < 2 ? 2 : 1;
      total += score;
      EXPECT_EQ(g["tests"].items[t]["name"].text, testNames[t]);
      EXPECT_EQ(g["tests"].items[t]["score"].number, score) << t;
      EXPECT_EQ(g["tests"].items[t]["max_score"].number, most) << t;
      EXPECT_EQ(p["tests"].items[t]["name"].text, testNames[t]);
      EXPECT_EQ(p["tests"].items[t]["points"].number, score) << t;
      EXPECT_EQ(c["testresults"].items[t + 1].items[1].text, testNames[t]);
      EXPECT_EQ(c["testresults"].items[t + 1].items[0].truth, score == most) << t;
      EXPECT_EQ(statuses[t] == "correct", score == most) << t << ": " << statuses[t];
    }
    EXPECT_EQ(g["score"].number, total);
    EXPECT_NEAR(p["score"].number, total / 6, 1e-4);
    EXPECT_NEAR(c["fraction"].number, total / 6, 1e-4);
    // Some task was gradable in every folder: each costs an attempt.
    EXPECT_TRUE(p["gradable"].truth);
  }
}

TEST(GradeSet, AMissingFileIsATaskNotAnsweredAndSqlIsNotGradableWithRelalgsHint) {
  const gradingRun r = grading({"--format", "csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_EQ(lines.size(), 7U) << r.out;
  EXPECT_EQ(lines[0], "submission,task,file,verdict,score,reason\r");
  EXPECT_EQ(lines[1],
            "subs/ann,1,subs/ann/rich.txt,correct,4,gives the accepted rows on every table file\r");
  EXPECT_EQ(lines[4],
            "subs/bob,2,subs/bob/q2.txt,not gradable,0,not answered: there is no q2.txt\r");
  EXPECT_EQ(lines[5], "subs/cy,1,subs/cy/rich.txt,not gradable,0,the first line is not a query\r");
  const std::string feedback =
      parsed(grading({"--format", "gradescope"}, {"subs/cy"}).out)["output"].text;
  EXPECT_NE(feedback.find("note: relalg reads relational algebra, not SQL"), std::string::npos)
      << feedback;
}

TEST(GradeSet, ResultsGoToAFilePerSubmissionInTheNamedFolder) {
  const scratchFolder out("set-results");
  for (const char* format : {"gradescope", "prairielearn", "coderunner", "dodona"}) {
    SCOPED_TRACE(format);
    const gradingRun r = grading({"--format", format, "--results", out.path().string()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(out.path()))
      names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"ann.json", "bob.json", "cy.json"}));
    // Each file is what grading that folder alone writes.
    for (const std::string& f : folders)
      EXPECT_EQ(readOr(out.path() / (fs::path(f).filename().string() + ".json"), ""),
                grading({"--format", format}, {f}).out);
  }
  // Without a folder, a platform takes one submission.
  const gradingRun many = grading({"--format", "gradescope"});
  EXPECT_EQ(many.status, 1);
}

TEST(GradeSet, HiddenRowsAreInTheTeachersReportAndJsonOnly) {
  std::vector<std::string> students;
  for (const char* format : {"text", "csv"}) students.push_back(grading({"--format", format}).out);
  for (const std::string& f : folders) {
    for (const char* format : {"gradescope", "prairielearn", "coderunner"})
      students.push_back(grading({"--format", format}, {f}).out);
    students.push_back(studentsPartOfDodona(grading({"--format", "dodona"}, {f}).out));
  }
  for (const std::string& out : students)
    for (const std::string& word : hiddenWords)
      EXPECT_EQ(out.find(word), std::string::npos) << word << " in:\n" << out;
  const std::string report = grading({"--format", "report"}).out;
  EXPECT_NE(report.find("Task 2: Who earns more than 3000 (q2.txt)"), std::string::npos);
  EXPECT_NE(report.find("    11,'Hal Secret',10,3000\n"), std::string::npos) << report;
  EXPECT_NE(report.find("computes a wrong result: change GTE to GT"), std::string::npos) << report;
  const jsonValue v = parsed(grading({"--format", "json"}).out);
  EXPECT_EQ(v["set"].text, "Staff and departments");
  EXPECT_EQ(v["max_score"].number, 6);
  ASSERT_EQ(v["tasks"].items.size(), 2U);
  EXPECT_EQ(v["tasks"].items[1]["file"].text, "q2.txt");
  const jsonValue& annHidden = v["tasks"].items[1]["submissions"].items[0]["tables"].items[1];
  EXPECT_EQ(annHidden["description"].text,
            "salaries at the boundary 3000 and a department without staff");
  EXPECT_NE(annHidden["counterexample"]["input"].text.find("'Hal Secret'"), std::string::npos);
  EXPECT_EQ(v["submissions"].items[0]["score"].number, 5);
}

TEST(GradeSet, AVersionOneSetOfThePageIsGradedOnItsOwnTables) {
  const scratchFolder dir("set-one");
  fs::create_directory(dir.path() / "sub");
  std::ofstream(dir.path() / "sub" / "q1.txt") << "project(select(student,EQ(year,3)),name)\n";
  std::ofstream(dir.path() / "sub" / "q2.txt") << "project(student,name)\n";
  const fs::path set = fs::path(RELALG_SOURCE_DIR) / "web/exercises/university.json";
  const gradingRun r = gradingIn({"--grade", "--set", set.string(), "sub"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> lines = linesOf(r.out);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines[0].starts_with("sub: 1/")) << r.out;
  EXPECT_NE(lines[0].find("task 1 correct 1/1; task 2 wrong 0/1; task 3 not gradable 0/1"),
            std::string::npos)
      << r.out;
}

// A set that cannot be used, and the problem said of it: the member and
// what to write.
struct badSet {
  const char* text;
  const char* problem;
};

const badSet badSets[] = {
    {R"({"version": 2, "title": "t", "tables": "t(a int)\n1\n", "tasks": [)",
     "1:67: the exercise set is not valid JSON: expected a value"},
    {R"([1])", "the exercise set is not a JSON object: write {\"version\": 2"},
    {R"({"title": "t", "tables": "", "tasks": [{"title": "a", "text": "b", "reference": "t"}]})",
     R"(the exercise set has no "version": write "version": 2)"},
    {R"({"version": 3, "title": "t", "tables": "", "tasks": [{"title": "a", "text": "b", "reference": "t"}]})",
     R"(the exercise set's "version" is not 1 or 2: write "version": 2)"},
    {R"({"version": 1, "title": "t", "tables": "", "hidden": ["h.txt"], "tasks": [{"title": "a", "text": "b", "reference": "t"}]})",
     R"(the exercise set has "hidden", which version 1 does not have: write "version": 2)"},
    {R"({"version": 2, "title": "t", "tasks": [{"title": "a", "text": "b", "reference": "t"}]})",
     "the exercise set has no \"tables\": write the table blocks"},
    {R"({"version": 2, "title": "t", "tables": "", "tasks": []})",
     "the exercise set's \"tasks\" is not a list of tasks"},
    {R"({"version": 2, "title": "t", "tables": "", "tasks": [{"title": "a", "text": "b"}]})",
     "task 1 has no \"reference\": write the query that answers the task"},
    {R"({"version": 2, "title": "t", "tables": "", "tasks": [{"title": "a", "text": "b", "reference": "t\nu"}]})",
     "task 1: \"reference\" holds more than one line: write the query on one line"},
    {R"({"version": 2, "title": "t", "tables": "", "tasks": [{"title": "a", "text": "b", "reference": "t", "file": "../q.txt"}]})",
     "task 1: \"file\" is not a file name: write a name without a folder"},
    {R"({"version": 2, "title": "t", "tables": "", "tasks": [{"title": "a", "text": "b", "reference": "t", "forbid": ["join"]}]})",
     R"(task 1: "forbid" holds "join", which is no operator or condition word)"},
    {R"({"version": 2, "title": "t", "tables": "", "tasks": [{"title": "a", "text": "b", "reference": "t", "points": "2"}]})",
     "task 1: \"points\" is not a number of points"},
    {R"({"version": 2, "title": "t", "tables": "", "tasks": [{"title": "a", "text": "b", "reference": "t", "forbidden": ["minus"]}]})",
     "task 1 has a member \"forbidden\" that it cannot have"},
    {R"({"version": 2, "title": "t", "tables": "", "tasks": [{"title": "a", "text": "b", "reference": "t"}, {"title": "a", "text": "b", "reference": "t", "file": "q1.txt"}]})",
     R"(task 2: "file" is "q1.txt", which another task's answers are in)"},
    {R"({"version": 2, "title": "t", "tables": "", "show": {"hints": "no"}, "tasks": [{"title": "a", "text": "b", "reference": "t"}]})",
     R"(the exercise set's "show"'s "hints" is not true or false)"},
};

TEST(GradeSet, EveryProblemOfASetNamesItsMemberAndWhatToWrite) {
  for (const badSet& b : badSets) {
    const setRead r = taskSetOf(b.text, "");
    EXPECT_FALSE(r.set.has_value()) << b.text;
    ASSERT_FALSE(r.problems.empty()) << b.text;
    EXPECT_TRUE(r.problems[0].starts_with(b.problem)) << r.problems[0] << "\nfor " << b.text;
  }
  // The run says every problem, as relalg's messages, and grades nothing.
  const scratchFolder dir("bad-set");
  std::ofstream(dir.path() / "set.json") << badSets[7].text;
  const gradingRun r = gradingIn({"--grade", "--set", "set.json", "."}, dir.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "relalg: set.json: task 1 has no \"reference\": write the query that answers "
            "the task\n");
}

TEST(GradeSet, ASetReadsItsMembersAndNamesItsFilesFromItsFolder) {
  const setRead r = taskSetOf(R"({"version": 2, "title": "T", "tables files": ["a.txt"],
    "hidden": ["h/b.txt"], "show": {"reference": false, "hints": false},
    "tasks": [{"title": "one", "text": "x", "reference": "t", "also": ["u"], "forbid": ["minus"],
               "require": ["EQ"], "points": 0.5, "file": "one.txt"},
              {"title": "two", "text": "y", "reference": "v"}]})",
                              "sets");
  ASSERT_TRUE(r.set.has_value()) << r.problems.front();
  const taskSet& s = *r.set;
  EXPECT_FALSE(s.tables.has_value());
  ASSERT_EQ(s.files.size(), 2U);
  EXPECT_EQ(s.files[0].path, (fs::path("sets") / "a.txt").string());
  EXPECT_FALSE(s.files[0].hidden);
  EXPECT_EQ(s.files[1].given, "h/b.txt");
  EXPECT_TRUE(s.files[1].hidden);
  EXPECT_FALSE(s.hints);
  ASSERT_EQ(s.tasks.size(), 2U);
  EXPECT_EQ(s.tasks[0].file, "one.txt");
  EXPECT_EQ(s.tasks[0].also, std::vector<std::string>{"u"});
  EXPECT_EQ(s.tasks[0].forbid, std::vector<std::string>{"minus"});
  EXPECT_EQ(s.tasks[0].require, std::vector<std::string>{"EQ"});
  EXPECT_EQ(s.tasks[0].points, 0.5);
  EXPECT_EQ(s.tasks[1].file, "q2.txt");
  EXPECT_EQ(s.tasks[1].points, 1);
}

}  // namespace
