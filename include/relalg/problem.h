#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A mistake in the input, or a part of it that is read as written but is
// most likely a slip: the message for the user, the 1-based column in the
// line of the item it names (0 when no single item is to blame) and the
// item's length in bytes, then what can be said to help: hints (what to
// write instead) and notes (what the user may not know).
struct inputProblem {
  std::string message;
  std::size_t column = 0;
  std::size_t length = 0;
  std::vector<std::string> hints = {};
  std::vector<std::string> notes = {};
};
