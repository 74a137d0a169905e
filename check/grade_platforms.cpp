#include "check/grade_platforms.h"

#include <utility>

#include "check/grade_feedback.h"
#include "check/report.h"
#include "explain/escape.h"

namespace {

using status = platformTest::status;

status statusOf(const tableGrade& t, verdict v) {
  switch (t.what) {
    case tableGrade::kind::passed:
      // A query that fails somewhere is failed on every file.
      return v == verdict::failed ? status::runtimeError : status::correct;
    case tableGrade::kind::failed:
      return status::runtimeError;
    case tableGrade::kind::stopped:
      return t.detail == "the time limit" ? status::timeLimit : status::memoryLimit;
    case tableGrade::kind::differs:
    case tableGrade::kind::otherColumns:
    case tableGrade::kind::untried:
      break;
  }
  return v == verdict::failed ? status::runtimeError : status::wrong;
}

platformTest testOf(const tableGrade& t, verdict v, const std::string& task) {
  platformTest p;
  p.name = task + testName(t);
  p.score = t.score;
  p.maxScore = t.maxScore;
  p.what = statusOf(t, v);
  p.output = tableFeedback(t);
  if (t.hidden && t.example) p.staff = tableFeedback(t, true);
  if (!t.hidden && t.example) {
    p.expected = t.example->reference;
    p.generated = t.example->yours;
  }
  return p;
}

std::string verdictLine(const submissionGrade& s) {
  return std::string(verdictName(s.what)) + ": " + s.reason;
}

}  // namespace

platformResult platformOf(const submissionGrade& s) {
  platformResult r;
  r.score = s.score;
  r.maxScore = s.maxScore;
  r.gradable = s.what != verdict::notGradable;
  r.message = verdictLine(s);
  r.output = submissionFeedback(s);
  for (const tableGrade& t : s.tables) r.tests.push_back(testOf(t, s.what, ""));
  r.remarks = s.remarks;
  return r;
}

platformResult platformOf(const setGrades& set, std::size_t n) {
  platformResult r;
  r.gradable = false;
  for (std::size_t i = 0; i < set.tasks.size(); ++i) {
    const taskGrades& task = set.tasks[i];
    const submissionGrade& s = task.grades.submissions[n];
    const std::string named = "task " + std::to_string(i + 1);
    const std::string prefix = named + " (" + task.file + "), ";
    r.score += s.score;
    r.maxScore += s.maxScore;
    r.gradable = r.gradable || s.what != verdict::notGradable;
    r.message += (i == 0 ? "" : "; ") + named + " " + verdictName(s.what) + " " +
                 scoreText(s.score) + "/" + scoreText(s.maxScore);
    r.output += (i == 0 ? "" : "\n") + named + ": " + task.title + " (" + task.file + ")\n" +
                submissionFeedback(s);
    if (!s.tables.empty()) {
      for (const tableGrade& t : s.tables) {
        r.tests.push_back(testOf(t, s.what, prefix));
        r.tests.back().tab = named + ": " + task.title;
      }
      continue;
    }
    // Not evaluated: every test of the task is lost, for the reason said.
    for (const std::string& test : task.tests) {
      platformTest p;
      p.name = prefix + test;
      p.maxScore = task.points;
      p.what = s.what == verdict::notGradable ? status::notGradable : status::wrong;
      p.output = test + ": " + verdictLine(s) + ".\n";
      p.tab = named + ": " + task.title;
      r.tests.push_back(std::move(p));
    }
  }
  return r;
}

namespace {

void writeGradescope(std::ostream& out, const platformResult& r) {
  out << "{\n  \"score\": " << scoreText(r.score) << ",\n  \"output\": " << jsonString(r.output)
      << ",\n  \"tests\": [";
  for (std::size_t i = 0; i < r.tests.size(); ++i) {
    const platformTest& t = r.tests[i];
    out << (i == 0 ? "\n" : ",\n") << R"(    {"name": )" << jsonString(t.name) << R"(, "score": )"
        << scoreText(t.score) << R"(, "max_score": )" << scoreText(t.maxScore) << R"(, "output": )"
        << jsonString(t.output) << R"(, "visibility": "visible"})";
  }
  out << (r.tests.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

double fractionOf(const platformResult& r) { return r.maxScore > 0 ? r.score / r.maxScore : 0; }

void writePrairieLearn(std::ostream& out, const platformResult& r) {
  out << "{\n  \"gradable\": " << jsonTruth(r.gradable)
      << ",\n  \"score\": " << scoreText(fractionOf(r))
      << ",\n  \"message\": " << jsonString(r.message)
      << ",\n  \"output\": " << jsonString(r.output) << ",\n  \"tests\": [";
  for (std::size_t i = 0; i < r.tests.size(); ++i) {
    const platformTest& t = r.tests[i];
    out << (i == 0 ? "\n" : ",\n") << R"(    {"name": )" << jsonString(t.name) << R"(, "points": )"
        << scoreText(t.score) << R"(, "max_points": )" << scoreText(t.maxScore)
        << R"(, "message": )" << jsonString(t.output) << '}';
  }
  out << (r.tests.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

// CodeRunner shows "testresults" as a table: the first row names the
// columns, "iscorrect" being the one it draws as a tick or a cross.
void writeCodeRunner(std::ostream& out, const platformResult& r) {
  out << "{\n  \"fraction\": " << scoreText(fractionOf(r))
      << ",\n  \"prologuehtml\": " << jsonString("<p>" + htmlText(r.message) + "</p>")
      << ",\n  \"testresults\": [\n    [\"iscorrect\", \"Test\", \"Score\", \"Feedback\"]";
  for (const platformTest& t : r.tests)
    out << ",\n    ["
        << jsonTruth(t.maxScore > 0 ? t.score >= t.maxScore : t.what == status::correct) << ", "
        << jsonString(t.name) << ", "
        << jsonString(scoreText(t.score) + " of " + scoreText(t.maxScore)) << ", "
        << jsonString(t.output) << ']';
  out << "\n  ],\n  \"epiloguehtml\": " << jsonString("<pre>" + htmlText(r.output) + "</pre>")
      << "\n}\n";
}

const char* dodonaStatus(status s) {
  switch (s) {
    case status::correct:
      return R"({"enum": "correct", "human": "Correct"})";
    case status::wrong:
      return R"({"enum": "wrong", "human": "Wrong"})";
    case status::runtimeError:
      return R"({"enum": "runtime error", "human": "Runtime error"})";
    case status::timeLimit:
      return R"({"enum": "time limit exceeded", "human": "Time limit exceeded"})";
    case status::memoryLimit:
      return R"({"enum": "memory limit exceeded", "human": "Memory limit exceeded"})";
    case status::notGradable:
      return R"({"enum": "compilation error", "human": "Not relational algebra"})";
  }
  return "";
}

std::string dodonaMessage(const std::string& text, const char* permission) {
  return R"({"command": "append-message", "message": {"format": "code", "description": )" +
         jsonString(text) + R"(, "permission": ")" + permission + "\"}}\n";
}

void writeDodonaTest(std::ostream& out, const platformTest& t) {
  out << R"({"command": "start-context"})" << '\n'
      << R"({"command": "start-testcase", "description": )" << jsonString(t.name) << "}\n"
      << R"({"command": "start-test", "expected": )" << jsonString(t.expected) << "}\n"
      << dodonaMessage(t.output, "student");
  if (!t.staff.empty()) out << dodonaMessage(t.staff, "staff");
  out << R"({"command": "close-test", "generated": )" << jsonString(t.generated)
      << R"(, "status": )" << dodonaStatus(t.what) << "}\n"
      << R"({"command": "close-testcase"})" << '\n'
      << R"({"command": "close-context"})" << '\n';
}

// One JSON object per line, Dodona's partial output: the remarks as
// annotations of the code, then a tab per task holding a context of one
// testcase per test, the verdict line a message of the first.
void writeDodona(std::ostream& out, const platformResult& r) {
  out << R"({"command": "start-judgement"})" << '\n';
  for (const codeRemark& c : r.remarks)
    out << R"({"command": "annotate-code", "row": )" << c.line - 1 << R"(, "column": )"
        << (c.column == 0 ? 0 : c.column - 1) << R"(, "text": )" << jsonString(c.text)
        << R"(, "type": ")" << (c.error ? "error" : "warning") << "\"}\n";
  std::vector<platformTest> tests = r.tests;
  if (tests.empty()) {
    // Nothing was evaluated: one test says why.
    platformTest why;
    why.name = "the query";
    why.what = r.gradable ? status::wrong : status::notGradable;
    why.output = r.output;
    tests.push_back(std::move(why));
  }
  for (std::size_t i = 0; i < tests.size(); ++i) {
    const platformTest& t = tests[i];
    if (i == 0 || t.tab != tests[i - 1].tab) {
      if (i != 0) out << R"({"command": "close-tab"})" << '\n';
      out << R"({"command": "start-tab", "title": )" << jsonString(t.tab.empty() ? "relalg" : t.tab)
          << "}\n";
      if (i == 0) out << dodonaMessage(r.message, "student");
    }
    writeDodonaTest(out, t);
  }
  out << R"({"command": "close-tab"})" << '\n' << R"({"command": "close-judgement"})" << '\n';
}

}  // namespace

void writePlatform(std::ostream& out, gradeFormat format, const platformResult& r) {
  switch (format) {
    case gradeFormat::gradescope:
      writeGradescope(out, r);
      return;
    case gradeFormat::prairielearn:
      writePrairieLearn(out, r);
      return;
    case gradeFormat::coderunner:
      writeCodeRunner(out, r);
      return;
    case gradeFormat::dodona:
      writeDodona(out, r);
      return;
    default:
      return;
  }
}
