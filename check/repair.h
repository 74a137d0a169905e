#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "check/engine.h"

// Small edits of an answer that make it agree with the reference, each
// checked as relalg-check checks a query before it is offered: proved
// equivalent where a proof can be had, otherwise no difference on the
// given tables nor on a short search of generated ones.

// One edit: the bytes of the query line from the 1-based `column`, `length`
// of them, replaced by `text`; `says` tells it in words ("change GT to
// GTE").
struct edit {
  std::size_t column = 0;
  std::size_t length = 0;
  std::string text;
  std::string says;
};

struct repair {
  // The answer with its edits made.
  std::string query;
  // In the order of the line.
  std::vector<edit> edits;
  // Proved equivalent, or only not told apart.
  bool proved = false;
};

// The edits of `p` in words: "change GT to GTE", joined by ", and ".
std::string saysOf(const repair& p);
// The hint that offers `p`: "change GT to GTE at 1:25: QUERY agrees with
// the reference (proved)".
std::string hintOf(const repair& p);

// Rows on which the answer is known to differ from the reference, which a
// repair must set right first: `rows` of `db`.
struct knownDifference {
  const database* db = nullptr;
  const choice* rows = nullptr;
};

// The repairs of one edit, or failing those of two, that agree with
// `reference` on `db`'s headers, the proved ones first; at most `most`,
// looked for until `until`. A repair agrees on `known` and on the given
// tables, and is proved equivalent (the reference itself is), or else no
// generated database of up to `perTable` rows per table tells it apart,
// every one of them tried.
std::vector<repair> repairsOf(const query& yours, const query& reference, const database& db,
                              const knownDifference& known, std::size_t perTable, std::size_t most,
                              std::chrono::steady_clock::time_point until);
