#include <iostream>
#include <string>
#include <vector>

#include "explain/explain.h"
#include "relalg/entry.h"

int main(int argc, char** argv) {
  return programMain(argc, argv, "relalg-explain", [](const std::vector<std::string>& args) {
    // The drawing goes only through std::cout, which then needs no locking
    // in step with C's stdout.
    std::ios::sync_with_stdio(false);
    return explainRun(args, std::cout, std::cerr);
  });
}
