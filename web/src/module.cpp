// The WebAssembly module's entry points: whole relalg runs on emscripten's
// in-memory file system, called from JavaScript. What a run leaves besides
// its files (the messages, and the page's data) is kept as bytes for the
// caller to read, since the page shows them and the tests compare them
// byte for byte.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/run.h"
#include "page_data.h"
#include "parser/parser.h"
#include "relalg.h"

namespace {

std::string messages;
std::string data;

}  // namespace

extern "C" {

// One run as the program makes it with the arguments argv[0..argc).
EMSCRIPTEN_KEEPALIVE int relalg_run(int argc, const char* const* argv) {
  const std::vector<std::string> args(argv, argv + argc);
  std::ostringstream err;
  const int status = run(args, err);
  messages = err.str();
  return status;
}

// The page's run: relalg input.txt output.txt, watched so that the page's
// data of the tables, with their first `rows` rows, is kept too.
EMSCRIPTEN_KEEPALIVE int relalg_page(std::size_t rows) {
  const std::string input = "input.txt";
  std::ostringstream err;
  std::string contents;
  pageData watch(rows);
  int status = 0;
  if (const std::optional<relalg::problem> unread = relalg::readInput(input, contents)) {
    relalg::write(err, *unread);
    status = unread->status();
  } else {
    status = runOn(std::move(contents), input, "output.txt", err, false, &watch);
  }
  messages = err.str();
  data = watch.json();
  return status;
}

// How deeply a query may nest in this build, lower than the program's for
// the browser's smaller stack.
EMSCRIPTEN_KEEPALIVE std::size_t relalg_max_nesting() { return parser::maxNesting; }

// The messages and the page's data of the last run, as bytes.
EMSCRIPTEN_KEEPALIVE const char* relalg_messages() { return messages.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t relalg_messages_size() { return messages.size(); }
EMSCRIPTEN_KEEPALIVE const char* relalg_data() { return data.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t relalg_data_size() { return data.size(); }

}  // extern "C"
