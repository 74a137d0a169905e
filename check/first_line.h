#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The first line of a file, as relalg-check reads a reference, and grading
// a submission: the query on it, and nothing after it.
struct firstLine {
  // Whether the file could be opened and read.
  bool opened = false;
  // Whether the file holds no byte at all.
  bool empty = false;
  // Whether the line goes on past the most bytes asked for.
  bool tooLong = false;
  // The line without its line feed, and without a carriage return before
  // it.
  std::string text;
};

// Reads at most `longest` + 1 bytes of the first line of `path`; the rest of
// the file is never read.
firstLine readFirstLine(const std::string& path, std::size_t longest = SIZE_MAX);
