#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dialect.h"
#include "names.h"
#include "relalg/catalog.h"
#include "relalg/core.h"

// The loaded tables as CSV files in a folder, for a script that loads them
// from there rather than holding their rows.

// One table's file.
struct csvFile {
  // The path as the script names it: the folder as given, made to start
  // with "./" when relative, so that no engine reads it as a home folder
  // or an address, then the file's name.
  std::string path;
  // The bytes of its longest line, its line feed included.
  std::size_t longestLine = 0;
};

// Why `folder` cannot go into a script for `d`, or nullptr: a line end,
// which ends a command of the sqlite3 shell or psql however quoted;
// where `d` takes only UTF-8, bytes that are not; for DuckDB, a backslash
// beside a pattern character, which its file patterns cannot match.
const char* unusableFolder(const std::string& folder, const dialect& d);

// Writes every table of `tables` into a file of `folder`, made if missing,
// in name order, each row a line: an int value as relalg writes it, a text
// in double quotes, each double quote in it doubled, every other byte as
// it is, so that a CSV reader gives back the text byte for byte. A file is
// named after its table's SQL name where that is made only of ASCII
// letters, digits and underscores, else "table-N" after the table's place
// in name order, from 1; ".csv" follows. Fills `files` in the order of
// `tables`; returns the problem of a file or folder that cannot be made
// or written, in relalg's form for output.
std::optional<relalg::problem> writeCsvFiles(const std::string& folder, const catalog& tables,
                                             const sqlNames& names, std::vector<csvFile>& files);
