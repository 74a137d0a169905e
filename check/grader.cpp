#include "check/grader.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <new>
#include <sstream>
#include <tuple>

#include "check/fault.h"
#include "check/generate.h"
#include "check/repair.h"
#include "check/report.h"
#include "relalg/failure.h"
#include "relalg/memory_reserve.h"
#include "relalg/words.h"

namespace {

using clock = std::chrono::steady_clock;

// Raised by a counterexample search's test past the search's time.
struct searchCutOff {};

clock::time_point after(double seconds) { return clock::now() + secondsOf(seconds); }

std::string outcomeText(const std::string& who, const outcome& o) {
  std::ostringstream text;
  writeOutcome(text, who, o);
  return text.str();
}

}  // namespace

grader::grader(const gradeOptions& options,
               const std::vector<std::unique_ptr<tableFile>>& tableFiles,
               const std::vector<acceptedQuery>& acceptedQueries)
    : o(options), files(tableFiles), accepted(acceptedQueries) {}

double grader::maxScore() const {
  return o.points * static_cast<double>(files.size() + (o.search ? 1 : 0));
}

std::optional<std::string> grader::notGradable(const firstLine& read, const gradedQuery& q,
                                               std::string& said) const {
  if (!read.opened) return "cannot open this file";
  if (read.empty) return "the file is empty";
  const node* e = q.expression();
  if (e == nullptr || read.text.find_first_not_of(" \t") == std::string::npos) {
    said = emptyQueryMessage(q.file());
    return "the first line holds no query";
  }
  // An expression that is neither an operator nor a table is not
  // relational algebra: prose, or SQL, with or without brackets. relalg's
  // message for it says what to write instead.
  if (operatorWord(e->text)) return std::nullopt;
  for (const auto& f : files)
    if (f->tables().find(e->getText()) != nullptr) return std::nullopt;
  said = evaluateOn(q, *files.front(), clock::time_point::max(), SIZE_MAX).message;
  return "the first line is not a query";
}

std::optional<std::string> grader::brokenRule(const query& q) const {
  const std::vector<std::string> words = q.words();
  auto uses = [&](const std::string& w) {
    return std::find(words.begin(), words.end(), w) != words.end();
  };
  for (const std::string& w : o.forbid)
    if (uses(w)) return "uses " + w + ", which is not allowed";
  for (const std::string& w : o.require)
    if (!uses(w)) return "does not use " + w + ", which is required";
  return std::nullopt;
}

void grader::classify(knownTree& k, const std::vector<result>& results) {
  // The accepted query it comes closest to: the one it agrees with on the
  // most table files, the first of those.
  std::size_t reference = 0;
  std::size_t bestAgreed = 0;
  // Per table file, whether it gives the rows of that accepted query.
  std::vector<bool> passes(files.size(), false);
  bool failed = false;
  for (std::size_t a = 0; a < accepted.size(); ++a) {
    std::vector<bool> same(files.size(), false);
    for (std::size_t f = 0; f < files.size(); ++f)
      same[f] = results[f].what == result::kind::rows &&
                sameResult(results[f].relation(), accepted[a].results[f].relation());
    const auto agreed = static_cast<std::size_t>(std::count(same.begin(), same.end(), true));
    if (agreed > bestAgreed) {
      bestAgreed = agreed;
      reference = a;
      passes = std::move(same);
    }
  }
  for (const result& r : results) failed = failed || r.what != result::kind::rows;
  // What grading needs of the rows, found while they are here.
  std::vector<fileOutcome>& outcomes = k.outcomes;
  outcomes.assign(files.size(), fileOutcome{});
  std::vector<fileOutcome> failures;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const result& mine = results[f];
    fileOutcome& out = outcomes[f];
    if (mine.what != result::kind::rows) {
      out.what = mine.what == result::kind::failed ? fileOutcome::kind::failed
                                                   : fileOutcome::kind::stopped;
      out.message = mine.what == result::kind::failed ? mine.error->message : mine.message;
      if (std::find(failures.begin(), failures.end(), out) == failures.end())
        failures.push_back(out);
      continue;
    }
    const relalg::relation ref = accepted[reference].results[f].relation();
    const relalg::relation yours = mine.relation();
    out.digest = digestOf(yours);
    if (passes[f]) {
      out.what = fileOutcome::kind::passed;
    } else if (yours.columns() != ref.columns()) {
      out.what = fileOutcome::kind::otherColumns;
      out.message = "yours gives " + yours.header() + ", the reference " + ref.header();
    } else {
      out.what = fileOutcome::kind::rowsDiffer;
      out.difference = differenceOf(yours, ref);
    }
  }
  // Those that fail are grouped by the errors' words and the limits they
  // reach, whatever the other table files give: the same unknown table is
  // one mistake, wherever rows let it arise.
  std::sort(failures.begin(), failures.end(), [](const fileOutcome& a, const fileOutcome& b) {
    return std::tie(a.what, a.message) < std::tie(b.what, b.message);
  });
  const std::vector<fileOutcome>& key = failed ? failures : outcomes;
  for (std::size_t g = 0; g < states.size(); ++g)
    if ((failed || states[g].reference == reference) && states[g].key == key) {
      k.group = g;
      return;
    }
  groupState s;
  s.key = key;
  s.what = failed                       ? verdict::failed
           : bestAgreed == files.size() ? verdict::correct
                                        : verdict::wrong;
  s.reference = reference;
  s.examples.resize(files.size());
  resultGroup made;
  made.what = s.what;
  found.push_back(std::move(made));
  states.push_back(std::move(s));
  k.group = states.size() - 1;
}

grader::knownTree& grader::evaluated(const gradedQuery& parsed) {
  const std::string form = parsed.parsed().toString();
  if (const auto known = trees.find(form); known != trees.end()) return known->second;
  // --memory is in MiB; one too large for a byte count means no limit.
  const std::size_t bytes = o.memory > (SIZE_MAX >> 20U) ? SIZE_MAX : o.memory << 20U;
  // Every table file gets the whole time and memory: a file that stops the
  // submission must not cost it the files after it.
  std::vector<result> results;
  // The fault is looked for only with hints, and only on files whose rows
  // feedback may show.
  std::vector<std::vector<stepOutcome>> prints(files.size());
  bool stopped = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const bool faultShown = o.hints != gradeOptions::hintLevel::none && !files[i]->hidden;
    results.push_back(
        evaluateOn(parsed, *files[i], after(o.limit), bytes, faultShown ? &prints[i] : nullptr));
    stopped = stopped || results.back().what == result::kind::stopped;
  }
  knownTree k;
  k.printsOnAll = std::move(prints);
  k.first = std::make_unique<gradedQuery>(parsed.line(), parsed.file());
  for (const result& r : results) k.errors.push_back(r.error);
  k.examples.resize(files.size());
  k.cutOff.resize(files.size());
  k.faults.resize(files.size());
  classify(k, results);
  // A stop depends on the machine's speed at the time: the next
  // submission of the same tree gets its own try.
  if (stopped) {
    scratch = std::move(k);
    return scratch;
  }
  return trees.emplace(form, std::move(k)).first->second;
}

submissionGrade grader::grade(const std::string& path, std::size_t index) {
  submissionGrade g;
  g.file = path;
  g.maxScore = maxScore();
  const firstLine read = readFirstLine(path, longestQuery);
  g.query = read.text;
  if (read.tooLong) {
    g.what = verdict::failed;
    g.reason = "the query line is longer than " + std::to_string(longestQuery) + " bytes";
    return g;
  }
  const gradedQuery parsed(read.text, path);
  if (const std::optional<std::string> why = notGradable(read, parsed, g.warnings)) {
    g.what = verdict::notGradable;
    g.reason = *why;
    g.remarks.push_back({1, 0, *why, true});
    return g;
  }
  const query& yours = parsed.checked;
  if (const std::optional<std::string> why = brokenRule(yours)) {
    g.what = verdict::ruleBroken;
    g.reason = *why;
    return g;
  }
  g.warnings =
      lineWarnings(parsed, g.remarks) + warningsAbout(parsed, files.front()->tables(), &g.remarks);
  knownTree& known = evaluated(parsed);
  std::vector<std::string> messages;
  for (std::size_t f = 0; f < files.size(); ++f) {
    if (!known.errors[f]) {
      messages.push_back(known.outcomes[f].message);
      continue;
    }
    const inputProblem moved = movedTo(*known.errors[f], *known.first, parsed);
    messages.push_back(messageOf(parsed, moved));
    const bool told = std::any_of(g.remarks.begin(), g.remarks.end(), [&](const codeRemark& r) {
      return r.error && r.column == moved.column && r.text == moved.message;
    });
    if (!told) g.remarks.push_back({1, moved.column, moved.message, true});
  }
  found[known.group].members.push_back(index);
  g.group = known.group;
  g.what = states[known.group].what;
  compare(g, yours, known, messages);
  return g;
}

void grader::compare(submissionGrade& g, const query& yours, knownTree& known,
                     const std::vector<std::string>& messages) {
  // An error is a fault of the query, wherever rows let it arise; a limit
  // reached on one table file costs that file alone.
  const bool failing =
      std::any_of(known.outcomes.begin(), known.outcomes.end(),
                  [](const fileOutcome& f) { return f.what == fileOutcome::kind::failed; });
  std::vector<std::string> wrongOn;
  std::vector<std::string> failedOn;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const tableFile& file = *files[f];
    const fileOutcome& mine = known.outcomes[f];
    tableGrade t;
    t.label = file.label;
    t.description = file.description;
    t.hidden = file.hidden;
    switch (mine.what) {
      case fileOutcome::kind::failed:
        t.what = tableGrade::kind::failed;
        t.detail = messages[f];
        failedOn.push_back(file.label + ": " + mine.message);
        break;
      case fileOutcome::kind::stopped:
        t.what = tableGrade::kind::stopped;
        t.detail = mine.message;
        failedOn.push_back("stopped at " + mine.message + " on " + file.label);
        break;
      case fileOutcome::kind::passed:
        t.what = tableGrade::kind::passed;
        if (failing)
          t.detail = "no points, as the query fails on another table file";
        else
          t.score = o.points;
        break;
      case fileOutcome::kind::otherColumns:
        t.what = tableGrade::kind::otherColumns;
        t.detail = mine.message;
        wrongOn.push_back(file.label + " (other columns)");
        break;
      case fileOutcome::kind::rowsDiffer:
        if (failing) {
          t.what = tableGrade::kind::differs;
          t.onlyYours = mine.difference.onlyYours;
          t.onlyReference = mine.difference.onlyReference;
          t.detail = "the query fails on another table file, so no counterexample was looked for";
          break;
        }
        t = differenceOn(yours, known, f);
        wrongOn.push_back(file.label +
                          (!t.example ? std::string(" (no counterexample in time")
                           : t.example->smallest
                               ? " (smallest counterexample: " + rowCount(t.example->rows)
                               : " (counterexample: " + rowCount(t.example->rows)) +
                          ")");
        break;
    }
    t.maxScore = o.points;
    g.tables.push_back(std::move(t));
  }
  const std::size_t reference = states[known.group].reference;
  if (g.what == verdict::correct && o.search) {
    tableGrade t = searched(yours, known.first->parsed().toString(), reference);
    if (t.what == tableGrade::kind::differs) {
      g.what = verdict::wrong;
      wrongOn.push_back("a generated database (" + rowCount(t.example->rows) + ")");
    }
    t.maxScore = o.points;
    g.tables.push_back(std::move(t));
  } else if (o.search) {
    tableGrade t;
    t.label = "generated tables";
    t.maxScore = o.points;
    g.tables.push_back(std::move(t));
  }
  if (g.what == verdict::wrong && o.partial > 0 && nearlyRight(yours, known))
    for (tableGrade& t : g.tables)
      if (t.what == tableGrade::kind::differs || t.what == tableGrade::kind::otherColumns) {
        t.score = o.partial * o.points;
        t.partial = true;
      }
  for (const tableGrade& t : g.tables) g.score += t.score;
  auto joined = [](const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& p : parts) text += (text.empty() ? "" : "; ") + p;
    return text;
  };
  if (g.what == verdict::failed)
    g.reason = joined(failedOn);
  else if (g.what == verdict::wrong)
    g.reason = "differs on " + joined(wrongOn);
  else
    g.reason = "gives the accepted rows on every table file";
  if (known.oneRepairAway.value_or(false) && g.what == verdict::wrong) {
    g.reason += "; one checked repair away from an accepted query";
    g.repaired = known.repaired;
  }
}

bool grader::nearlyRight(const query& yours, knownTree& known) {
  if (known.oneRepairAway) return *known.oneRepairAway;
  const query& reference = accepted[states[known.group].reference].parsed->checked;
  known.oneRepairAway = false;
  for (std::size_t f = 0; f < files.size(); ++f) {
    const fileOutcome::kind k = known.outcomes[f].what;
    if (k != fileOutcome::kind::rowsDiffer && k != fileOutcome::kind::otherColumns) continue;
    // The rows the repair must set right first: the counterexample, or
    // the whole file when the columns differ.
    const database& db = files[f]->db;
    const choice rows = known.examples[f] ? known.examples[f]->rows : db.everything();
    try {
      const std::vector<repair> offered =
          repairsOf(yours, reference, db, knownDifference{&db, &rows}, 1, after(o.budget));
      known.oneRepairAway = !offered.empty();
      if (!offered.empty()) known.repaired = offered.front().query;
    } catch (const std::bad_alloc&) {
      memoryReserve::renew();
    }
    break;
  }
  return *known.oneRepairAway;
}

tableGrade grader::differenceOn(const query& yours, knownTree& known, std::size_t file) {
  groupState& s = states[known.group];
  const tableFile& f = *files[file];
  const query& reference = accepted[s.reference].parsed->checked;
  const database& db = f.db;
  // The proof of smallest stops itself at the budget; seeding and
  // narrowing, which evaluate on large parts of the table file, are cut
  // off at twice the budget, so that no slow query holds the class up.
  const clock::time_point cutOff = after(2 * o.budget);
  const differs test = [&](const choice& rows) {
    if (clock::now() > cutOff) throw searchCutOff{};
    return differOn(yours, reference, db, rows);
  };
  const rowDifference& whole = known.outcomes[file].difference;
  // The same tree has the same counterexample. Another tree of the group
  // most often differs on the group's one too, which then needs no search
  // from the whole table file.
  if (!known.examples[file] && !known.cutOff[file]) {
    try {
      const choice pool = rowsOf(db, namedTables(db, yours, reference));
      if (s.examples[file] && test(*s.examples[file])) {
        known.examples[file] = reduce(*s.examples[file], pool, test, after(o.budget));
      } else {
        std::size_t tried = 0;
        const choice start = seedFor(db, pool, whole.witness, test, tried);
        known.examples[file] = reduce(start, pool, test, after(o.budget));
      }
      if (!s.examples[file]) s.examples[file] = known.examples[file]->rows;
    } catch (const searchCutOff&) {
      known.cutOff[file] = true;
    } catch (const std::bad_alloc&) {
      // The machine's memory ends a search as its time does: the
      // submission keeps its verdict, without a counterexample.
      known.cutOff[file] = true;
      memoryReserve::renew();
    }
  }

  tableGrade t;
  t.label = f.label;
  t.description = f.description;
  t.hidden = f.hidden;
  t.what = tableGrade::kind::differs;
  t.onlyYours = whole.onlyYours;
  t.onlyReference = whole.onlyReference;
  if (!known.examples[file]) {
    t.detail = "no counterexample was found within the search's time";
    return t;
  }
  t.example = exampleOn(yours, reference, known, file);
  return t;
}

counterexample grader::exampleOn(const query& yours, const query& reference, knownTree& known,
                                 std::size_t file) {
  const tableFile& f = *files[file];
  const reduced& cut = *known.examples[file];
  counterexample c;
  c.rows = sizeOf(cut.rows);
  c.smallest = cut.smallest;
  // A hidden file's rows are the teacher's: only the teacher's formats
  // show them.
  c.input = f.db.inputText(yours.line(), cut.rows);
  const contrast on = compareOn(yours, reference, f.db, cut.rows, false, SIZE_MAX);
  c.yours = outcomeText("yours", on.yours);
  c.reference = outcomeText("the reference", on.reference);
  if (f.hidden || o.hints == gradeOptions::hintLevel::none) return c;
  c.fault = hintsOn(yours, reference, f.db, cut.rows, faultFor(known, yours, reference, file),
                    c.mistake, false);
  return c;
}

std::optional<fault> grader::faultFor(knownTree& known, const query& yours, const query& reference,
                                      std::size_t file) {
  if (!known.faults[file])
    known.faults[file] =
        faultOn(known.first->checked, reference, files[file]->db, known.examples[file]->rows,
                known.printsOnAll[file].empty() ? nullptr : &known.printsOnAll[file]);
  std::optional<fault> here = *known.faults[file];
  if (here) {
    here->column = columnMoved(here->column, known.first->parsed(), yours.core().parsed());
    here->length = itemLength(yours.line(), here->column);
  }
  return here;
}

void grader::explainGroups(classGrades& grades) {
  for (std::size_t g = 0; g < found.size(); ++g) {
    resultGroup& group = grades.groups[g];
    const std::vector<std::size_t>& members = group.members;
    if (members.empty()) continue;
    group.example = *std::min_element(members.begin(), members.end(), [&](auto a, auto b) {
      return grades.submissions[a].query.size() < grades.submissions[b].query.size();
    });
    group.faults.assign(files.size(), "");
    // A failing group is named by its first error's words.
    if (group.what == verdict::failed && !states[g].key.empty()) {
      const fileOutcome& first = states[g].key.front();
      group.mistake =
          first.what == fileOutcome::kind::stopped ? "stopped at " + first.message : first.message;
    }
    if (group.what != verdict::wrong) continue;
    const submissionGrade& example = grades.submissions[group.example];
    const gradedQuery parsed(example.query, example.file);
    const auto known = trees.find(parsed.parsed().toString());
    if (known == trees.end()) continue;
    const query& reference = accepted[states[g].reference].parsed->checked;
    std::string why;
    for (std::size_t f = 0; f < files.size(); ++f) {
      if (!known->second.examples[f]) continue;
      const choice& rows = known->second.examples[f]->rows;
      std::string mistake;
      try {
        const std::optional<fault> wrong = faultFor(known->second, parsed.checked, reference, f);
        group.faults[f] =
            hintsOn(parsed.checked, reference, files[f]->db, rows, wrong, mistake, true);
        if (why.empty() && wrong) why = wrong->why;
      } catch (const std::bad_alloc&) {
        memoryReserve::renew();
      }
      if (group.mistake.empty()) group.mistake = mistake;
    }
    if (group.mistake.empty()) group.mistake = why;
  }
}

std::string grader::hintsOn(const query& yours, const query& reference, const database& db,
                            const choice& rows, const std::optional<fault>& f, std::string& mistake,
                            bool repairs) const {
  if (o.hints == gradeOptions::hintLevel::none && !repairs) return "";
  if (!f) return "";
  std::vector<remark> hints;
  if (o.hints == gradeOptions::hintLevel::repair || repairs) {
    const std::vector<repair> offered =
        repairsOf(yours, reference, db, knownDifference{&db, &rows}, 1, after(o.budget));
    for (const repair& p : offered) {
      mistake = saysOf(p);
      hints.push_back({remark::kind::hint, hintOf(p), {}});
    }
  }
  const failure shown{1, f->column, f->why, excerpt::of(yours.line(), 1, f->column, f->length),
                      hints};
  return formatted(yours.file(), false, "fault: ", shown);
}

tableGrade grader::searched(const query& yours, const std::string& tree, std::size_t reference) {
  try {
    return searchOnce(yours, tree, reference);
  } catch (const std::bad_alloc&) {
    // Nothing is claimed of a search the machine's memory cut short, and
    // nothing is kept of it: another submission may find the memory.
    memoryReserve::renew();
    tableGrade t;
    t.label = "generated tables";
    t.what = tableGrade::kind::stopped;
    t.detail = "the memory there is";
    return t;
  }
}

tableGrade grader::searchOnce(const query& yours, const std::string& tree, std::size_t reference) {
  const auto key = std::make_pair(tree, reference);
  if (const auto known = searches.find(key); known != searches.end()) return known->second;
  // The search draws values from a table file's rows: a visible one's,
  // unless every file is hidden, when what it finds is not shown.
  const tableFile* model = files.front().get();
  for (const auto& f : files)
    if (!f->hidden) {
      model = f.get();
      break;
    }
  const database& given = model->db;
  const query& ref = accepted[reference].parsed->checked;
  const std::vector<bool> named = namedTables(given, yours, ref);
  const valueSet values = valuesFor(given, named, yours, ref, o.rows);
  const std::unique_ptr<database> pool =
      database::generated(given, candidateRows(given, named, values));
  const database& made = *pool;
  const generatedSearch s = searchGenerated(
      made, made.everything(), o.rows,
      [&](const choice& rows) { return differOn(yours, ref, made, rows); }, after(o.budget));
  tableGrade t;
  t.label = "generated tables";
  t.hidden = model->hidden;
  if (s.found) {
    t.what = tableGrade::kind::differs;
    counterexample c;
    c.rows = sizeOf(*s.found);
    c.smallest = true;
    c.generated = true;
    c.input = made.inputText(yours.line(), *s.found);
    const contrast on = compareOn(yours, ref, made, *s.found, false, SIZE_MAX);
    c.yours = outcomeText("yours", on.yours);
    c.reference = outcomeText("the reference", on.reference);
    t.example = std::move(c);
  } else {
    t.what = tableGrade::kind::passed;
    t.score = o.points;
    t.detail = "no difference on " + std::to_string(s.tried) +
               (s.tried == 1 ? " database" : " databases") + " of up to " + rowCount(o.rows) +
               " per table";
  }
  searches.emplace(key, t);
  return t;
}
