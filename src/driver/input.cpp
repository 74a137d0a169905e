#include "driver/input.h"

#include <cstdio>
#include <memory>

bool readFile(const std::string& path, std::string& contents) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  if (!file) return false;
  contents.clear();
  // Large blocks keep the read cheap for inputs of millions of lines.
  constexpr std::size_t block = 1 << 20;
  std::size_t used = 0;
  for (;;) {
    contents.resize(used + block);
    const std::size_t got = std::fread(contents.data() + used, 1, block, file.get());
    used += got;
    if (got < block) break;
  }
  contents.resize(used);
  return std::ferror(file.get()) == 0;
}

lineReader::line lineReader::read() {
  ++number;
  const std::size_t end = rest.find('\n');
  if (end == std::string_view::npos) {
    const line last{rest, false};
    rest = {};
    return last;
  }
  std::string_view text = rest.substr(0, end);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  rest.remove_prefix(end + 1);
  return {text, true};
}
