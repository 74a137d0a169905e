#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/engine.h"
#include "check/search.h"

// Databases made up for a check: the given tables' headers with rows built
// from a few values that matter to the queries.

// The values a generated row may hold: per table, per column, in order.
struct valueSet {
  std::vector<std::vector<std::vector<std::string>>> columns;
};

// The values to try in each column of the tables in `named`. A column
// gets each int constant c that a comparison of either query holds against
// its name, with c-1 and c+1, and each text constant with a text just
// before and one just after it (its last byte one lower and one higher)
// and the text with "a" added inside its quotes, which lies between it and
// the text just after;
// the first two of its values in the given tables; the same of every
// column that a comparison holds against it, so that the two can be equal;
// and the fresh values of its type, unlike all the others, which every
// column of that type shares: one, and more while the column holds fewer
// than `perTable` values, so that a table of `perTable` rows can hold as
// many distinct values in each column. A constant held against a name that no given
// column bears (one that a rename made) goes to every column of its type.
valueSet valuesFor(const database& given, const std::vector<bool>& named, const query& yours,
                   const query& reference, std::size_t perTable);

// Every row a generated table may hold, per table of `given`: the rows of
// `values`, every combination, as many as mostCandidates allows; none for
// a table outside `named`, which no query reads, or one with a column of
// an unknown type.
std::vector<std::vector<std::vector<std::string>>> candidateRows(const database& given,
                                                                 const std::vector<bool>& named,
                                                                 const valueSet& values);

// What the search of generated databases found.
struct generatedSearch {
  // The rows of `pool` that make the first database on which the queries
  // differ; none when no database tried differs.
  std::optional<choice> found;
  std::size_t tried = 0;
  // Whether every database of up to the given rows per table was tried.
  bool complete = false;
};

// Tries the databases made of the rows `candidates` of `pool`, at most
// `perTable` rows per table, those of fewer rows in all first, until one
// differs or `until` passes. A database found is thus one of the fewest
// rows that differ, among those of at most `perTable` rows per table.
generatedSearch searchGenerated(const database& pool, const choice& candidates,
                                std::size_t perTable, const differs& test, deadline until);
