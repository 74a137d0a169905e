#include "check/grades.h"

#include <charconv>
#include <cmath>

const char* verdictName(verdict v) {
  switch (v) {
    case verdict::correct:
      return "correct";
    case verdict::wrong:
      return "wrong";
    case verdict::failed:
      return "failed";
    case verdict::notGradable:
      return "not gradable";
    case verdict::ruleBroken:
      return "rule broken";
  }
  return "";
}

std::string scoreText(double score) {
  // Points such as 0.1 add up to 0.30000000000000004; four decimals are
  // more than any grade book keeps.
  const double rounded = std::round(score * 10000) / 10000;
  char text[32];
  const auto [end, problem] = std::to_chars(text, text + sizeof text, rounded);
  return problem == std::errc() ? std::string(text, end) : "0";
}

std::string testName(const tableGrade& t) {
  return t.description.empty() ? t.label : t.label + ": " + t.description;
}
