#include "check/options.h"

#include <string>

#include "relalg/command_line.h"

const char* const checkUsage =
    "usage: relalg-check [--names] [--rows K] [--budget SECONDS] [--write FILE] [--explain] "
    "[--json [--tree-rows N]] [--hints none|fault|repair] INPUT (REFERENCE | --expect QUERY)";

const char* const checkHelp =
    "usage: relalg-check [options] INPUT REFERENCE\n"
    "       relalg-check [options] --expect QUERY INPUT\n"
    "       relalg-check --grade [options] REFERENCE SUBMISSION... (--grade --help)\n"
    "Checks the query on line 1 of INPUT against the reference query, the first\n"
    "line of REFERENCE: whether the two give the same rows on INPUT's tables and\n"
    "on generated tables of the same columns; if not, the smallest set of rows on\n"
    "which they differ. Exits 0 when they agree on everything tried, 3 when they\n"
    "differ, 1 and 2 as relalg does.\n"
    "\n"
    "  --expect QUERY    the reference query itself, instead of a REFERENCE file\n"
    "  --names           results must also have the same column names\n"
    "  --rows K          generated tables hold up to K rows each (default 3)\n"
    "  --budget SECONDS  how long the searches may take (default 2)\n"
    "  --write FILE      write the counterexample to FILE as an input of relalg\n"
    "  --explain         draw both queries' trees on the counterexample\n"
    "  --json            write the report as JSON (docs/check-json.md)\n"
    "  --tree-rows N     with --explain and --json, each step of both queries'\n"
    "                    runs with its first N rows (default 100)\n"
    "  --hints WHAT      when they differ: none, fault (the step that goes wrong)\n"
    "                    or repair (that, and edits proved to agree; the default)\n"
    "  --help            print this help\n";

std::optional<checkOptions> readCheckOptions(const std::vector<std::string>& args) {
  static const std::vector<knownOption> known = {
      {"names"},           {"explain"},     {"help"},       {"json"},
      {"expect", true},    {"write", true}, {"rows", true}, {"budget", true},
      {"tree-rows", true}, {"hints", true}};
  const std::optional<commandLine> line = readCommandLine(args, known);
  if (!line) return std::nullopt;
  checkOptions o;
  for (const givenOption& given : line->options) {
    if (given.name == "names") {
      o.names = true;
    } else if (given.name == "explain") {
      o.explain = true;
    } else if (given.name == "json") {
      o.json = true;
    } else if (given.name == "help") {
      o.help = true;
    } else if (given.name == "expect") {
      if (o.expect) return std::nullopt;
      o.expect = true;
      o.reference = given.value;
    } else if (given.name == "write") {
      if (given.value.empty()) return std::nullopt;
      o.write = given.value;
    } else if (given.name == "hints") {
      if (given.value == "none")
        o.hints = checkOptions::hintLevel::none;
      else if (given.value == "fault")
        o.hints = checkOptions::hintLevel::fault;
      else if (given.value == "repair")
        o.hints = checkOptions::hintLevel::repair;
      else
        return std::nullopt;
    } else if (given.name == "rows" || given.name == "tree-rows") {
      const std::optional<std::size_t> k = readCount(given.value);
      if (!k) return std::nullopt;
      (given.name == "rows" ? o.rows : o.treeRows) = *k;
    } else {
      const std::optional<double> seconds = readDecimal(given.value);
      if (!seconds) return std::nullopt;
      o.budget = *seconds;
    }
  }
  if (o.help) return o;
  const std::vector<std::string>& files = line->operands;
  if (files.size() != (o.expect ? 1U : 2U)) return std::nullopt;
  o.input = files[0];
  if (!o.expect) o.reference = files[1];
  return o;
}
