#include "explain/explain.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>

#include "driver/failure.h"
#include "driver/load.h"
#include "explain/explanation.h"
#include "explain/html.h"
#include "explain/options.h"
#include "explain/recorder.h"
#include "explain/text.h"
#include "parser/parser.h"
#include "parser/shown.h"
#include "table/catalog.h"
#include "tree/tree.h"

namespace {

// The query line heads the drawing; a line of megabytes is cut.
constexpr std::size_t longestQueryLine = 300;
// How many rows each step shows on the page when --rows is not given.
constexpr std::size_t pageRows = 100;

void fileProblem(std::ostream& err, const std::string& path, int error) {
  err << "relalg: " << path << ": " << std::strerror(error) << std::endl;
}

int explainQuery(const options& o, const std::string& query, const catalog& tables,
                 std::ostream& out, std::ostream& err) {
  const tree queryTree(query, '(', ')', ',');
  const node* expression = queryTree.root().child(0);
  if (expression == nullptr) {
    report(err, o.input, failure{1, 0, "the query holds no expression"});
    return 2;
  }
  // Like relalg's output file, the page is created before the query is
  // evaluated, so that a path that cannot be written costs no evaluation.
  std::ofstream page;
  if (!o.html.empty()) {
    page.open(o.html, std::ios::binary | std::ios::trunc);
    if (!page) {
      fileProblem(err, o.html, errno);
      return 1;
    }
  }
  const std::size_t textRows = o.rows.value_or(0);
  const std::size_t shownOnPage = o.rows.value_or(pageRows);
  recorder record(queryTree, o.html.empty() ? textRows : std::max(textRows, shownOnPage));
  std::optional<failure> failed;
  try {
    // The result is released at once: the recorder kept what is shown of it.
    parser::evaluate(*expression, scope{tables, &record});
  } catch (const parser::EInput& e) {
    failed = failure{1, e.column, e.message};
  }
  const explanation e(*expression, record, failed ? &*failed : nullptr);
  out << shown(query, longestQueryLine) << '\n';
  writeText(out, e, o.ascii ? glyphs::ascii : glyphs::boxes, textRows);
  out.flush();

  int status = 0;
  std::string message;
  if (failed) {
    std::ostringstream text;
    report(text, o.input, *failed);
    message = text.str();
    err << message << std::flush;
    status = 2;
  }
  if (!out) {
    err << "relalg: standard output: cannot be written" << std::endl;
    if (status == 0) status = 1;
  }
  if (!o.html.empty()) {
    if (!message.empty() && message.back() == '\n') message.pop_back();
    writePage(page, e, tables, shownOnPage, query, message);
    page.close();
    if (!page) {
      fileProblem(err, o.html, errno);
      if (status == 0) status = 1;
    }
  }
  return status;
}

}  // namespace

int explainRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::optional<options> o = readOptions(args);
  if (!o) {
    err << usageLine << std::endl;
    return 1;
  }
  if (o->help) {
    out << helpText << std::flush;
    return out ? 0 : 1;
  }
  std::string query;
  catalog tables;
  if (const int status = loadFile(o->input, query, tables, err); status != 0) return status;
  try {
    return explainQuery(*o, query, tables, out, err);
  } catch (const std::bad_alloc&) {
    err << "relalg: out of memory" << std::endl;
    return 2;
  }
}
