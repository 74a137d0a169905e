#include <iostream>
#include <string>
#include <vector>

#include "relalg/entry.h"
#include "run.h"

int main(int argc, char** argv) {
  return programMain(argc, argv, "relalg-sql", [](const std::vector<std::string>& args) {
    // The script can be as large as the input: a buffer of its own lets the
    // stream write it in large pieces.
    std::ios::sync_with_stdio(false);
    return runSql(args, std::cout, std::cerr);
  });
}
