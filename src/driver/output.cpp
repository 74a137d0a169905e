#include "driver/output.h"

#include <cerrno>
#include <cstring>

outputFile::~outputFile() {
  if (file != nullptr) std::fclose(file);
}

void outputFile::fail() {
  if (reason_.empty()) reason_ = errno != 0 ? std::strerror(errno) : "write error";
}

void outputFile::reserve() {
  if (!buffer) buffer = std::make_unique<char[]>(bufferSize);
}

bool outputFile::open(const std::string& path) {
  errno = 0;
  file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    fail();
    return false;
  }
  // Given a buffer, the stream never allocates one of its own.
  if (buffer) std::setvbuf(file, buffer.get(), _IOFBF, bufferSize);
  return true;
}

void outputFile::write(std::string_view text) {
  if (file == nullptr || failed() || text.empty()) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) fail();
}

void outputFile::endLine() {
  if (file == nullptr || failed()) return;
  errno = 0;
  if (std::fputc('\n', file) == EOF || std::fflush(file) != 0) fail();
}

bool outputFile::close() {
  if (file == nullptr) return false;
  errno = 0;
  const bool closed = std::fclose(file) == 0;
  file = nullptr;
  if (!closed) fail();
  return !failed();
}
