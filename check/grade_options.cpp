#include "check/grade_options.h"

#include <map>
#include <type_traits>

#include "relalg/command_line.h"
#include "relalg/words.h"

const char* const gradeUsage =
    "usage: relalg-check --grade [--tables FILE] [--hidden FILE] [--also REFERENCE] "
    "[--forbid WORD] [--require WORD] [--search] [--format FORMAT] [--results FILE|DIR] "
    "[--points P] [--partial F] [--limit SECONDS] [--memory MIB] [--budget SECONDS] [--rows K] "
    "[--hints none|fault|repair] REFERENCE SUBMISSION...\n"
    "       relalg-check --grade --set SET [options] FOLDER...";

const char* const gradeHelp =
    "usage: relalg-check --grade [options] REFERENCE SUBMISSION...\n"
    "       relalg-check --grade --set SET [options] FOLDER...\n"
    "Grades each SUBMISSION, a file whose first line is a query, against the\n"
    "reference query on the first line of REFERENCE, on every table file given;\n"
    "with --set, each FOLDER, a submission holding a file per task of the\n"
    "exercise set SET, on the set's tables. Exits 0 when every submission was\n"
    "graded, 1 and 2 as relalg does for the table files and the reference\n"
    "queries.\n"
    "\n"
    "  --set SET         the exercise set (JSON) whose tasks are graded\n"
    "  --tables FILE     a relalg input whose tables feedback may show\n"
    "  --hidden FILE     a relalg input whose rows feedback never shows\n"
    "  --also REFERENCE  another query that is accepted as correct\n"
    "  --forbid WORD     the operator or condition word must not be used\n"
    "  --require WORD    the operator or condition word must be used\n"
    "  --search          also search generated tables for submissions that pass\n"
    "  --format FORMAT   text (default), csv, json, report, or a platform's results:\n"
    "                    gradescope, prairielearn, coderunner, dodona\n"
    "  --results FILE    write the grades to FILE instead of standard output; for a\n"
    "                    platform, an existing folder gets a file per submission\n"
    "  --points P        points per table file, and for the search (default 1)\n"
    "  --partial F       F (0 to 1) of a test's points for an answer one checked\n"
    "                    repair away from an accepted query (default 0)\n"
    "  --hints WHAT      what feedback adds to a counterexample: none, fault (the\n"
    "                    step that goes wrong; the default) or repair (that, and an\n"
    "                    edit proved to agree with the reference)\n"
    "  --limit SECONDS   time one submission may take on each table file (default 5)\n"
    "  --memory MIB      memory the rows of one evaluation may take (default 512)\n"
    "  --budget SECONDS  time one counterexample search may take (default 0.5)\n"
    "  --rows K          generated tables hold up to K rows each (default 3)\n"
    "  --help            print this help\n";

bool isQueryWord(const std::string& word) {
  return operatorWord(word).has_value() || conditionWord(word).has_value();
}

namespace {

// The format a --format value names. Made on first use, not before main, so
// that a lack of memory there is reported as any other.
const std::map<std::string, gradeFormat>& formats() {
  static const std::map<std::string, gradeFormat> named = {
      {"text", gradeFormat::text},
      {"csv", gradeFormat::csv},
      {"json", gradeFormat::json},
      {"gradescope", gradeFormat::gradescope},
      {"prairielearn", gradeFormat::prairielearn},
      {"coderunner", gradeFormat::coderunner},
      {"dodona", gradeFormat::dodona},
      {"report", gradeFormat::report}};
  return named;
}

}  // namespace

bool isPlatform(gradeFormat f) {
  return f == gradeFormat::gradescope || f == gradeFormat::prairielearn ||
         f == gradeFormat::coderunner || f == gradeFormat::dodona;
}

bool asksForGrading(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--") return false;
    if (a == "--grade") return true;
  }
  return false;
}

std::optional<gradeOptions> readGradeOptions(const std::vector<std::string>& args) {
  static const std::vector<knownOption> known = {
      {"grade"},        {"search"},        {"help"},          {"tables", true}, {"hidden", true},
      {"also", true},   {"forbid", true},  {"require", true}, {"format", true}, {"results", true},
      {"points", true}, {"limit", true},   {"budget", true},  {"memory", true}, {"rows", true},
      {"hints", true},  {"partial", true}, {"set", true}};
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
    } else if (given.name == "set") {
      fine = fine && !value.empty();
      o.set = value;
    } else if (given.name == "partial") {
      number(o.partial);
      fine = fine && o.partial <= 1;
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
  if (!o.set.empty()) {
    // The set says the tables, the accepted queries, the rules and the
    // points of each task.
    for (const givenOption& given : line->options)
      if (given.name == "tables" || given.name == "hidden" || given.name == "also" ||
          given.name == "forbid" || given.name == "require" || given.name == "points")
        return std::nullopt;
    o.submissions = files;
  } else {
    if (files.size() < 2 || o.tables.empty()) return std::nullopt;
    o.references.insert(o.references.begin(), files[0]);
    o.submissions.assign(files.begin() + 1, files.end());
  }
  if (o.submissions.empty()) return std::nullopt;
  if (isPlatform(o.format) && o.submissions.size() != 1 && o.results.empty()) return std::nullopt;
  return o;
}
