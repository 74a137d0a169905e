#include <iostream>
#include <string>
#include <vector>

#include "check/check.h"
#include "driver/entry.h"

int main(int argc, char** argv) {
  return programMain(argc, argv, [](const std::vector<std::string>& args) {
    return checkRun(args, std::cout, std::cerr);
  });
}
