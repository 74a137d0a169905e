#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "check/engine.h"
#include "check/search.h"

// Deciding whether two queries without minus give the same rows on every
// database of a database's headers: any rows, any ints of 32 bits, any
// texts that loading reads.
//
// Each query is a union of conjunctive queries with comparisons
// (check/conjunctive.h). One union holds every row of the other when, for
// each of its conjunctive queries q and for each way of ordering q's
// values among themselves and among the literals of both queries that q's
// comparisons allow and that ints and texts can take, the other query
// gives q's row on q's own rows with values so ordered: any database on
// which q gives a row holds a copy of those rows, and what either query
// gives depends on its values only through that order. The copies are
// evaluated by relalg's own evaluation, so the rules of comparisons and of
// each operator are evaluation's exactly.

struct proof {
  enum class outcome {
    equivalent,  // both give the same rows on every database
    different,   // `rows` is a database on which they differ
    undecided,   // a query has minus, an error rows may raise, or too
                 // many orderings for the time given
  };
  outcome what = outcome::undecided;
  // For `different`: per table of the database, in its order, the rows'
  // value texts.
  std::vector<std::vector<std::vector<std::string>>> rows;
  // How many orderings were evaluated.
  std::size_t orderings = 0;
};

// Decides whether `yours` and `reference`, whose results have the same
// column types on `db`, are equivalent over every database of `db`'s
// headers, giving up at `until`.
proof proveEquivalence(const query& yours, const query& reference, const database& db,
                       deadline until);
