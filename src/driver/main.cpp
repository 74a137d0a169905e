#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "relalg/core.h"
#include "relalg/entry.h"

namespace {

// Colour only for a person at a terminal that shows it, and never when the
// user has asked for none (NO_COLOR set to anything).
bool colourWanted() {
  if (std::getenv("NO_COLOR") != nullptr) return false;
  const char* term = std::getenv("TERM");
  if (term == nullptr || std::strcmp(term, "dumb") == 0) return false;
  return isatty(STDERR_FILENO) == 1;
}

const char* const usage =
    "usage: relalg INPUT OUTPUT\n"
    "Evaluates the query on the first line of INPUT over the tables that follow\n"
    "it and writes the query, every table and the result to OUTPUT.\n"
    "Messages and warnings go to standard error; the exit status is 0 after a\n"
    "complete run, 1 for a file that cannot be read or written, 2 for an error\n"
    "in the input or a lack of memory. See relalg(1).\n";

int relalgMain(const std::vector<std::string>& args) {
  // Any other argument list, one that starts with --help too, is read as
  // the input and output paths.
  if (args.size() == 1 && args[0] == "--help") {
    std::cout << usage << std::flush;
    return std::cout ? 0 : 1;
  }
  return relalg::run(args, std::cerr, colourWanted());
}

}  // namespace

int main(int argc, char** argv) { return programMain(argc, argv, "relalg", relalgMain); }
