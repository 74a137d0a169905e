#include "check/check.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>

#include "check/check_report.h"
#include "check/engine.h"
#include "check/fault.h"
#include "check/first_line.h"
#include "check/generate.h"
#include "check/options.h"
#include "check/prove.h"
#include "check/repair.h"
#include "check/search.h"
#include "relalg/core.h"

namespace {

// How many rows of each result's difference the report shows.
constexpr std::size_t shownRows = 5;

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
  // When the search for repairs must end: the check's budget again, a
  // second at most.
  deadline repairDeadline() const {
    return now() + std::min<std::chrono::steady_clock::duration>(budget, std::chrono::seconds(1));
  }
  // When a search that starts now must end.
  deadline until() const { return now() + budget; }

  differs testOn(const database& db) const {
    return [this, &db](const choice& rows) { return differOn(yours, reference, db, rows); };
  }

  // The counterexample `rows` of `db`: its tables, what each query gives
  // on it, and both trees on it for --explain.
  // Tables that neither query names are left out: no row of theirs can
  // change what either gives.
  counterexampleReport counterexampleOf(const database& db, const choice& rows) const {
    counterexampleReport c;
    c.rows = sizeOf(rows);
    const std::vector<bool> named = namedTables(db, yours, reference);
    for (std::size_t t = 0; t < db.tableCount(); ++t) {
      if (!named[t]) continue;
      counterexampleReport::table& table = c.tables.emplace_back();
      table.name = db.name(t);
      table.header = db.header(t);
      for (const std::size_t r : rows[t]) table.rows.push_back(db.values(t, r));
    }
    c.input = db.inputText(yours.line(), rows, &named);
    const contrast on = compareOn(yours, reference, db, rows, o.names, SIZE_MAX);
    c.yours = on.yours;
    c.reference = on.reference;
    c.explained = o.explain;
    if (o.explain) {
      c.yoursDrawing = explainOn(yours, db, rows);
      c.referenceDrawing = explainOn(reference, db, rows);
    }
    c.runs = runsOn(db, rows, &named);
    if (o.hints != checkOptions::hintLevel::none) c.wrongStep = faultOn(yours, reference, db, rows);
    if (o.hints == checkOptions::hintLevel::repair) {
      c.repairsSought = true;
      c.repairs =
          repairsOf(yours, reference, given, knownDifference{&db, &rows}, 3, repairDeadline());
    }
    return c;
  }

  // Both runs on `rows` of `db` (its tables that `only` marks, when
  // given) for --explain with --json.
  std::optional<runReports> runsOn(const database& db, const choice& rows,
                                   const std::vector<bool>* only = nullptr) const {
    if (!o.explain || !o.json) return std::nullopt;
    return runReports{explainJsonOn(yours, db, rows, o.treeRows, only),
                      explainJsonOn(reference, db, rows, o.treeRows, only)};
  }

  counterexampleReport onGivenTables(const contrast& whole) const {
    const choice pool = rowsOf(given, namedTables(given, yours, reference));
    const differs test = testOn(given);
    std::size_t tried = 0;
    const choice start = seedFor(given, pool, whole.witness, test, tried);
    const reduced found = reduce(start, pool, test, until());
    if (const std::optional<counterexampleReport> toward = theWayShown(whole, pool, found))
      return *toward;
    counterexampleReport c = counterexampleOf(given, found.rows);
    c.from = counterexampleReport::source::givenTables;
    c.smallest = found.smallest;
    return c;
  }

  // When on the given tables only one query has rows the other lacks,
  // and `found` differs the other way (a minus can do that), the fewest
  // rows of `pool` on which that one query has such a row, so that the
  // counterexample shows what the report's first line says.
  std::optional<counterexampleReport> theWayShown(const contrast& whole, const choice& pool,
                                                  const reduced& found) const {
    const bool onlyYours = whole.onlyReferenceCount == 0;
    if (onlyYours == (whole.onlyYoursCount == 0)) return std::nullopt;
    const contrast on = compareOn(yours, reference, given, found.rows, o.names, 0);
    if ((onlyYours ? on.onlyYoursCount : on.onlyReferenceCount) > 0) return std::nullopt;
    const differs alone = [&](const choice& rows) {
      return aloneOn(yours, reference, given, rows, onlyYours);
    };
    // The pool gives what the whole tables give, which the test holds of.
    const reduced toward = reduce(pool, pool, alone, until());
    counterexampleReport c = counterexampleOf(given, toward.rows);
    c.from = counterexampleReport::source::givenTables;
    c.smallest = toward.smallest;
    c.alone = onlyYours ? counterexampleReport::side::yours : counterexampleReport::side::reference;
    c.otherWay = sizeOf(found.rows);
    return c;
  }

  // A counterexample found among the databases of at most o.rows rows per
  // table: every set of fewer rows was tried when none of them can hold
  // more than o.rows in one table.
  void claimFewest(counterexampleReport& c) const {
    c.smallest = c.rows <= o.rows + 1;
    c.withinLimit = !c.smallest;
  }

  void onGeneratedTables(checkReport& r) const {
    const std::vector<bool> named = namedTables(given, yours, reference);
    // A few of the given rows may show what all of them hide, when a
    // minus takes out what shows the difference. A quarter of the budget
    // goes to them.
    const generatedSearch part =
        searchGenerated(given, rowsOf(given, named), o.rows, testOn(given), now() + budget / 4);
    if (part.found) {
      r.example = counterexampleOf(given, *part.found);
      r.example->from = counterexampleReport::source::someGivenRows;
      claimFewest(*r.example);
      r.what = checkReport::finding::differs;
      return;
    }
    const valueSet values = valuesFor(given, named, yours, reference, o.rows);
    const std::unique_ptr<database> pool =
        database::generated(given, candidateRows(given, named, values));
    const generatedSearch s =
        searchGenerated(*pool, pool->everything(), o.rows, testOn(*pool), until());
    if (s.found) {
      r.example = counterexampleOf(*pool, *s.found);
      r.example->from = counterexampleReport::source::generated;
      r.example->tried = s.tried;
      claimFewest(*r.example);
      r.what = checkReport::finding::differs;
      return;
    }
    r.what = checkReport::finding::noDifference;
    r.givenSets = {part.tried, part.complete};
    r.generated = {s.tried, s.complete};
    for (std::size_t t = 0; t < given.tableCount(); ++t) {
      if (!named[t]) continue;
      valuesReport& v = r.values.emplace_back();
      v.table = given.name(t);
      const std::vector<std::string> names = given.names(t);
      for (std::size_t c = 0; c < names.size(); ++c)
        v.columns.push_back({names[c], values.columns[t][c]});
    }
  }

  // When the given tables agree: a proof where one can be had, and the
  // search of generated databases where it cannot. A database the proof
  // finds serves when the search finds none.
  void onUntoldTables(checkReport& r) const {
    const proof p = proveEquivalence(yours, reference, given, now() + budget / 2);
    if (p.what == proof::outcome::equivalent) {
      r.what = checkReport::finding::equivalent;
      r.orderings = p.orderings;
      return;
    }
    onGeneratedTables(r);
    if (r.what != checkReport::finding::noDifference || p.what != proof::outcome::different) return;
    const std::unique_ptr<database> built = database::generated(given, p.rows);
    const differs test = testOn(*built);
    const choice all = built->everything();
    // A proof's database differs by its making; the test says so again.
    if (!test(all)) return;
    const reduced found = reduce(all, all, test, until());
    r.example = counterexampleOf(*built, found.rows);
    r.example->from = counterexampleReport::source::proof;
    r.example->smallest = found.smallest;
    r.what = checkReport::finding::differs;
  }

  // Writes the counterexample where --write says. Returns 0, or 1 when the
  // file cannot be written.
  int writeCounterexample(counterexampleReport& c) const {
    std::ofstream file(o.write, std::ios::binary | std::ios::trunc);
    if (!file) return fileProblem(err, o.write, errno);
    file << c.input;
    file.close();
    if (!file) return fileProblem(err, o.write, errno);
    c.writtenTo = o.write;
    return 0;
  }

  int run() const {
    for (const query* q : {&yours, &reference}) {
      if (const std::string message = q->emptyMessage(); !message.empty()) {
        err << message << std::flush;
        return 2;
      }
    }
    checkReport r;
    r.names = o.names;
    r.rowsPerTable = o.rows;
    r.given = compareOn(yours, reference, given, given.everything(), o.names, shownRows, true);
    // relalg's warnings about each query, as relalg writes them, before
    // anything else is told.
    for (const outcome* q : {&r.given.yours, &r.given.reference})
      for (const std::string& w : q->warnings) err << w;
    err << std::flush;
    if (r.given.yours.failed || r.given.reference.failed) {
      err << r.given.yours.message << r.given.reference.message << std::flush;
      return 2;
    }
    if (!r.given.sameColumns) {
      r.what = checkReport::finding::otherColumns;
    } else if (r.given.differ) {
      r.what = checkReport::finding::differs;
      r.example = onGivenTables(r.given);
    } else {
      onUntoldTables(r);
    }
    if (r.what == checkReport::finding::otherColumns)
      r.givenRuns = runsOn(given, given.everything());
    r.line = yours.line();
    r.file = yours.file();
    if (r.what == checkReport::finding::otherColumns &&
        o.hints == checkOptions::hintLevel::repair) {
      r.repairsSought = true;
      r.repairs = repairsOf(yours, reference, given, knownDifference{}, 3, repairDeadline());
    }
    const int written = r.example && !o.write.empty() ? writeCounterexample(*r.example) : 0;
    if (o.json)
      writeReportJson(out, r);
    else
      writeReportText(out, r);
    out.flush();
    if (!out) {
      const relalg::problem p = relalg::problem::unwritable("standard output", "cannot be written");
      relalg::write(err, p);
      return p.status();
    }
    if (written != 0) return written;
    return r.what == checkReport::finding::noDifference ||
                   r.what == checkReport::finding::equivalent
               ? 0
               : 3;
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
