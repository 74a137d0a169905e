#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "explain/report.h"

// The characters that draw a tree's guides.
struct glyphs {
  const char* branch;      // before a child that has siblings after it
  const char* lastBranch;  // before a last child
  const char* pipe;        // below a child that has siblings after it
  const char* blank;       // below a last child
  const char* gap;         // in place of the elided levels
  const char* rowsPipe;    // before the rows of a node with children
  static const glyphs boxes;
  static const glyphs ascii;
};

// Writes the drawing of `r` as text: one line per step, with guides, its
// label, and the state it was left in; under each step that gave a table,
// the header and first `rows` rows of that table as the output file writes
// them (no more than the report keeps). A run of elided nodes takes one
// line. Every line's width is bounded whatever the query's depth.
void writeText(std::ostream& out, const runReport& r, const glyphs& g, std::size_t rows);

// The text a drawing gives the state of `s`: "3 rows  emp(id int)",
// "held for 2 of 6 rows", "not evaluated" and so on.
std::string stateText(const reportStep& s);

// "1 row", "2 rows": `n` and `noun`, plural unless n is 1.
std::string counted(std::uint64_t n, const char* noun);
