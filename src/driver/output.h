#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

// The output file. Every failure to create, write, flush or close it is
// remembered with the system's reason, so that a run never reports success
// for output that did not reach the file.
class outputFile {
 public:
  outputFile() = default;
  ~outputFile();
  outputFile(const outputFile&) = delete;
  outputFile& operator=(const outputFile&) = delete;

  // Sets aside the stream buffer before anything else needs memory, so that
  // a run that later runs out of memory can still write what it owes.
  // Raises std::bad_alloc.
  void reserve();
  // Creates or truncates the file, buffered by the reserved memory when
  // there is some. Returns false, with reason() set, when it cannot be
  // created.
  bool open(const std::string& path);
  // Writes `text` as it stands; the first failure sticks.
  void write(std::string_view text);
  // Writes a line end and flushes, so that everything written so far is in
  // the file.
  void endLine();
  // Closes the file. Returns false when this or any earlier step failed.
  bool close();

  bool failed() const { return !reason_.empty(); }
  const std::string& reason() const { return reason_; }

 private:
  void fail();

  static constexpr std::size_t bufferSize = std::size_t{1} << 16;

  std::FILE* file = nullptr;
  std::unique_ptr<char[]> buffer;
  std::string reason_;
};
