#pragma once

#include <ostream>

#include "explain/report.h"

// The version of the JSON that writeJson() writes, its first member. It
// changes only when a member changes its meaning or goes; added members
// keep it.
constexpr int reportVersion = 1;

// Writes `r` as one JSON object, ended by a line feed, in the schema that
// docs/explain-json.md describes. Every text of the input is valid UTF-8
// in it, a byte that is none standing as U+FFFD.
void writeJson(std::ostream& out, const runReport& r);
