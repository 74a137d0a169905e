#include "check/first_line.h"

#include <fstream>

firstLine readFirstLine(const std::string& path, std::size_t longest) {
  firstLine read;
  std::ifstream in(path, std::ios::binary);
  if (!in) return read;
  char c = 0;
  while (in.get(c) && c != '\n') {
    if (read.text.size() == longest) {
      read.tooLong = true;
      break;
    }
    read.text += c;
  }
  if (in.bad()) return read;
  read.opened = true;
  read.empty = read.text.empty() && !read.tooLong && c != '\n';
  if (!read.text.empty() && read.text.back() == '\r') read.text.pop_back();
  return read;
}
