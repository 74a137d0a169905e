#include "check/grades.h"

#include <charconv>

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
  char text[32];
  const auto [end, problem] = std::to_chars(text, text + sizeof text, score);
  return problem == std::errc() ? std::string(text, end) : "0";
}
