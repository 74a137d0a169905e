#include "check/grade_feedback.h"

#include "check/report.h"

namespace {

std::string counterexampleText(const counterexample& c, bool hidden, bool teacher) {
  const std::string rows = rowCount(c.rows) + (hidden && teacher ? " of the hidden tables" : "");
  std::string text =
      c.generated
          ? "They differ on a generated database of " + rows
          : std::string(c.smallest ? "Smallest counterexample: " : "Counterexample: ") + rows;
  if (c.generated)
    text += ", and on none of fewer rows";
  else if (c.smallest)
    text += "; no set of fewer rows differs";
  else
    text += ", from which no single row can be taken out";
  if (hidden && !teacher) return text + ". Its rows are hidden.\n";
  text += ":\n\n" + c.input + "\n" + c.yours + "\n" + c.reference;
  if (!c.fault.empty()) text += "\n" + c.fault;
  return text;
}

std::string partialText(const tableGrade& t) {
  if (!t.partial) return "";
  return "Partial credit, " + scoreText(t.score) + " of " + scoreText(t.maxScore) +
         ": the query is one checked repair away from an accepted query.\n";
}

}  // namespace

std::string tableFeedback(const tableGrade& t, bool teacher) {
  const std::string on = t.label + (t.description.empty() ? "" : " (" + t.description + ")") + ": ";
  switch (t.what) {
    case tableGrade::kind::passed:
      return on + "gives the accepted rows" + (t.detail.empty() ? "" : "; " + t.detail) + ".\n";
    case tableGrade::kind::otherColumns:
      return on + "other columns than the reference: " + t.detail + ".\n" + partialText(t);
    case tableGrade::kind::failed:
      return on + "fails:\n" + t.detail;
    case tableGrade::kind::stopped:
      return on + "stopped at " + t.detail + ".\n";
    case tableGrade::kind::untried:
      return on + "not tried.\n";
    case tableGrade::kind::differs:
      break;
  }
  std::string text = on + "differs from the reference";
  if (t.hidden)
    text += " on these hidden tables.\n";
  else if (t.example && t.example->generated)
    text += " on tables not among the given ones.\n";
  else
    text += ": only yours has " + rowCount(t.onlyYours) + ", only the reference " +
            rowCount(t.onlyReference) + ".\n";
  if (t.example)
    text += counterexampleText(*t.example, t.hidden, teacher);
  else
    text += "But " + t.detail + ".\n";
  return text + partialText(t);
}

std::string submissionFeedback(const submissionGrade& s) {
  std::string text = std::string(verdictName(s.what)) + ", " + scoreText(s.score) + " of " +
                     scoreText(s.maxScore) + ": " + s.reason + "\n";
  if (!s.warnings.empty()) text += "\n" + s.warnings;
  for (const tableGrade& t : s.tables) text += "\n" + tableFeedback(t);
  return text;
}

std::string printable(std::string_view bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string text;
  for (const char b : bytes) {
    const auto c = static_cast<unsigned char>(b);
    if (c < 0x20 || c == 0x7F) {
      text += "\\x";
      text += hex[c >> 4U];
      text += hex[c & 0xFU];
    } else {
      text += b;
    }
  }
  return text;
}
