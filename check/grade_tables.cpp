#include "check/grade_tables.h"

#include <algorithm>
#include <cassert>
#include <fstream>
#include <new>
#include <sstream>
#include <utility>

#include "check/grade_limits.h"
#include "check/result_print.h"
#include "relalg/memory_reserve.h"

int tableFile::load(std::ostream& err) {
  if (contents) return db.loadText("\n" + *contents, path, err);
  std::string ignored;
  return db.load(path, ignored, err);
}

gradedQuery::gradedQuery(std::string queryLine, std::string queryFile)
    : checked(std::move(queryLine), std::move(queryFile)) {}

namespace {

// A limit watch that also keeps each step's print.
class printingWatch : public limitWatch {
 public:
  using limitWatch::limitWatch;
  void begin(const node& n) override {
    limitWatch::begin(n);
    printer.begin(n);
  }
  void end(const node& n, const view& result) override {
    limitWatch::end(n, result);
    printer.end(n, result);
  }
  void counted(const node& n, const view& first, std::uint64_t rows) override {
    limitWatch::counted(n, first, rows);
    printer.counted(n, first, rows);
  }
  resultPrinter printer;
};

}  // namespace

result evaluateOn(const gradedQuery& q, const tableFile& on,
                  std::chrono::steady_clock::time_point until, std::size_t memoryBytes,
                  std::vector<stepOutcome>* prints) {
  assert(q.expression() != nullptr);
  result r;
  printingWatch watch(until, memoryBytes);
  limitWatch plain(until, memoryBytes);
  try {
    r.rows = relalg::resultOf(q.read(), on.tables(),
                              prints != nullptr ? static_cast<limitWatch*>(&watch) : &plain);
    if (prints != nullptr) *prints = printedSteps(q.read(), on.tables(), watch.printer);
  } catch (const inputProblem& e) {
    r.what = result::kind::failed;
    r.message = messageOf(q, e);
    r.error = e;
  } catch (const limitReached& stop) {
    r.what = result::kind::stopped;
    r.message = stop.what;
  } catch (const std::bad_alloc&) {
    r.what = result::kind::stopped;
    r.message = "the memory there is";
    // What the evaluation built is gone: the next submission may run out
    // too, and must find the reserve that this one spent.
    memoryReserve::renew();
  }
  return r;
}

std::string messageOf(const gradedQuery& q, const inputProblem& e) {
  return relalg::formatted(relalg::queryProblem(q.read(), q.file(), e));
}

namespace {

// Every node under the root, the root first, in the order of the line.
std::vector<const node*> inLineOrder(const ::tree& t) {
  std::vector<const node*> order;
  std::vector<const node*> pending{&t.root()};
  while (!pending.empty()) {
    const node* n = pending.back();
    pending.pop_back();
    order.push_back(n);
    std::vector<const node*> children;
    for (const node& child : n->children()) children.push_back(&child);
    pending.insert(pending.end(), children.rbegin(), children.rend());
  }
  return order;
}

}  // namespace

std::size_t columnMoved(std::size_t column, const ::tree& from, const ::tree& to) {
  if (column == 0) return 0;
  const std::vector<const node*> a = inLineOrder(from);
  const std::vector<const node*> b = inLineOrder(to);
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i]->column == column) return b[i]->column;
  return column;
}

inputProblem movedTo(const inputProblem& e, const gradedQuery& from, const gradedQuery& to) {
  inputProblem moved = e;
  moved.column = columnMoved(e.column, from.parsed(), to.parsed());
  return moved;
}

std::size_t itemLength(std::string_view line, std::size_t column) {
  if (column == 0 || column > line.size()) return 0;
  std::size_t depth = 0;
  bool quoted = false;
  for (std::size_t i = column - 1; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && depth == 0) return i - (column - 1);
    if (c == ',' && depth == 0) return i - (column - 1);
    if (c == ')' && --depth == 0) return i + 1 - (column - 1);
  }
  return line.size() - (column - 1);
}

rowDifference differenceOf(relalg::relation yours, relalg::relation reference) {
  relalg::rowsApart apart = relalg::rowsApartOf(yours, reference, 0);
  return {apart.onlyLeftCount, apart.onlyRightCount, std::move(apart.witness)};
}

namespace {

void remarkOn(const relalg::problem& p, std::vector<codeRemark>* remarks) {
  if (remarks != nullptr && p.where.line != 0 && p.what == relalg::problem::kind::warning)
    remarks->push_back({p.where.line, p.where.column, p.where.message, false});
}

// The first bytes of the file at `path`, as many as relalg's messages
// about its first lines need.
std::string headOf(const std::string& path) {
  constexpr std::size_t most = 1U << 20U;
  std::ifstream in(path, std::ios::binary);
  std::string text(most, '\0');
  in.read(text.data(), static_cast<std::streamsize>(most));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace

std::string warningsAbout(const gradedQuery& q, const catalog& tables,
                          std::vector<codeRemark>* remarks) {
  std::string text;
  if (q.expression() == nullptr) return text;
  for (const relalg::problem& p : relalg::queryWarnings(q.read(), tables, q.file())) {
    text += relalg::formatted(p);
    remarkOn(p, remarks);
  }
  return text;
}

std::string lineWarnings(const gradedQuery& q, std::vector<codeRemark>& remarks) {
  const std::string& line = q.line();
  if (std::count(line.begin(), line.end(), '(') <= std::count(line.begin(), line.end(), ')'))
    return "";
  relalg::input loaded;
  relalg::load(headOf(q.file()), q.file(), loaded);
  std::string text;
  for (const relalg::problem& p : loaded.warnings)
    if (p.where.line == 1) {
      text += relalg::formatted(p);
      remarkOn(p, &remarks);
    }
  return text;
}

std::string emptyQueryMessage(const std::string& path) {
  relalg::input loaded;
  relalg::load(headOf(path), path, loaded);
  return relalg::formatted(
      relalg::problem{relalg::problem::kind::query, path, loaded.noExpression});
}

bool sameResult(relalg::relation a, relalg::relation b) {
  return a.columns() == b.columns() && relalg::sameRows(a, b);
}

namespace {

// Two hashes of the same bytes that share nothing but their input.
struct digester {
  resultDigest d{0xcbf29ce484222325ULL, 0x84222325cbf29ce4ULL};
  void add(unsigned char byte) {
    d.first = (d.first ^ byte) * 0x100000001b3ULL;
    d.second = (d.second + byte + 1) * 0x9e3779b97f4a7c15ULL;
    d.second ^= d.second >> 29;
  }
  // A text with its length first, so that no two lists of texts feed the
  // same bytes.
  void add(std::string_view text) {
    for (std::size_t n = text.size(), i = 0; i < sizeof n; ++i, n >>= 8)
      add(static_cast<unsigned char>(n & 0xFF));
    for (const char c : text) add(static_cast<unsigned char>(c));
  }
};

}  // namespace

resultDigest digestOf(relalg::relation v) {
  digester h;
  h.add(std::to_string(v.columns().size()));
  for (const column& c : v.columns()) h.add(c.type);
  relalg::value::digits digits;
  for (const relalg::rowRef r : v.rows())
    for (std::size_t i = 0; i < r.size(); ++i) h.add(r[i].textIn(digits));
  return h.d;
}
