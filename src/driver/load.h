#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "driver/input.h"
#include "driver/warnings.h"
#include "parser/parser.h"
#include "relalg/catalog.h"
#include "relalg/core.h"
#include "relalg/failure.h"

// Loading an input file, shared by every program that reads one.

// Where loading tells the lines that each table was read from: the header
// line to `headers` and the row lines to `rows`, each when given. A table
// that replaces another of its name replaces its lines too.
struct lineBook {
  std::map<std::string, relalg::headerLine>* headers = nullptr;
  std::map<std::string, relalg::rowLines>* rows = nullptr;
};

// Splits `contents` into the query line and the table blocks that follow
// it, and loads every block into `tables`. Returns the query line. Raises
// `failure` for the first line that cannot be loaded and std::bad_alloc
// when memory runs out; `tables` then holds what was loaded before. What
// loads but is most likely a slip goes to `warns` as it is found, and the
// lines of each table to `lines`.
std::string loadInput(std::string_view contents, catalog& tables, warnings& warns,
                      const lineBook& lines = {});
// The same for the lines that `reader` gives, read as they are loaded.
// Raises lineReader::EUnreadable when the input cannot be read further.
std::string loadLines(lineReader& reader, catalog& tables, warnings& warns,
                      const lineBook& lines = {});

// The failure for an error or a warning `e` in the query line `query`: the
// message, the line with the item marked, and e's hints and notes.
failure queryFailure(std::string_view query, const parser::EInput& e);

// Tells `warns` of each of `found`, warnings about the query line `query`
// of the kind `kind`, and `also`, when given, of the same.
void warnAboutQuery(std::string_view query, const std::vector<inputProblem>& found,
                    const std::string& kind, warnings& warns,
                    const std::function<void(const failure&)>& also = {});

// The error for a query line `query` that holds no expression, with what
// the rest of the input `contents` tells of where the query went.
failure emptyQuery(std::string_view query, std::string_view contents);
// The same, `reader` giving the input from its first line.
failure emptyQuery(std::string_view query, lineReader& reader);
// The same for the input file at `path`, which is read again, and only up
// to the first line after an empty query; without its hints when the file
// cannot be read again.
failure emptyQueryOfFile(std::string_view query, const std::string& path);
