// The WebAssembly module's entry points: whole relalg and relalg-check runs
// on emscripten's in-memory file system, called from JavaScript. What a run
// leaves besides its files (the messages, and the run's report or the
// check's report) is kept as bytes for the caller to read, since the page
// shows them and the tests compare them byte for byte.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "check/check.h"
#include "explain/explain.h"
#include "explain/explanation.h"
#include "explain/json.h"
#include "explain/recorder.h"
#include "explain/report.h"
#include "relalg/core.h"
#include "relalg/words.h"

namespace {

std::string messages;
std::string data;

// Keeps the report of a watched run as relalg-explain --json writes it,
// each table with its first `rows` rows.
class reportWatch : public relalg::runWatch {
 public:
  explicit reportWatch(std::size_t shownRows) : rows(shownRows) {}

  observer* evaluating(const relalg::input& /*loaded*/, const relalg::query& q) override {
    record.emplace(q.parsed(), rows);
    return &*record;
  }
  void evaluated(const relalg::input& loaded, const relalg::query& q,
                 const relalg::evaluation& done) override {
    const relalg::problem* failed = done.failure ? &*done.failure : nullptr;
    const explanation e(*q.expression(), *record, failed != nullptr ? &failed->where : nullptr,
                        done.failedAt);
    std::vector<relalg::problem> told = loaded.warnings;
    told.insert(told.end(), done.warnings.begin(), done.warnings.end());
    keep(&e, loaded, told, failed);
    // The recorder points into the query's tree, which lives only until now.
    record.reset();
  }
  void notEvaluated(const relalg::input& loaded, const relalg::problem& why) override {
    keep(nullptr, loaded, loaded.warnings, &why);
  }

  // The report, empty when the run made none (an input it could not read,
  // or memory that ran out).
  std::string json;

 private:
  void keep(const explanation* e, const relalg::input& loaded,
            const std::vector<relalg::problem>& told, const relalg::problem* failed) {
    std::ostringstream text;
    writeJson(text, runReport(e, &loaded.tables, rows, loaded.query, told, failed));
    json = text.str();
  }

  std::size_t rows;
  std::optional<recorder> record;
};

}  // namespace

extern "C" {

// One run as the program makes it with the arguments argv[0..argc).
EMSCRIPTEN_KEEPALIVE int relalg_run(int argc, const char* const* argv) {
  const std::vector<std::string> args(argv, argv + argc);
  std::ostringstream err;
  const int status = relalg::run(args, err);
  messages = err.str();
  return status;
}

// The page's run: relalg input.txt output.txt, watched so that the run's
// report, each table with its first `rows` rows, is kept too.
EMSCRIPTEN_KEEPALIVE int relalg_page(std::size_t rows) {
  const std::string input = "input.txt";
  std::ostringstream err;
  std::string contents;
  reportWatch watch(rows);
  int status = 0;
  if (const std::optional<relalg::problem> unread = relalg::readInput(input, contents)) {
    relalg::write(err, *unread);
    status = unread->status();
  } else {
    status = relalg::runOn(std::move(contents), input, "output.txt", err, false, &watch);
  }
  messages = err.str();
  data = watch.json.empty() ? "null" : std::move(watch.json);
  return status;
}

// One check as relalg-check makes it with the arguments argv[0..argc):
// its report (standard output) is kept as the data, its messages as the
// messages.
EMSCRIPTEN_KEEPALIVE int relalg_check(int argc, const char* const* argv) {
  const std::vector<std::string> args(argv, argv + argc);
  std::ostringstream out;
  std::ostringstream err;
  const int status = checkRun(args, out, err);
  messages = err.str();
  data = out.str();
  return status;
}

// One run of relalg-explain with the arguments argv[0..argc): what it
// writes to standard output is kept as the data, its messages as the
// messages.
EMSCRIPTEN_KEEPALIVE int relalg_explain(int argc, const char* const* argv) {
  const std::vector<std::string> args(argv, argv + argc);
  std::ostringstream out;
  std::ostringstream err;
  const int status = explainRun(args, out, err);
  messages = err.str();
  data = out.str();
  return status;
}

// The words of the query language as the one table of the core lists
// them, as the data: {"operators": [...], "conditions": [...], "operands":
// {word: [first, second, rest], ...}}, each operand by its kind, for the
// build of the page, which takes its words from here.
EMSCRIPTEN_KEEPALIVE void relalg_words() {
  const auto quoted = [](std::string_view text) { return "\"" + std::string(text) + "\""; };
  const auto list = [&](const std::vector<std::string>& words) {
    std::string text = "[";
    for (const std::string& w : words) text += (text.size() > 1 ? "," : "") + quoted(w);
    return text + "]";
  };
  std::string operands;
  for (const wordEntry& e : allWords())
    operands += (operands.empty() ? "" : ",") + quoted(e.text) + ":[" +
                quoted(operandName(e.first[0])) + "," + quoted(operandName(e.first[1])) + "," +
                quoted(operandName(e.rest)) + "]";
  data = "{\"operators\":" + list(operatorWords()) + ",\"conditions\":" + list(conditionWords()) +
         ",\"operands\":{" + operands + "}}";
}

// How deeply a query may nest in this build, lower than the program's for
// the browser's smaller stack.
EMSCRIPTEN_KEEPALIVE std::size_t relalg_max_nesting() { return relalg::maxNesting; }

// The messages and the report of the last run or check, as bytes.
EMSCRIPTEN_KEEPALIVE const char* relalg_messages() { return messages.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t relalg_messages_size() { return messages.size(); }
EMSCRIPTEN_KEEPALIVE const char* relalg_data() { return data.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t relalg_data_size() { return data.size(); }

}  // extern "C"
