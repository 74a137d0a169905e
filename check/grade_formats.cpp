#include "check/grade_formats.h"

#include <array>
#include <string>

#include "check/class_report.h"
#include "check/grade_feedback.h"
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

void writeText(std::ostream& out, const classGrades& grades) {
  double total = 0;
  for (const submissionGrade& s : grades.submissions) {
    out << printable(s.file) << ": " << verdictName(s.what) << ' ' << scoreText(s.score) << '/'
        << scoreText(s.maxScore) << ": " << printable(s.reason) << '\n';
    total += s.score;
  }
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
  if (t.what == tableGrade::kind::differs && !t.hidden && !(t.example && t.example->generated))
    out << R"(, "only_yours": )" << t.onlyYours << R"(, "only_reference": )" << t.onlyReference;
  if (t.example) {
    const counterexample& c = *t.example;
    out << R"(, "counterexample": {"rows": )" << c.rows << R"(, "smallest": )"
        << jsonTruth(c.smallest) << R"(, "generated": )" << jsonTruth(c.generated);
    if (!t.hidden)
      out << R"(, "input": )" << jsonString(c.input) << R"(, "yours": )" << jsonString(c.yours)
          << R"(, "reference": )" << jsonString(c.reference);
    out << '}';
  }
  out << '}';
}

void writeJson(std::ostream& out, const classGrades& grades) {
  out << "{\n  \"format\": \"relalg-check grades\",\n  \"version\": " << gradesJsonVersion
      << ",\n  \"references\": [";
  for (std::size_t i = 0; i < grades.references.size(); ++i)
    out << (i == 0 ? "" : ", ") << jsonString(grades.references[i]);
  out << "],\n  \"max_score\": " << scoreText(grades.maxScore) << ",\n  \"summary\": {";
  for (std::size_t i = 0; i < verdicts.size(); ++i)
    out << (i == 0 ? "" : ", ") << '"' << verdictName(verdicts[i]) << R"(": )"
        << countOf(grades, verdicts[i]);
  out << "},\n  \"submissions\": [";
  for (std::size_t i = 0; i < grades.submissions.size(); ++i) {
    const submissionGrade& s = grades.submissions[i];
    out << (i == 0 ? "\n" : ",\n") << R"(    {"file": )" << jsonString(s.file) << R"(, "query": )"
        << jsonString(s.query) << R"(, "verdict": ")" << verdictName(s.what) << R"(", "score": )"
        << scoreText(s.score) << R"(, "max_score": )" << scoreText(s.maxScore) << R"(, "reason": )"
        << jsonString(s.reason) << R"(, "warnings": )" << jsonString(s.warnings)
        << R"(, "group": )";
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
  out << "\n  ],\n  \"groups\": [";
  for (std::size_t g = 0; g < grades.groups.size(); ++g) {
    const resultGroup& group = grades.groups[g];
    out << (g == 0 ? "\n" : ",\n") << R"(    {"group": )" << g << R"(, "verdict": ")"
        << verdictName(group.what) << R"(", "count": )" << group.members.size()
        << R"(, "files": [)";
    for (std::size_t m = 0; m < group.members.size(); ++m)
      out << (m == 0 ? "" : ", ") << jsonString(grades.submissions[group.members[m]].file);
    out << "]}";
  }
  out << "\n  ]\n}\n";
}

void writeGradescope(std::ostream& out, const submissionGrade& s) {
  out << "{\n  \"score\": " << scoreText(s.score)
      << ",\n  \"output\": " << jsonString(submissionFeedback(s)) << ",\n  \"tests\": [";
  const double each = s.tables.empty() ? 0 : s.maxScore / static_cast<double>(s.tables.size());
  for (std::size_t i = 0; i < s.tables.size(); ++i) {
    const tableGrade& t = s.tables[i];
    out << (i == 0 ? "\n" : ",\n") << R"(    {"name": )" << jsonString(t.label) << R"(, "score": )"
        << scoreText(t.score) << R"(, "max_score": )" << scoreText(each) << R"(, "output": )"
        << jsonString(tableFeedback(t)) << R"(, "visibility": "visible"})";
  }
  out << (s.tables.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

void writePrairieLearn(std::ostream& out, const submissionGrade& s) {
  const bool gradable = s.what != verdict::notGradable;
  const double fraction = s.maxScore > 0 ? s.score / s.maxScore : 0;
  out << "{\n  \"gradable\": " << jsonTruth(gradable) << ",\n  \"score\": " << scoreText(fraction)
      << ",\n  \"message\": " << jsonString(std::string(verdictName(s.what)) + ": " + s.reason)
      << ",\n  \"output\": " << jsonString(submissionFeedback(s)) << ",\n  \"tests\": [";
  const double each = s.tables.empty() ? 0 : s.maxScore / static_cast<double>(s.tables.size());
  for (std::size_t i = 0; i < s.tables.size(); ++i) {
    const tableGrade& t = s.tables[i];
    out << (i == 0 ? "\n" : ",\n") << R"(    {"name": )" << jsonString(t.label) << R"(, "points": )"
        << scoreText(t.score) << R"(, "max_points": )" << scoreText(each) << R"(, "message": )"
        << jsonString(tableFeedback(t)) << '}';
  }
  out << (s.tables.empty() ? "]\n}\n" : "\n  ]\n}\n");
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
    case gradeFormat::gradescope:
      writeGradescope(out, grades.submissions.front());
      return;
    case gradeFormat::prairielearn:
      writePrairieLearn(out, grades.submissions.front());
      return;
    case gradeFormat::report:
      writeClassReport(out, grades);
      return;
  }
}
