// Drives a whole run on the fuzzer's bytes as the input file and checks what
// every run promises: status 0 with the query line and an empty line first
// in the output, or status 2 with exactly one message line and the output
// either untouched or holding at least the query line and the empty line.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "driver/run.h"

namespace {

const char* const untouched = "previous content\n";

void check(bool ok, const char* what, const std::string& detail) {
  if (ok) return;
  std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.c_str());
  std::abort();
}

std::string readBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::size_t count(std::string_view text, std::string_view word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
    ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Nested products multiply row counts: three of them over a few dozen rows
  // already need gigabytes, which is the input's size, not a fault.
  if (count(input, "product") > 2) return -1;

  static const std::string output = "/tmp/relalg-fuzz-" + std::to_string(getpid()) + ".txt";
  std::ofstream(output, std::ios::binary) << untouched;
  std::ostringstream err;
  const int status = runOn(std::string(input), "input.txt", output, err);
  const std::string message = err.str();
  const std::string written = readBack(output);

  std::string_view query = input.substr(0, input.find('\n'));
  if (query.size() < input.size() && !query.empty() && query.back() == '\r') query.remove_suffix(1);
  const std::string head = std::string(query) + "\n\n";
  const bool startsWithQuery = written.compare(0, head.size(), head) == 0;

  check(status == 0 || status == 2, "status is 0 or 2", std::to_string(status) + " " + message);
  if (status == 0) {
    check(message.empty(), "a complete run writes no message", message);
    check(startsWithQuery, "the output starts with the query line and an empty line", written);
  } else {
    check(message.rfind("relalg: ", 0) == 0, "a message starts with relalg: ", message);
    check(message.find('\n') == message.size() - 1, "exactly one message line", message);
    check(written == untouched || startsWithQuery,
          "the output is untouched or starts with the query line", written);
  }
  return 0;
}
