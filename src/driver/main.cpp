#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "driver/entry.h"
#include "relalg.h"

namespace {

// Colour only for a person at a terminal that shows it, and never when the
// user has asked for none (NO_COLOR set to anything).
bool colourWanted() {
  if (std::getenv("NO_COLOR") != nullptr) return false;
  const char* term = std::getenv("TERM");
  if (term == nullptr || std::strcmp(term, "dumb") == 0) return false;
  return isatty(STDERR_FILENO) == 1;
}

int relalgMain(const std::vector<std::string>& args) {
  return relalg::run(args, std::cerr, colourWanted());
}

}  // namespace

int main(int argc, char** argv) { return programMain(argc, argv, relalgMain); }
