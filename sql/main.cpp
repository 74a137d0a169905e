#include <iostream>
#include <string>
#include <vector>

#include "run.h"

int main(int argc, char** argv) {
  // The script can be as large as the input: a buffer of its own lets the
  // stream write it in large pieces.
  std::ios::sync_with_stdio(false);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return runSql(args, std::cout, std::cerr);
}
