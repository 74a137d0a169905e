#include "check/grade_formats.h"

#include <array>
#include <string>

#include "check/class_report.h"
#include "check/grade_feedback.h"
#include "check/grade_platforms.h"
#include "check/report.h"
#include "explain/escape.h"

namespace {

constexpr std::array verdicts = {verdict::correct, verdict::wrong, verdict::failed,
                                 verdict::notGradable, verdict::ruleBroken};

std::size_t countOf(const classGrades& grades, verdict v) {
  std::size_t n = 0;
  for (const submissionGrade& s : grades.submissions) n += s.what == v ? 1 : 0;
  return n;
}

// The summary line: how many of each verdict, and the mean score.
void writeSummary(std::ostream& out, const classGrades& grades) {
  double total = 0;
  for (const submissionGrade& s : grades.submissions) total += s.score;
  const std::size_t n = grades.submissions.size();
  out << n << (n == 1 ? " submission" : " submissions") << ':';
  const char* separator = " ";
  for (const verdict v : verdicts) {
    out << separator << countOf(grades, v) << ' ' << verdictName(v);
    separator = ", ";
  }
  out << "; mean score " << scoreText(n == 0 ? 0 : total / static_cast<double>(n)) << " of "
      << scoreText(grades.maxScore) << '\n';
}

void writeText(std::ostream& out, const classGrades& grades) {
  for (const submissionGrade& s : grades.submissions)
    out << printable(s.file) << ": " << verdictName(s.what) << ' ' << scoreText(s.score) << '/'
        << scoreText(s.maxScore) << ": " << printable(s.reason) << '\n';
  writeSummary(out, grades);
}

std::string csvCell(const std::string& text) {
  const char quote = '"';
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string cell(1, quote);
  for (const char c : text) cell += c == quote ? std::string(2, quote) : std::string(1, c);
  return cell + quote;
}

void writeCsv(std::ostream& out, const classGrades& grades) {
  out << "file,verdict,score,reason\r\n";
  for (const submissionGrade& s : grades.submissions)
    out << csvCell(s.file) << ',' << verdictName(s.what) << ',' << scoreText(s.score) << ','
        << csvCell(printable(s.reason)) << "\r\n";
}

const char* resultName(tableGrade::kind k) {
  switch (k) {
    case tableGrade::kind::passed:
      return "passed";
    case tableGrade::kind::differs:
      return "differs";
    case tableGrade::kind::otherColumns:
      return "other columns";
    case tableGrade::kind::failed:
      return "failed";
    case tableGrade::kind::stopped:
      return "stopped";
    case tableGrade::kind::untried:
      return "not tried";
  }
  return "";
}

void writeJsonTable(std::ostream& out, const tableGrade& t) {
  out << R"({"name": )" << jsonString(t.label) << R"(, "hidden": )" << jsonTruth(t.hidden)
      << R"(, "result": ")" << resultName(t.what) << R"(", "score": )" << scoreText(t.score)
      << R"(, "detail": )" << jsonString(t.detail);
  if (!t.description.empty()) out << R"(, "description": )" << jsonString(t.description);
  if (t.partial) out << R"(, "partial": true)";
  if (t.what == tableGrade::kind::differs && !(t.example && t.example->generated))
    out << R"(, "only_yours": )" << t.onlyYours << R"(, "only_reference": )" << t.onlyReference;
  // The teacher's: a hidden file's counterexample with its rows.
  if (t.example) {
    const counterexample& c = *t.example;
    out << R"(, "counterexample": {"rows": )" << c.rows << R"(, "smallest": )"
        << jsonTruth(c.smallest) << R"(, "generated": )" << jsonTruth(c.generated)
        << R"(, "input": )" << jsonString(c.input) << R"(, "yours": )" << jsonString(c.yours)
        << R"(, "reference": )" << jsonString(c.reference) << R"(, "fault": )"
        << jsonString(c.fault) << '}';
  }
  out << '}';
}

// The members of one task's grades, each line begun by `in`.
void writeJsonBody(std::ostream& out, const classGrades& grades, const std::string& in) {
  out << in << R"("references": [)";
  for (std::size_t i = 0; i < grades.references.size(); ++i)
    out << (i == 0 ? "" : ", ") << jsonString(grades.references[i]);
  out << "],\n"
      << in << R"("max_score": )" << scoreText(grades.maxScore) << ",\n"
      << in << R"("summary": {)";
  for (std::size_t i = 0; i < verdicts.size(); ++i)
    out << (i == 0 ? "" : ", ") << '"' << verdictName(verdicts[i]) << R"(": )"
        << countOf(grades, verdicts[i]);
  out << "},\n" << in << R"("submissions": [)";
  for (std::size_t i = 0; i < grades.submissions.size(); ++i) {
    const submissionGrade& s = grades.submissions[i];
    out << (i == 0 ? "\n" : ",\n") << in << R"(  {"file": )" << jsonString(s.file)
        << R"(, "query": )" << jsonString(s.query) << R"(, "verdict": ")" << verdictName(s.what)
        << R"(", "score": )" << scoreText(s.score) << R"(, "max_score": )" << scoreText(s.maxScore)
        << R"(, "reason": )" << jsonString(s.reason) << R"(, "warnings": )"
        << jsonString(s.warnings);
    if (!s.repaired.empty()) out << R"(, "repaired": )" << jsonString(s.repaired);
    out << R"(, "group": )";
    if (s.group)
      out << *s.group;
    else
      out << "null";
    out << R"(, "tables": [)";
    for (std::size_t t = 0; t < s.tables.size(); ++t) {
      out << (t == 0 ? "" : ", ");
      writeJsonTable(out, s.tables[t]);
    }
    out << "]}";
  }
  out << "\n" << in << "],\n" << in << R"("groups": [)";
  for (std::size_t g = 0; g < grades.groups.size(); ++g) {
    const resultGroup& group = grades.groups[g];
    out << (g == 0 ? "\n" : ",\n") << in << R"(  {"group": )" << g << R"(, "verdict": ")"
        << verdictName(group.what) << R"(", "count": )" << group.members.size();
    if (!group.members.empty())
      out << R"(, "example": )" << jsonString(grades.submissions[group.example].file);
    out << R"(, "mistake": )" << jsonString(group.mistake) << R"(, "faults": [)";
    for (std::size_t f = 0; f < group.faults.size(); ++f)
      out << (f == 0 ? "" : ", ") << jsonString(group.faults[f]);
    out << R"(], "files": [)";
    for (std::size_t m = 0; m < group.members.size(); ++m)
      out << (m == 0 ? "" : ", ") << jsonString(grades.submissions[group.members[m]].file);
    out << "]}";
  }
  out << "\n" << in << "]";
}

const char* const jsonHead = "{\n  \"format\": \"relalg-check grades\",\n  \"version\": ";

void writeJson(std::ostream& out, const classGrades& grades) {
  out << jsonHead << gradesJsonVersion << ",\n";
  writeJsonBody(out, grades, "  ");
  out << "\n}\n";
}

double setMaxScore(const setGrades& set) {
  double most = 0;
  for (const taskGrades& t : set.tasks) most += t.grades.maxScore;
  return most;
}

void writeSetJson(std::ostream& out, const setGrades& set) {
  out << jsonHead << gradesJsonVersion << ",\n  \"set\": " << jsonString(set.title)
      << ",\n  \"max_score\": " << scoreText(setMaxScore(set)) << ",\n  \"submissions\": [";
  for (std::size_t n = 0; n < set.folders.size(); ++n) {
    const platformResult r = platformOf(set, n);
    out << (n == 0 ? "\n" : ",\n") << R"(    {"folder": )" << jsonString(set.folders[n])
        << R"(, "score": )" << scoreText(r.score) << R"(, "max_score": )" << scoreText(r.maxScore)
        << R"(, "reason": )" << jsonString(r.message) << '}';
  }
  out << "\n  ],\n  \"tasks\": [";
  for (std::size_t i = 0; i < set.tasks.size(); ++i) {
    const taskGrades& t = set.tasks[i];
    out << (i == 0 ? "\n" : ",\n") << "    {\n      \"task\": " << i + 1
        << ",\n      \"title\": " << jsonString(t.title)
        << ",\n      \"file\": " << jsonString(t.file) << ",\n";
    writeJsonBody(out, t.grades, "      ");
    out << "\n    }";
  }
  out << "\n  ]\n}\n";
}

void writeSetText(std::ostream& out, const setGrades& set) {
  double total = 0;
  for (std::size_t n = 0; n < set.folders.size(); ++n) {
    const platformResult r = platformOf(set, n);
    total += r.score;
    out << printable(set.folders[n]) << ": " << scoreText(r.score) << '/' << scoreText(r.maxScore)
        << ": " << printable(r.message) << '\n';
  }
  for (std::size_t i = 0; i < set.tasks.size(); ++i) {
    out << "task " << i + 1 << " (" << printable(set.tasks[i].title) << "): ";
    writeSummary(out, set.tasks[i].grades);
  }
  const std::size_t n = set.folders.size();
  out << n << (n == 1 ? " submission" : " submissions") << " to " << set.tasks.size()
      << (set.tasks.size() == 1 ? " task" : " tasks") << "; mean score "
      << scoreText(n == 0 ? 0 : total / static_cast<double>(n)) << " of "
      << scoreText(setMaxScore(set)) << '\n';
}

void writeSetCsv(std::ostream& out, const setGrades& set) {
  out << "submission,task,file,verdict,score,reason\r\n";
  for (std::size_t n = 0; n < set.folders.size(); ++n)
    for (std::size_t i = 0; i < set.tasks.size(); ++i) {
      const submissionGrade& s = set.tasks[i].grades.submissions[n];
      out << csvCell(set.folders[n]) << ',' << i + 1 << ',' << csvCell(s.file) << ','
          << verdictName(s.what) << ',' << scoreText(s.score) << ',' << csvCell(printable(s.reason))
          << "\r\n";
    }
}

void writeSetReport(std::ostream& out, const setGrades& set) {
  out << "Exercise set: " << printable(set.title) << ", " << set.folders.size()
      << (set.folders.size() == 1 ? " submission" : " submissions") << " to " << set.tasks.size()
      << (set.tasks.size() == 1 ? " task.\n" : " tasks.\n");
  for (std::size_t i = 0; i < set.tasks.size(); ++i) {
    out << "\n\nTask " << i + 1 << ": " << printable(set.tasks[i].title) << " ("
        << printable(set.tasks[i].file) << ")\n\n";
    writeClassReport(out, set.tasks[i].grades);
  }
}

}  // namespace

void writeGrades(std::ostream& out, gradeFormat format, const classGrades& grades) {
  switch (format) {
    case gradeFormat::text:
      writeText(out, grades);
      return;
    case gradeFormat::csv:
      writeCsv(out, grades);
      return;
    case gradeFormat::json:
      writeJson(out, grades);
      return;
    case gradeFormat::report:
      writeClassReport(out, grades);
      return;
    case gradeFormat::gradescope:
    case gradeFormat::prairielearn:
    case gradeFormat::coderunner:
    case gradeFormat::dodona:
      writePlatform(out, format, platformOf(grades.submissions.front()));
      return;
  }
}

void writeSetGrades(std::ostream& out, gradeFormat format, const setGrades& set) {
  switch (format) {
    case gradeFormat::text:
      writeSetText(out, set);
      return;
    case gradeFormat::csv:
      writeSetCsv(out, set);
      return;
    case gradeFormat::json:
      writeSetJson(out, set);
      return;
    case gradeFormat::report:
      writeSetReport(out, set);
      return;
    case gradeFormat::gradescope:
    case gradeFormat::prairielearn:
    case gradeFormat::coderunner:
    case gradeFormat::dodona:
      writePlatform(out, format, platformOf(set, 0));
      return;
  }
}
