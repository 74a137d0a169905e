#include <iostream>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/grade.h"
#include "check/grade_options.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (asksForGrading(args)) return gradeRun(args, std::cout, std::cerr);
  return checkRun(args, std::cout, std::cerr);
}
