#include "check/options.h"

#include <charconv>
#include <cmath>

const char* const checkUsage =
    "usage: relalg-check [--names] [--rows K] [--budget SECONDS] [--write FILE] [--explain] "
    "INPUT (REFERENCE | --expect QUERY)";

const char* const checkHelp =
    "usage: relalg-check [options] INPUT REFERENCE\n"
    "       relalg-check [options] --expect QUERY INPUT\n"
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
    "  --help            print this help\n";

namespace {

std::optional<std::size_t> readCount(const std::string& text) {
  std::size_t n = 0;
  const char* end = text.data() + text.size();
  const auto [at, problem] = std::from_chars(text.data(), end, n);
  if (text.empty() || problem != std::errc() || at != end) return std::nullopt;
  return n;
}

std::optional<double> readSeconds(const std::string& text) {
  double seconds = 0;
  const char* end = text.data() + text.size();
  const auto [at, problem] = std::from_chars(text.data(), end, seconds);
  if (text.empty() || problem != std::errc() || at != end || !std::isfinite(seconds) || seconds < 0)
    return std::nullopt;
  return seconds;
}

}  // namespace

std::optional<checkOptions> readCheckOptions(const std::vector<std::string>& args) {
  checkOptions o;
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool valueFollows = i + 1 < args.size();
    if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
      files.push_back(a);
    } else if (a == "--") {
      optionsEnded = true;
    } else if (a == "--names") {
      o.names = true;
    } else if (a == "--explain") {
      o.explain = true;
    } else if (a == "--help") {
      o.help = true;
    } else if (a == "--expect" && valueFollows && !o.expect) {
      o.expect = true;
      o.reference = args[++i];
    } else if (a == "--write" && valueFollows && !args[i + 1].empty()) {
      o.write = args[++i];
    } else if (a == "--rows" && valueFollows) {
      const std::optional<std::size_t> k = readCount(args[++i]);
      if (!k) return std::nullopt;
      o.rows = *k;
    } else if (a == "--budget" && valueFollows) {
      const std::optional<double> seconds = readSeconds(args[++i]);
      if (!seconds) return std::nullopt;
      o.budget = *seconds;
    } else {
      return std::nullopt;
    }
  }
  if (o.help) return o;
  if (files.size() != (o.expect ? 1U : 2U)) return std::nullopt;
  o.input = files[0];
  if (!o.expect) o.reference = files[1];
  return o;
}
