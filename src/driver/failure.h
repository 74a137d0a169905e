#pragma once

#include <cstddef>
#include <ostream>
#include <string>

// An error in the input that ends a run: the 1-based line and column it
// names (column 0 when no single item is to blame) and what is wrong.
struct failure {
  std::size_t line;
  std::size_t column;
  std::string message;
};

// Writes the message of `f` to `err` as every program of the suite reports
// an error in the input, naming the input by `inputName`.
void report(std::ostream& err, const std::string& inputName, const failure& f);
