#include "explain/options.h"

#include <charconv>

#include "explain/recorder.h"

const char* const usageLine =
    "usage: relalg-explain [--ascii] [--json] [--rows N|all] [--html FILE] INPUT";

const char* const helpText =
    "usage: relalg-explain [--ascii] [--json] [--rows N|all] [--html FILE] INPUT\n"
    "Evaluates the query of INPUT as relalg does and draws the query's tree, each\n"
    "step with the rows it gave and each condition with the rows it held for.\n"
    "\n"
    "  --rows N     under each step, its first N rows as the output file has them;\n"
    "               --rows all shows every row\n"
    "  --ascii      draw the tree with plain ASCII characters\n"
    "  --json       write what the run did as JSON instead of the drawing, each\n"
    "               step with its first 100 rows unless --rows says otherwise\n"
    "  --html FILE  also write the tree as a page to FILE, whose steps show their\n"
    "               first 100 rows unless --rows says otherwise\n"
    "  --help       print this help\n";

namespace {

std::optional<std::size_t> readCount(const std::string& text) {
  if (text == "all") return recorder::allRows;
  std::size_t n = 0;
  const char* end = text.data() + text.size();
  const auto [at, problem] = std::from_chars(text.data(), end, n);
  if (text.empty() || problem != std::errc() || at != end) return std::nullopt;
  return n;
}

}  // namespace

std::optional<options> readOptions(const std::vector<std::string>& args) {
  options o;
  std::vector<std::string> inputs;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
      inputs.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--ascii") {
      o.ascii = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--help") {
      o.help = true;
    } else if (a == "--rows" && i + 1 < args.size()) {
      o.rows = readCount(args[++i]);
      if (!o.rows) return std::nullopt;
    } else if (a == "--html" && i + 1 < args.size() && !args[i + 1].empty()) {
      o.html = args[++i];
    } else {
      return std::nullopt;
    }
  }
  if (o.help) return o;
  if (inputs.size() != 1) return std::nullopt;
  o.input = inputs[0];
  return o;
}
