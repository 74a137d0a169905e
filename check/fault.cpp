#include "check/fault.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Whether `a` and `b` give the same rows of the same column types: both
// kept as texts, or both as prints.
bool sameResult(const stepOutcome& a, const stepOutcome& b) {
  return a.evaluated && b.evaluated && a.types == b.types && a.count == b.count &&
         a.print == b.print && a.rows == b.rows;
}

// The rows of `a` that `b` lacks; both are in row order.
// The rows of `a` that `b` lacks, in `a`'s row order.
std::vector<std::string> onlyIn(const stepOutcome& a, const stepOutcome& b) {
  std::vector<std::string> theirs = b.rows;
  std::sort(theirs.begin(), theirs.end());
  std::vector<std::string> only;
  for (const std::string& r : a.rows)
    if (!std::binary_search(theirs.begin(), theirs.end(), r)) only.push_back(r);
  return only;
}

std::string named(const stepOutcome& s) { return s.word.empty() ? "table" : s.word; }

// What `s` does wrong, told against the step of the reference with its
// column types that comes closest while giving other rows: of its
// operator if there is one, with the fewest rows apart. `where` says on
// which rows, for a step that differs only on the given tables.
std::optional<std::string> whyOf(const stepOutcome& s, const std::vector<stepOutcome>& reference,
                                 const std::string& where) {
  const stepOutcome* closest = nullptr;
  std::size_t apart = 0;
  bool typed = false;
  for (const stepOutcome& r : reference) {
    if (!r.evaluated || r.types != s.types) continue;
    typed = true;
    const std::size_t rows = onlyIn(s, r).size() + onlyIn(r, s).size();
    if (rows == 0) continue;
    const std::size_t d = rows + (r.word == s.word ? 0 : 1);
    if (closest == nullptr || d < apart) {
      closest = &r;
      apart = d;
    }
  }
  if (!typed)
    return "no step of the reference gives rows of these column types, as this " + named(s) +
           " does";
  if (closest == nullptr) return std::nullopt;
  const std::string theirs = "the reference's " + named(*closest);
  if (const std::vector<std::string> extra = onlyIn(s, *closest); !extra.empty())
    return "this " + named(s) + " gives the row " + extra.front() + where + ", which " + theirs +
           " does not give";
  return "this " + named(s) + " does not give the row " + onlyIn(*closest, s).front() + where +
         ", which " + theirs + " gives";
}

// The fault at `s`, the step at `at`, told on the counterexample, or else
// on the given tables, where it must differ: `onAll()` gives the steps of
// both queries there with their rows.
template <class rowsOnAll>
std::optional<fault> faultAt(const stepOutcome& s, std::size_t at,
                             const std::vector<stepOutcome>& theirs, rowsOnAll&& onAll) {
  std::optional<std::string> why = whyOf(s, theirs, "");
  if (!why) {
    const auto [mine, reference] = onAll();
    why = whyOf(mine[at], reference, " on the given tables");
  }
  if (!why) return std::nullopt;
  return fault{s.column, s.length, s.word, *why};
}

}  // namespace

std::optional<fault> faultOn(const query& yours, const query& reference, const database& db,
                             const choice& rows, const std::vector<stepOutcome>* yoursOnAll) {
  // A step is right where some step of the reference gives what it gives,
  // on these rows and on all the given ones: on a few rows alone, a select
  // that keeps them all gives what its table gives.
  // On all of them, the steps' prints: the texts of every row of every
  // step of a large table would cost more than the rest of the check.
  const std::vector<stepOutcome> mine = stepsOn(yours, db, rows);
  const std::vector<stepOutcome> theirs = stepsOn(reference, db, rows);
  std::vector<stepOutcome> made;
  if (yoursOnAll == nullptr) made = stepsOn(yours, db, db.everything(), false);
  const std::vector<stepOutcome>& mineOnAll = yoursOnAll != nullptr ? *yoursOnAll : made;
  const std::vector<stepOutcome>& theirsOnAll = printsOnAll(reference, db);
  const auto rowsOnAll = [&] {
    return std::pair(stepsOn(yours, db, db.everything()), stepsOn(reference, db, db.everything()));
  };
  if (mine.empty() || !mine.back().evaluated || mineOnAll.size() != mine.size())
    return std::nullopt;
  std::vector<bool> wrong(mine.size(), false);
  for (std::size_t i = 0; i < mine.size(); ++i) {
    bool matched = false;
    for (std::size_t j = 0; j < theirs.size() && j < theirsOnAll.size(); ++j)
      matched |= sameResult(mine[i], theirs[j]) && sameResult(mineOnAll[i], theirsOnAll[j]);
    wrong[i] = !matched;
  }
  for (std::size_t i = 0; i < mine.size(); ++i) {
    if (!wrong[i]) continue;
    const bool inputsRight = std::none_of(mine[i].inputs.begin(), mine[i].inputs.end(),
                                          [&](std::size_t in) { return wrong[in]; });
    if (!inputsRight) continue;
    return faultAt(mine[i], i, theirs, rowsOnAll);
  }
  // Every step gives what some step of the reference gives, each in its
  // place: the answer's whole result is where it goes wrong.
  return faultAt(mine.back(), mine.size() - 1, {theirs.back()}, [&] {
    auto [mineRows, theirRows] = rowsOnAll();
    return std::pair(std::move(mineRows), std::vector<stepOutcome>{theirRows.back()});
  });
}
