#include <iostream>
#include <string>
#include <vector>

#include "check/check.h"
#include "check/grade.h"
#include "check/grade_options.h"
#include "relalg/entry.h"

int main(int argc, char** argv) {
  return programMain(argc, argv, "relalg-check", [](const std::vector<std::string>& args) {
    if (asksForGrading(args)) return gradeRun(args, std::cout, std::cerr);
    return checkRun(args, std::cout, std::cerr);
  });
}
