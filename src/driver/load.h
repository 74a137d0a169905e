#pragma once

#include <map>
#include <string>
#include <string_view>

#include "driver/failure.h"
#include "driver/warnings.h"
#include "parser/parser.h"
#include "relalg.h"
#include "table/catalog.h"

// Loading an input file, shared by every program that reads one.

// Splits `contents` into the query line and the table blocks that follow
// it, and loads every block into `tables`. Returns the query line. Raises
// `failure` for the first line that cannot be loaded and std::bad_alloc
// when memory runs out; `tables` then holds what was loaded before. What
// loads but is most likely a slip goes to `warns` as it is found. The header
// line of each table loaded goes to `headers`, when given.
std::string loadInput(std::string_view contents, catalog& tables, warnings& warns,
                      std::map<std::string, relalg::headerLine>* headers = nullptr);

// The failure for an error `e` in the query line `query`: the message, the
// line with the item marked, e's hints and notes, and a note at a quote
// that the line never closes.
failure queryFailure(std::string_view query, const parser::EInput& e);
