#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/failure.h"
#include "driver/input.h"
#include "driver/warnings.h"
#include "parser/parser.h"
#include "table/catalog.h"

// Loading an input file, shared by every program that reads one.

// Splits `contents` into the query line and the table blocks that follow
// it, and loads every block into `tables`. Returns the query line. Raises
// `failure` for the first line that cannot be loaded and std::bad_alloc
// when memory runs out; `tables` then holds what was loaded before. What
// loads but is most likely a slip goes to `warns` as it is found.
std::string loadInput(std::string_view contents, catalog& tables, warnings& warns);
// The same for the lines that `reader` gives, read as they are loaded.
// Raises lineReader::EUnreadable when the input cannot be read further.
std::string loadLines(lineReader& reader, catalog& tables, warnings& warns);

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

// Reads the file at `path` into `contents`. Returns 0 when it did;
// otherwise writes relalg's message to `err` and returns its status: 1 when
// the file cannot be read, 2 when memory runs out.
int readInput(const std::string& path, std::string& contents, std::ostream& err);

// Reads the file at `path` and loads it as loadInput() does, into `query`
// and `tables`. Returns 0 when it did; otherwise writes the message that
// relalg writes to `err` and returns relalg's status: 1 when the file
// cannot be read, 2 for an error in the input or when memory runs out.
int loadFile(const std::string& path, std::string& query, catalog& tables, std::ostream& err);

// Opens the file at `path` and returns use(reader), `reader` a lineReader
// over it. When the file cannot be opened or read, at its start or further
// on, writes relalg's message to `err` and returns 1; when memory runs out
// before use() is called, returns 2 after relalg's message.
template <class job>
int readingLines(const std::string& path, std::ostream& err, job&& use) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  try {
    if (!file) throw lineReader::EUnreadable();
    lineReader reader(file.get());
    return use(reader);
  } catch (const lineReader::EUnreadable&) {
    err << "cannot open this file" << std::endl;
    return 1;
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(err);
    return 2;
  }
}
