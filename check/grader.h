#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/engine.h"
#include "check/fault.h"
#include "check/first_line.h"
#include "check/grade_options.h"
#include "check/grade_tables.h"
#include "check/grades.h"
#include "check/search.h"

// The longest query line a submission may hold; a longer one is marked
// failed without being read further.
constexpr std::size_t longestQuery = 100000;

// An accepted query and what it gives on every table file.
struct acceptedQuery {
  std::unique_ptr<gradedQuery> parsed;
  std::vector<result> results;
};

// Grades submissions one after the other against the accepted queries, on
// table files loaded once. A submission's result rows are released once it
// is graded: of every distinct query tree, the grader keeps per table file
// a digest of its result and what grading it found (the error's words, the
// limit reached, the counts of differing rows and one row of the
// difference), its counterexample and where it goes wrong there; of every
// group, its first counterexample, which the trees after it mostly reuse.
// Its memory thus grows with the distinct trees and query lines, never
// with the rows of a result.
class grader {
 public:
  // `files` and `accepted` must outlive the grader; every accepted query
  // must give rows on every file.
  grader(const gradeOptions& options, const std::vector<std::unique_ptr<tableFile>>& files,
         const std::vector<acceptedQuery>& accepted);

  // Grades the submission at `path`, the class's `index`th.
  submissionGrade grade(const std::string& path, std::size_t index);
  const std::vector<resultGroup>& groups() const { return found; }
  double maxScore() const;
  // For the teacher: names every group's example, its shortest member,
  // and its mistake: for a wrong group the fault and checked repair of
  // that example on each table file it differs on, hidden ones too, for a
  // failing group its error. `grades` are the grades this grader gave;
  // their groups are filled in, and a group's example is not known before.
  void explainGroups(classGrades& grades);

 private:
  // What a query gives on one table file, against its accepted query.
  struct fileOutcome {
    enum class kind { passed, otherColumns, rowsDiffer, failed, stopped };
    kind what = kind::passed;
    // For a failure, the error's own words, which name its kind and its item
    // but not its place (each submission gets relalg's message at its own
    // column); for a stop, the limit reached; for other columns, both
    // headers.
    std::string message;
    // For a result of rows.
    resultDigest digest;
    // For a difference.
    rowDifference difference;
    bool operator==(const fileOutcome& other) const {
      return what == other.what && message == other.message && digest == other.digest &&
             difference.onlyYours == other.difference.onlyYours &&
             difference.onlyReference == other.difference.onlyReference &&
             difference.witness == other.difference.witness;
    }
  };
  // A group: those that give the same on every table file, or that fail
  // alike (the same errors' words, the same limits, wherever they arise);
  // and its first counterexample per table file.
  struct groupState {
    std::vector<fileOutcome> key;
    verdict what = verdict::correct;
    std::size_t reference = 0;
    std::vector<std::optional<choice>> examples;
  };
  // A query tree met before (the same bracket form, whatever its blanks):
  // its group, what it gives on each table file, its errors, its first
  // query and its counterexamples.
  struct knownTree {
    std::size_t group = 0;
    std::vector<fileOutcome> outcomes;
    std::unique_ptr<gradedQuery> first;
    std::vector<std::optional<inputProblem>> errors;
    std::vector<std::optional<reduced>> examples;
    // Per table file, whether the search ran out of time.
    std::vector<bool> cutOff;
    // Per table file, where the first query goes wrong on the
    // counterexample, once looked for: finding it evaluates every step on
    // the whole file.
    std::vector<std::optional<std::optional<fault>>> faults;
    // Per table file, its steps' prints on all the file's rows, made as it
    // was graded there, which finding a fault reads.
    std::vector<std::vector<stepOutcome>> printsOnAll;
    // Whether it is one checked repair away from its accepted query, once
    // --partial has asked.
    std::optional<bool> oneRepairAway;
    // That repair's query.
    std::string repaired;
  };

  std::optional<std::string> notGradable(const firstLine& read, const gradedQuery& q,
                                         std::string& said) const;
  std::optional<std::string> brokenRule(const query& q) const;
  knownTree& evaluated(const gradedQuery& parsed);
  void classify(knownTree& k, const std::vector<result>& results);
  void compare(submissionGrade& g, const query& yours, knownTree& known,
               const std::vector<std::string>& messages);
  tableGrade differenceOn(const query& yours, knownTree& known, std::size_t file);
  // The counterexample of `yours` on `file` as the tree's search found it.
  counterexample exampleOn(const query& yours, const query& reference, knownTree& known,
                           std::size_t file);
  // The tree's fault on the counterexample of `file`, which it must have,
  // found once per tree, at its place in `yours`' line.
  std::optional<fault> faultFor(knownTree& known, const query& yours, const query& reference,
                                std::size_t file);
  // What --hints adds to a counterexample `rows` of `db`: the step `f` of
  // `yours` that goes wrong, with a checked repair for --hints repair (or
  // `repairs`), as relalg writes a message; empty for --hints none unless
  // `repairs`.
  std::string hintsOn(const query& yours, const query& reference, const database& db,
                      const choice& rows, const std::optional<fault>& f, std::string& mistake,
                      bool repairs) const;
  // Whether `yours` is one checked repair away from its accepted query:
  // --partial's test.
  bool nearlyRight(const query& yours, knownTree& known);
  tableGrade searched(const query& yours, const std::string& tree, std::size_t reference);
  // searched() but for a lack of memory, which it raises.
  tableGrade searchOnce(const query& yours, const std::string& tree, std::size_t reference);

  const gradeOptions& o;
  const std::vector<std::unique_ptr<tableFile>>& files;
  const std::vector<acceptedQuery>& accepted;
  std::vector<resultGroup> found;
  std::vector<groupState> states;
  std::map<std::string, knownTree> trees;
  // The last tree that reached a limit, kept apart from `trees`.
  knownTree scratch;
  // The search's finding per query tree and accepted query.
  std::map<std::pair<std::string, std::size_t>, tableGrade> searches;
};
