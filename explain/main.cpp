#include <iostream>
#include <string>
#include <vector>

#include "explain/explain.h"

int main(int argc, char** argv) {
  // The drawing goes only through std::cout, which then needs no locking
  // in step with C's stdout.
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return explainRun(args, std::cout, std::cerr);
}
