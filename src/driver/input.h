#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reads the whole file at `path` into `contents`. Returns false when the file
// cannot be opened or read (a directory, say); `contents` is then unspecified.
bool readFile(const std::string& path, std::string& contents);

// Splits a file's contents into lines. A line feed ends a line and a
// carriage return right before it belongs to the line end, as a text-mode
// read gives them. The lines are views into the contents, which must outlive
// the reader.
class lineReader {
 public:
  explicit lineReader(std::string_view contents) : rest(contents) {}

  // Reads the next line into `line`. Returns true when a line feed ended it,
  // false when the read stopped at the end of the file instead; such a line
  // holds whatever followed the last line feed, which may be nothing.
  bool read(std::string_view& line);

  // The 1-based number of the line last read.
  std::size_t lineNumber() const { return number; }

 private:
  std::string_view rest;
  std::size_t number = 0;
};
