#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "check/engine.h"

// Where an answer first goes wrong: the lowest step of its plan whose
// result, on a set of rows on which it differs from the reference,
// matches no step of the reference with the same column types, while each
// of its inputs matches one.

struct fault {
  // The step's whole text in the query line: its 1-based byte column and
  // its length through its closing bracket.
  std::size_t column = 0;
  std::size_t length = 0;
  // Its operator word; empty for a table.
  std::string word;
  // What it does wrong on those rows, in a line.
  std::string why;
};

// The fault of `yours` on `rows` of `db`; nothing when no step is found
// (a query that fails there, or whose every step gives what some step of
// the reference gives). `yoursOnAll`, when given, is what
// stepsOn(yours, db, db.everything(), false) gives, made while yours was
// evaluated on all of db's rows anyway.
std::optional<fault> faultOn(const query& yours, const query& reference, const database& db,
                             const choice& rows,
                             const std::vector<stepOutcome>* yoursOnAll = nullptr);
