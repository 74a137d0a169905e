#pragma once

#include <ostream>
#include <string>
#include <vector>

// One whole run of relalg-sql: `args` are the command-line arguments after
// the program name, `--dialect NAME`, `--encoding NAME` and `--csv DIR` (or
// `--dialect=NAME`, ...) and the input path. The script goes to `out`, the
// tables' CSV files with --csv to DIR, messages to `err`, each one line, as
// relalg writes them. Returns the exit status, as relalg's: 0 when the
// script was written, 1 for a usage problem, an input that cannot be read,
// a DIR that no script can name, or output or files that cannot be
// written, 2 for an error in the input, a query or table the dialect
// cannot take, or running out of memory.
int runSql(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
