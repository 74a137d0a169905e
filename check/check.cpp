#include "check/check.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>

#include "check/engine.h"
#include "check/first_line.h"
#include "check/generate.h"
#include "check/options.h"
#include "check/report.h"
#include "check/search.h"
#include "relalg.h"

namespace {

// How many rows of each result's difference the report shows.
constexpr std::size_t shownRows = 5;

// The first line of the file at `path`, without its line end; nothing when
// the file cannot be read. The rest of the file is not read.
int fileProblem(std::ostream& err, const std::string& path, int error) {
  const relalg::problem p = relalg::problem::unwritable(path, std::strerror(error));
  relalg::write(err, p);
  return p.status();
}

// What one check compares and how.
struct job {
  const checkOptions& o;
  const database& given;
  const query& yours;
  const query& reference;
  std::ostream& out;
  std::ostream& err;
  std::chrono::steady_clock::duration budget;

  static deadline now() { return std::chrono::steady_clock::now(); }
  // When a search that starts now must end.
  deadline until() const { return now() + budget; }

  differs testOn(const database& db) const {
    return [this, &db](const choice& rows) { return differOn(yours, reference, db, rows); };
  }

  // Shows the counterexample `rows` of `db`, writes it where --write says
  // and draws both queries on it for --explain. Returns the status: 3, or
  // 1 when the file cannot be written.
  int showCounterexample(const database& db, const choice& rows) const {
    const std::string input = db.inputText(yours.line(), rows);
    out << '\n' << input << '\n';
    const contrast on = compareOn(yours, reference, db, rows, o.names, SIZE_MAX);
    writeOutcome(out, "yours", on.yours);
    out << '\n';
    writeOutcome(out, "the reference", on.reference);
    if (o.explain) {
      out << "\nyours on it:\n" << explainOn(yours, db, rows);
      out << "\nthe reference on it:\n" << explainOn(reference, db, rows);
    }
    out.flush();
    if (o.write.empty()) return 3;
    std::ofstream file(o.write, std::ios::binary | std::ios::trunc);
    if (!file) return fileProblem(err, o.write, errno);
    file << input;
    file.close();
    if (!file) return fileProblem(err, o.write, errno);
    out << "\nwritten to " << o.write << '\n';
    return 3;
  }

  int onGivenTables(const contrast& whole) const {
    writeDifference(out, whole);
    const choice pool = rowsOf(given, namedTables(given, yours, reference));
    const differs test = testOn(given);
    std::size_t tried = 0;
    const choice start = seedFor(given, pool, whole.witness, test, tried);
    const reduced found = reduce(start, pool, test, until());
    const std::size_t size = sizeOf(found.rows);
    out << '\n';
    if (found.smallest)
      out << "Smallest counterexample: " << rowCount(size)
          << " of the given tables; no set of fewer rows differs.\n";
    else
      out << "Counterexample: " << rowCount(size)
          << " of the given tables, from which no single row can be taken out; a smaller one "
             "was not ruled out.\n";
    return showCounterexample(given, found.rows);
  }

  // What a search that found no difference tried.
  void writeTried(const std::string& one, const std::string& many, const generatedSearch& s) const {
    out << "no difference on " << s.tried << ' ' << (s.tried == 1 ? one : many) << " of up to "
        << rowCount(o.rows) << " per table"
        << (s.complete ? ", every one there is" : ", when its time ended the search") << '\n';
  }

  // The claim a counterexample of `size` rows, found among those of at
  // most o.rows rows per table, can make: every set of fewer rows was
  // tried when none of them can hold more than o.rows in one table.
  std::string fewest(std::size_t size, const std::string& what) const {
    if (size <= o.rows + 1) return "no " + what + " of fewer rows differs";
    return "no " + what + " of fewer rows, up to " + rowCount(o.rows) + " per table, differs";
  }

  int onGeneratedTables(const contrast& whole) const {
    out << "The two queries agree on the given tables: both give " << rowCount(whole.yours.rowCount)
        << ".\n";
    const std::vector<bool> named = namedTables(given, yours, reference);
    // A few of the given rows may show what all of them hide, when a
    // minus takes out what shows the difference. A quarter of the budget
    // goes to them.
    const generatedSearch part =
        searchGenerated(given, rowsOf(given, named), o.rows, testOn(given), now() + budget / 4);
    if (part.found) {
      const std::size_t size = sizeOf(*part.found);
      out << "They differ on some of the given rows.\n\n";
      out << (size <= o.rows + 1 ? "Smallest counterexample: " : "Counterexample: ")
          << rowCount(size) << " of the given tables; " << fewest(size, "set") << ".\n";
      return showCounterexample(given, *part.found);
    }
    const valueSet values = valuesFor(given, named, yours, reference);
    const std::unique_ptr<database> pool =
        database::generated(given, candidateRows(given, named, values));
    const generatedSearch s =
        searchGenerated(*pool, pool->everything(), o.rows, testOn(*pool), until());
    if (s.found) {
      const std::size_t size = sizeOf(*s.found);
      out << "They differ on a generated database, not made of the given rows, after " << s.tried
          << (s.tried == 1 ? " database" : " databases") << " tried.\n\n"
          << (size <= o.rows + 1 ? "Smallest generated counterexample: "
                                 : "Generated counterexample: ")
          << rowCount(size) << "; " << fewest(size, "generated database") << ".\n";
      return showCounterexample(*pool, *s.found);
    }
    writeTried("set of the given rows", "sets of the given rows", part);
    writeTried("generated database", "generated databases", s);
    out << "values tried: " << valuesText(given, named, values) << '\n'
        << "This does not prove the queries equivalent: other tables may still tell them "
           "apart.\n";
    return 0;
  }

  int run() const {
    for (const query* q : {&yours, &reference}) {
      if (const std::string message = q->emptyMessage(); !message.empty()) {
        err << message << std::flush;
        return 2;
      }
    }
    const contrast whole =
        compareOn(yours, reference, given, given.everything(), o.names, shownRows);
    if (whole.yours.failed || whole.reference.failed) {
      err << whole.yours.message << whole.reference.message << std::flush;
      return 2;
    }
    int status = 0;
    if (!whole.sameColumns) {
      writeColumns(out, whole, o.names);
      status = 3;
    } else if (whole.differ) {
      status = onGivenTables(whole);
    } else {
      status = onGeneratedTables(whole);
    }
    out.flush();
    if (!out) {
      const relalg::problem p = relalg::problem::unwritable("standard output", "cannot be written");
      relalg::write(err, p);
      return p.status();
    }
    return status;
  }
};

}  // namespace

int checkRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::optional<checkOptions> o = readCheckOptions(args);
  if (!o) {
    err << checkUsage << std::endl;
    return 1;
  }
  if (o->help) {
    out << checkHelp << std::flush;
    return out ? 0 : 1;
  }
  try {
    database given;
    std::string line;
    if (const int status = given.load(o->input, line, err); status != 0) return status;
    std::string referenceLine = o->reference;
    if (!o->expect) {
      const firstLine read = readFirstLine(o->reference);
      if (!read.opened) {
        const relalg::problem p = relalg::problem::unopenable(o->reference);
        relalg::write(err, p);
        return p.status();
      }
      referenceLine = read.text;
    }
    const query yours(line, o->input);
    const query reference(referenceLine, o->expect ? "--expect" : o->reference);
    const auto budget = secondsOf(o->budget);
    return job{*o, given, yours, reference, out, err, budget}.run();
  } catch (const std::bad_alloc&) {
    const relalg::problem p = relalg::problem::outOfMemory();
    relalg::write(err, p);
    return p.status();
  }
}
