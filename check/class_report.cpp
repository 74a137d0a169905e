#include "check/class_report.h"

#include <algorithm>
#include <string>
#include <vector>

#include "check/grade_feedback.h"
#include "relalg/shown.h"

namespace {

// `text` with each line shown printable() and, unless empty, begun by `by`.
std::string indented(const std::string& text, const std::string& by) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = printable(text.substr(start, end - start));
    out += (line.empty() ? "" : by) + line + "\n";
    start = end + 1;
  }
  return out;
}

int rank(verdict v) {
  switch (v) {
    case verdict::wrong:
      return 0;
    case verdict::correct:
      return 1;
    default:
      return 2;
  }
}

// The longest query line the report shows whole.
constexpr std::size_t longestQuery = 240;

void writeGroup(std::ostream& out, const classGrades& grades, const resultGroup& g,
                std::size_t number) {
  const submissionGrade& example = grades.submissions[g.example];
  const std::size_t n = g.members.size();
  const bool one = n == 1;
  out << "\nGroup " << number << ": " << n << (one ? " submission " : " submissions ")
      << (g.what == verdict::correct ? (one ? "gives" : "give") + std::string(" the accepted rows")
          : g.what == verdict::wrong
              ? (one ? "computes" : "compute") + std::string(" a wrong result")
              : (one ? "fails" : "fail") + std::string(" the same way"))
      << (g.mistake.empty() ? "" : ": " + printable(g.mistake)) << '\n';
  out << "  for example " << printable(example.file) << ", the shortest:\n    "
      << printable(shown(example.query, longestQuery)) << '\n';
  if (g.what != verdict::correct) {
    out << "  " << printable(example.reason) << '\n';
    for (std::size_t f = 0; f < example.tables.size(); ++f) {
      tableGrade t = example.tables[f];
      if (t.what == tableGrade::kind::passed || t.what == tableGrade::kind::untried) continue;
      // The teacher sees the fault and the checked repair, hidden files'
      // too, whatever --hints gives students.
      if (t.example && f < g.faults.size() && !g.faults[f].empty()) t.example->fault = g.faults[f];
      out << '\n' << indented(tableFeedback(t, true), "    ");
    }
  }
  // The search sets apart some of those that pass every table file.
  std::size_t generated = 0;
  for (const std::size_t m : g.members)
    generated += g.what == verdict::correct && grades.submissions[m].what == verdict::wrong ? 1 : 0;
  if (generated > 0)
    out << "  of which " << generated << " differ on a generated database, and are wrong\n";
  out << "  submissions:";
  for (const std::size_t m : g.members) out << ' ' << printable(grades.submissions[m].file);
  out << '\n';
}

}  // namespace

void writeClassReport(std::ostream& out, const classGrades& grades) {
  const std::size_t n = grades.submissions.size();
  out << "Class report: " << n << (n == 1 ? " submission" : " submissions") << " in "
      << grades.groups.size() << (grades.groups.size() == 1 ? " group" : " groups")
      << " by what they compute on every table file.\n";
  std::vector<std::size_t> order(grades.groups.size());
  for (std::size_t g = 0; g < order.size(); ++g) order[g] = g;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const resultGroup& x = grades.groups[a];
    const resultGroup& y = grades.groups[b];
    if (rank(x.what) != rank(y.what)) return rank(x.what) < rank(y.what);
    return x.members.size() > y.members.size();
  });
  for (std::size_t i = 0; i < order.size(); ++i)
    writeGroup(out, grades, grades.groups[order[i]], i + 1);
  bool heading = false;
  for (const submissionGrade& s : grades.submissions) {
    if (s.group) continue;
    if (!heading) out << "\nNot evaluated:\n";
    heading = true;
    out << "  " << printable(s.file) << ": " << verdictName(s.what) << ": " << printable(s.reason)
        << '\n';
  }
}
