#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Reads the whole file at `path` into `contents`. Returns false when the file
// cannot be opened or read (a directory, say); `contents` is then unspecified.
bool readFile(const std::string& path, std::string& contents);

// Splits a file's contents into lines. A line feed ends a line and a
// carriage return right before it belongs to the line end, as a text-mode
// read gives them. The lines are string_views into the contents, which must outlive
// the reader.
class lineReader {
 public:
  explicit lineReader(std::string_view contents) : rest(contents) {}

  struct line {
    std::string_view text;
    // Whether a line feed ended the line. When not, the read stopped at the
    // end of the file and the text is whatever followed the last line feed,
    // which may be nothing.
    bool complete;
  };

  line read();

  // The 1-based number of the line last read.
  std::size_t lineNumber() const { return number; }

 private:
  std::string_view rest;
  std::size_t number = 0;
};
