#include "check/grade_tables.h"

#include <cassert>
#include <new>
#include <sstream>
#include <utility>

#include "check/grade_limits.h"
#include "driver/load.h"
#include "parser/parser.h"
#include "table/row.h"

int tableFile::load(std::ostream& err) {
  std::string ignored;
  const int status = db.load(path, ignored, err);
  if (status != 0) return status;
  // The same file once more, into the catalog; its warnings were told.
  std::ostringstream again;
  return loadFile(path, ignored, tables, again);
}

gradedQuery::gradedQuery(std::string queryLine, std::string queryFile)
    : line(std::move(queryLine)), file(std::move(queryFile)), parsed(line, '(', ')', ',') {}

result evaluateOn(const gradedQuery& q, const tableFile& on,
                  std::chrono::steady_clock::time_point until, std::size_t memoryBytes) {
  assert(q.expression() != nullptr);
  result r;
  limitWatch watch(until, memoryBytes);
  try {
    r.rows = parser::evaluate(*q.expression(), scope{on.tables, &watch});
  } catch (const parser::EInput& e) {
    r.what = result::kind::failed;
    std::ostringstream text;
    report(text, q.file, queryFailure(q.line, e));
    r.message = text.str();
  } catch (const limitReached& stop) {
    r.what = result::kind::stopped;
    r.message = stop.what;
  } catch (const std::bad_alloc&) {
    r.what = result::kind::stopped;
    r.message = "the memory there is";
  }
  return r;
}

bool sameResult(const view& a, const view& b) {
  if (a.columns() != b.columns() || a.rows().size() != b.rows().size()) return false;
  auto y = b.rows().begin();
  for (const row* r : a.rows()) {
    if (compareRows(*r, **y) != 0) return false;
    ++y;
  }
  return true;
}

std::string headerOf(const view& v) { return v.name() + "(" + schemaText(v.columns()) + ")"; }

std::string firstLineOf(const std::string& message) {
  std::string line = message.substr(0, message.find('\n'));
  // "relalg: FILE:1:COLUMN: what": the reason shows only what.
  const std::string prefix = "relalg: ";
  if (line.starts_with(prefix)) {
    const std::size_t at = line.find(": ", prefix.size());
    if (at != std::string::npos) line = line.substr(at + 2);
  }
  return line;
}
