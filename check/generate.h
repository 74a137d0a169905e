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

// The values a generated row may hold, per type word.
struct valueSet {
  std::vector<std::string> ints;
  std::vector<std::string> texts;
  const std::vector<std::string>* of(const std::string& type) const;
};

// The values to try: each int constant c that a comparison of either query
// names, with c-1 and c+1; each text constant with a text just before and
// one just after it (its last byte one lower, and one higher); a few values
// of the given tables; and one fresh value per type, unlike all the others.
valueSet valuesFor(const database& given, const choice& read, const query& yours,
                   const query& reference);

// Every row a generated table may hold, per table of `given`: the rows of
// `values` of each column's type, for the tables in `named`, as many as
// mostCandidates allows; none for the other tables, which no query reads,
// and none for a table with a column of an unknown type.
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

// Tries the databases made of `pool`'s rows, at most `perTable` rows per
// table, those of fewer rows in all first, until one differs or `until`
// passes. A database found is thus one of the fewest rows that differ.
generatedSearch searchGenerated(const database& pool, std::size_t perTable, const differs& test,
                                deadline until);
