#include "driver/input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Reserves room for the whole of `file`, of which a first block has been
// read, when its size can be told: growing the string as it fills would
// copy the input again at every step and leave up to twice its size
// reserved while it is loaded. Only a file that gave a whole block is
// asked, so a directory never is.
void reserveWhole(std::FILE* file, std::string& contents) {
  const long here = std::ftell(file);
  if (here < 0 || std::fseek(file, 0, SEEK_END) != 0) return;
  const long size = std::ftell(file);
  if (std::fseek(file, here, SEEK_SET) != 0) return;
  if (size > here) contents.reserve(static_cast<std::size_t>(size) + 1);
}

}  // namespace

bool readFile(const std::string& path, std::string& contents) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return false;
  contents.clear();
  // Large blocks keep the read cheap for inputs of millions of lines.
  constexpr std::size_t block = 1 << 20;
  std::size_t used = 0;
  for (;;) {
    // What is reserved is filled before the string grows.
    const std::size_t want = std::max(block, contents.capacity() - used);
    contents.resize(used + want);
    const std::size_t got = std::fread(contents.data() + used, 1, want, file.get());
    used += got;
    if (got < want) break;
    if (used == block) reserveWhole(file.get(), contents);
  }
  contents.resize(used);
  return std::ferror(file.get()) == 0;
}

namespace {

// What the file is read by: large enough that inputs of millions of lines
// take few reads, small beside the tables they fill.
constexpr std::size_t readBlock = std::size_t{1} << 20;

}  // namespace

lineReader::lineReader(std::FILE* from) : file(from) { readMore(); }

bool lineReader::readMore() {
  if (file == nullptr) return false;
  // The unread rest, and what a mark keeps, move to the front, and the
  // buffer grows only for a line longer than what it holds.
  const char* from = marking ? marked : rest.data();
  const auto kept = static_cast<std::size_t>(rest.data() + rest.size() - from);
  const auto unread = static_cast<std::size_t>(rest.data() - from);
  if (kept != 0 && from != buffer.data()) std::memmove(buffer.data(), from, kept);
  if (buffer.size() - kept < readBlock / 2) buffer.resize(std::max(kept + readBlock, 2 * kept));
  const std::size_t got = std::fread(buffer.data() + kept, 1, buffer.size() - kept, file);
  if (marking) marked = buffer.data();
  rest = std::string_view(buffer.data() + unread, kept + got - unread);
  if (got == 0) {
    if (std::ferror(file) != 0) throw EUnreadable();
    file = nullptr;
    return false;
  }
  return true;
}

lineReader::line lineReader::read() {
  ++number;
  std::size_t end = rest.find('\n');
  while (end == std::string_view::npos) {
    const std::size_t searched = rest.size();
    if (!readMore()) break;
    end = rest.find('\n', searched);
  }
  if (end == std::string_view::npos) {
    const line last{rest, false};
    // Empty, but where the data ends, for rewind().
    rest.remove_prefix(rest.size());
    return last;
  }
  std::string_view text = rest.substr(0, end);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  rest.remove_prefix(end + 1);
  return {text, true};
}
