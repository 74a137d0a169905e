#pragma once

#include <cassert>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// Reads the whole file at `path` into `contents`. Returns false when the file
// cannot be opened or read (a directory, say); `contents` is then unspecified.
bool readFile(const std::string& path, std::string& contents);

// Splits a file's contents into lines. A line feed ends a line and a
// carriage return right before it belongs to the line end, as a text-mode
// read gives them. The lines are string_views into the contents, or, for a
// reader of an open file, into the part of the file read so far, which is
// kept only until the next read(): so a file of any size is read holding
// little more than its longest line.
class lineReader {
 public:
  // Raised by read() when the file can no longer be read.
  class EUnreadable {};

  // Lines of `contents`, which must outlive the reader.
  explicit lineReader(std::string_view contents) : rest(contents) {}
  // Lines of `from`, an open file that the reader reads from its current
  // position and that must outlive it. Raises EUnreadable when nothing can
  // be read (a directory, say) and std::bad_alloc when memory runs out.
  explicit lineReader(std::FILE* from);

  struct line {
    std::string_view text;
    // Whether a line feed ended the line. When not, the read stopped at the
    // end of the file and the text is whatever followed the last line feed,
    // which may be nothing.
    bool complete;
  };

  // The next line, valid until the next read(). Raises EUnreadable when the
  // file fails, and std::bad_alloc when memory runs out.
  line read();

  // The 1-based number of the line last read.
  std::size_t lineNumber() const { return number; }

  // Keeps every line read from here on, so that rewind() can go back: a
  // look ahead, which holds what it reads.
  void mark() {
    marking = true;
    marked = rest.data();
    markedNumber = number;
  }
  // Goes back to where mark() was called, to read the same lines again.
  void rewind() {
    assert(marking && "rewind() needs a mark()");
    const char* end = rest.data() + rest.size();
    rest = std::string_view(marked, static_cast<std::size_t>(end - marked));
    number = markedNumber;
    marking = false;
  }

 private:
  // Reads more of the file behind the unread rest; false at its end.
  bool readMore();

  std::string_view rest;
  std::size_t number = 0;
  // Where mark() was called, while `marking` keeps its lines.
  bool marking = false;
  const char* marked = nullptr;
  std::size_t markedNumber = 0;
  std::FILE* file = nullptr;
  std::string buffer;
};
