#include "check/grade_options.h"

#include <map>
#include <type_traits>

#include "relalg/command_line.h"
#include "relalg/words.h"

const char* const gradeUsage =
    "usage: relalg-check --grade [--tables FILE] [--hidden FILE] [--also REFERENCE] "
    "[--forbid WORD] [--require WORD] [--search] [--format FORMAT] [--results FILE] "
    "[--points P] [--limit SECONDS] [--memory MIB] [--budget SECONDS] [--rows K] "
    "[--hints none|fault|repair] REFERENCE SUBMISSION...";

const char* const gradeHelp =
    "usage: relalg-check --grade [options] REFERENCE SUBMISSION...\n"
    "Grades each SUBMISSION, a file whose first line is a query, against the\n"
    "reference query on the first line of REFERENCE, on every table file given.\n"
    "Exits 0 when every submission was graded, 1 and 2 as relalg does for the\n"
    "table files and the reference queries.\n"
    "\n"
    "  --tables FILE     a relalg input whose tables feedback may show\n"
    "  --hidden FILE     a relalg input whose rows feedback never shows\n"
    "  --also REFERENCE  another query that is accepted as correct\n"
    "  --forbid WORD     the operator or condition word must not be used\n"
    "  --require WORD    the operator or condition word must be used\n"
    "  --search          also search generated tables for submissions that pass\n"
    "  --format FORMAT   text (default), csv, json, gradescope, prairielearn, report\n"
    "  --results FILE    write the grades to FILE instead of standard output\n"
    "  --points P        points per table file, and for the search (default 1)\n"
    "  --hints WHAT      what feedback adds to a counterexample: none, fault (the\n"
    "                    step that goes wrong; the default) or repair (that, and an\n"
    "                    edit proved to agree with the reference)\n"
    "  --limit SECONDS   time one submission may take on each table file (default 5)\n"
    "  --memory MIB      memory the rows of one evaluation may take (default 512)\n"
    "  --budget SECONDS  time one counterexample search may take (default 0.5)\n"
    "  --rows K          generated tables hold up to K rows each (default 3)\n"
    "  --help            print this help\n";

namespace {

bool isQueryWord(const std::string& word) {
  return operatorWord(word).has_value() || conditionWord(word).has_value();
}

// The format a --format value names. Made on first use, not before main, so
// that a lack of memory there is reported as any other.
const std::map<std::string, gradeFormat>& formats() {
  static const std::map<std::string, gradeFormat> named = {
      {"text", gradeFormat::text},
      {"csv", gradeFormat::csv},
      {"json", gradeFormat::json},
      {"gradescope", gradeFormat::gradescope},
      {"prairielearn", gradeFormat::prairielearn},
      {"report", gradeFormat::report}};
  return named;
}

}  // namespace

bool asksForGrading(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "--grade") return true;
  }
  return false;
}

std::optional<gradeOptions> readGradeOptions(const std::vector<std::string>& args) {
  static const std::vector<knownOption> known = {
      {"grade"},        {"search"},        {"help"},         {"tables", true},
      {"hidden", true}, {"also", true},    {"forbid", true}, {"require", true},
      {"format", true}, {"results", true}, {"points", true}, {"limit", true},
      {"budget", true}, {"memory", true},  {"rows", true},   {"hints", true}};
  const std::optional<commandLine> line = readCommandLine(args, known);
  if (!line) return std::nullopt;
  gradeOptions o;
  bool fine = true;
  for (const givenOption& given : line->options) {
    const std::string& value = given.value;
    auto number = [&]<class T>(T& into) {
      std::optional<T> n;
      if constexpr (std::is_floating_point_v<T>)
        n = readDecimal(value);
      else
        n = readCount(value);
      if (n) into = *n;
      fine = fine && n.has_value();
    };
    if (given.name == "search") {
      o.search = true;
    } else if (given.name == "help") {
      o.help = true;
    } else if (given.name == "tables" || given.name == "hidden") {
      o.tables.push_back({value, given.name == "hidden"});
    } else if (given.name == "also") {
      o.references.push_back(value);
    } else if (given.name == "forbid" || given.name == "require") {
      fine = fine && isQueryWord(value);
      (given.name == "forbid" ? o.forbid : o.require).push_back(value);
    } else if (given.name == "format") {
      fine = fine && formats().contains(value);
      if (fine) o.format = formats().at(value);
    } else if (given.name == "results") {
      fine = fine && !value.empty();
      o.results = value;
    } else if (given.name == "hints") {
      static const std::map<std::string, gradeOptions::hintLevel> levels = {
          {"none", gradeOptions::hintLevel::none},
          {"fault", gradeOptions::hintLevel::fault},
          {"repair", gradeOptions::hintLevel::repair}};
      fine = fine && levels.contains(value);
      if (fine) o.hints = levels.at(value);
    } else if (given.name == "points") {
      number(o.points);
    } else if (given.name == "limit") {
      number(o.limit);
    } else if (given.name == "budget") {
      number(o.budget);
    } else if (given.name == "memory") {
      number(o.memory);
    } else if (given.name == "rows") {
      number(o.rows);
    }
  }
  if (!fine) return std::nullopt;
  if (o.help) return o;
  const std::vector<std::string>& files = line->operands;
  if (files.size() < 2 || o.tables.empty()) return std::nullopt;
  const bool platform =
      o.format == gradeFormat::gradescope || o.format == gradeFormat::prairielearn;
  if (platform && files.size() != 2) return std::nullopt;
  o.references.insert(o.references.begin(), files[0]);
  o.submissions.assign(files.begin() + 1, files.end());
  return o;
}
