#include "explain/options.h"

#include "explain/recorder.h"
#include "relalg/command_line.h"

const char* const usageLine =
    "usage: relalg-explain [--ascii] [--json] [--rows N|all] [--html FILE] [--svg FILE] "
    "[--unicode | --latex] INPUT";

const char* const helpText =
    "usage: relalg-explain [--ascii] [--json] [--rows N|all] [--html FILE] [--svg FILE] "
    "[--unicode | --latex] INPUT\n"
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
    "  --svg FILE   also write the tree as an SVG picture to FILE, each step with\n"
    "               its textbook notation, its count and its header\n"
    "  --unicode    write the query in textbook notation (σ π ρ × ∪ − ⋈) instead;\n"
    "               with --rows, each step's notation with its first rows\n"
    "  --latex      the same as a LaTeX math fragment (amsmath and amssymb); with\n"
    "               --rows, each step's notation with its first rows as a tabular\n"
    "  --help       print this help\n";

namespace {

std::optional<std::size_t> readRows(const std::string& text) {
  if (text == "all") return recorder::allRows;
  return readCount(text);
}

}  // namespace

std::optional<options> readOptions(const std::vector<std::string>& args) {
  static const std::vector<knownOption> known = {{"ascii"},      {"json"},       {"help"},
                                                 {"rows", true}, {"html", true}, {"svg", true},
                                                 {"unicode"},    {"latex"}};
  const std::optional<commandLine> line = readCommandLine(args, known);
  if (!line) return std::nullopt;
  options o;
  for (const givenOption& given : line->options) {
    if (given.name == "ascii") {
      o.ascii = true;
    } else if (given.name == "json") {
      o.json = true;
    } else if (given.name == "help") {
      o.help = true;
    } else if (given.name == "unicode") {
      o.unicode = true;
    } else if (given.name == "latex") {
      o.latex = true;
    } else if (given.name == "rows") {
      o.rows = readRows(given.value);
      if (!o.rows) return std::nullopt;
    } else if (given.value.empty()) {
      return std::nullopt;
    } else if (given.name == "svg") {
      o.svg = given.value;
    } else {
      o.html = given.value;
    }
  }
  if (o.help) return o;
  if (o.unicode && o.latex) return std::nullopt;
  // The notation is written instead of the drawing, the report, the page
  // and the picture, none of which would then be written.
  if ((o.unicode || o.latex) && (o.json || !o.html.empty() || !o.svg.empty())) return std::nullopt;
  if (line->operands.size() != 1) return std::nullopt;
  o.input = line->operands[0];
  return o;
}
