// Drives a whole run on the fuzzer's bytes as the input file and checks what
// every run promises: status 0 with the query line and an empty line first
// in the output, and on standard error nothing but warnings; or status 2
// with exactly one error, after any warnings, and the output either
// untouched or holding at least the query line and the empty line. Every
// line on standard error is a message line ("relalg: ...") or one of the
// lines that follow one: the input line, the caret line, a hint or a note.
// And nothing of the query line is ignored without a word: in a complete
// run, every byte of line 1 but blanks and the brackets and separators
// outside quotes is read by the evaluation or named by a warning, except
// the condition of a select over no rows, which is never evaluated.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "diagnostics/unread.h"
#include "table/table.h"
#include "tests/whole_run.h"

namespace {

void check(bool ok, const char* what, const std::string& detail) {
  if (ok) return;
  std::fprintf(stderr, "property broken: %s\n%s\n", what, detail.c_str());
  std::abort();
}

std::size_t count(std::string_view text, std::string_view word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1))
    ++n;
  return n;
}

bool startsWith(std::string_view text, std::string_view head) {
  return text.substr(0, head.size()) == head;
}

// A line that follows a message: " 12 | the line", "    | ^~~", "hint: ...",
// "note: ...".
bool followsMessage(std::string_view line) {
  if (startsWith(line, "hint: ") || startsWith(line, "note: ")) return true;
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i == 0) return false;
  const std::size_t digits = i;
  while (i < line.size() && line[i] >= '0' && line[i] <= '9') ++i;
  if (i > digits) return startsWith(line.substr(i), " | ");
  return startsWith(line.substr(i), "|");
}

// Whether a message line is a warning: "warning: " right after its place,
// "relalg: input.txt:LINE[:COLUMN]: " or "relalg: input.txt: ".
bool isWarning(std::string_view line) {
  std::string_view rest = line.substr(std::string_view("relalg: input.txt:").size());
  for (int part = 0; part < 2 && !rest.empty() && rest[0] >= '0' && rest[0] <= '9'; ++part) {
    while (!rest.empty() && rest[0] >= '0' && rest[0] <= '9') rest.remove_prefix(1);
    if (!startsWith(rest, ":")) return false;
    rest.remove_prefix(1);
  }
  return startsWith(rest, " warning: ");
}

// Checks that every line on standard error is a message line or follows
// one, and returns the message lines.
std::vector<std::string_view> messageLines(std::string_view message) {
  std::vector<std::string_view> lines;
  while (!message.empty()) {
    const std::size_t end = message.find('\n');
    check(end != std::string_view::npos, "every line on standard error ends", std::string(message));
    const std::string_view line = message.substr(0, end);
    message.remove_prefix(end + 1);
    if (startsWith(line, "relalg: "))
      lines.push_back(line);
    else
      check(followsMessage(line), "a line after a message is an excerpt, hint or note",
            std::string(line));
  }
  return lines;
}

bool warningLine(std::string_view line) {
  return startsWith(line, "relalg: input.txt:") && isWarning(line);
}

// Marks the bytes of the query line that the evaluation reads, that
// warnings name, and that a select over no rows leaves unevaluated.
class coverage : public relalg::runWatch, public observer {
 public:
  explicit coverage(std::string_view queryLine)
      : query(queryLine), covered(queryLine.size(), false) {}

  observer* evaluating(const relalg::input& /*loaded*/, const relalg::query& /*q*/) override {
    return this;
  }
  void evaluated(const relalg::input& /*loaded*/, const relalg::query& /*q*/,
                 const relalg::evaluation& /*done*/) override {}
  void notEvaluated(const relalg::input& /*loaded*/, const relalg::problem& /*why*/) override {}
  void warned(const failure& w) override {
    if (w.line == 1) mark(w.column, w.shown.length);
  }
  void begin(const node& /*n*/) override {}
  void end(const node& n, const view& result) override {
    const node* parent = n.getParent();
    if (!result.rows().empty() || parent == nullptr || parent->text != "select" ||
        parent->child(0) != &n)
      return;
    if (const node* condition = parent->child(1))
      mark(condition->column, spanLength(query, *condition));
  }
  void tested(const node& /*n*/, std::uint64_t /*rows*/, std::uint64_t /*held*/) override {}
  void read(const node& n) override { mark(n.column, n.text.size()); }

  // The first byte that should be covered and is not, as a 1-based
  // column; 0 when there is none.
  std::size_t firstUncovered() const {
    bool quoted = false;
    for (std::size_t i = 0; i < query.size(); ++i) {
      const char c = query[i];
      if (c == '\'') quoted = !quoted;
      const bool structure = !quoted && (c == '(' || c == ')' || c == ',');
      if (c != ' ' && !structure && !covered[i]) return i + 1;
    }
    return 0;
  }

 private:
  void mark(std::size_t column, std::size_t length) {
    if (column == 0) return;
    for (std::size_t i = column - 1; i < column - 1 + length && i < covered.size(); ++i)
      covered[i] = true;
  }

  std::string_view query;
  std::vector<bool> covered;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Nested products multiply row counts: three of them over a few dozen rows
  // already need gigabytes, which is the input's size, not a fault.
  if (count(input, "product") > 2) return -1;

  std::string_view query = input.substr(0, input.find('\n'));
  if (query.size() < input.size() && !query.empty() && query.back() == '\r') query.remove_suffix(1);
  coverage seen(query);
  runSetup setup;
  setup.input = std::string(input);
  setup.watch = &seen;
  const runOutcome outcome = runWhole(setup);
  const int status = outcome.status;
  const std::string& message = outcome.err;
  const std::string written = outcome.output.value_or("");

  const std::string head = std::string(query) + "\n\n";
  const bool startsWithQuery = written.compare(0, head.size(), head) == 0;

  check(status == 0 || status == 2, "status is 0 or 2", std::to_string(status) + " " + message);
  // An error is the last message line, since warnings come before it; its
  // own text may read like a warning (an item such as "warning: x"), so it
  // is known by its place, not its words.
  const std::vector<std::string_view> lines = messageLines(message);
  if (status == 0) {
    for (std::string_view line : lines)
      check(warningLine(line), "a complete run writes no error, only warnings", message);
    check(startsWithQuery, "the output starts with the query line and an empty line", written);
    const std::size_t missed = seen.firstUncovered();
    check(missed == 0, "every byte of the query line is read or named by a warning",
          std::string(query) + "\nat column " + std::to_string(missed) + "\n" + message);
  } else {
    check(!lines.empty(), "a failed run writes its error", message);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i)
      check(warningLine(lines[i]), "exactly one error, after any warnings", message);
    check(written == untouchedOutput || startsWithQuery,
          "the output is untouched or starts with the query line", written);
  }
  return 0;
}
