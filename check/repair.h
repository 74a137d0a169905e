#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "check/engine.h"

// Small edits of an answer that make it agree with the reference, each
// proved to before it is offered: equivalent by relalg-check's proof, or
// the reference itself written otherwise.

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

// The repairs of one edit, or failing those of two, that give `reference`'s
// rows on every database of `db`'s headers: those of fewer edits first,
// then the shorter queries; at most `most`, looked for until `until`. A
// repair agrees on `known` and on the given tables, then is proved
// equivalent, each proof within a tenth of the search's time, or 100 ms
// when that is more. With minus, which the proof does not take, only the
// reference itself is.
std::vector<repair> repairsOf(const query& yours, const query& reference, const database& db,
                              const knownDifference& known, std::size_t most,
                              std::chrono::steady_clock::time_point until);
