#include "check/engine.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <sstream>
#include <utility>

#include "check/result_print.h"
#include "explain/explanation.h"
#include "explain/json.h"
#include "explain/recorder.h"
#include "explain/report.h"
#include "explain/text.h"
#include "relalg/catalog.h"
#include "relalg/core.h"
#include "relalg/failure.h"
#include "relalg/relation.h"
#include "relalg/tree.h"
#include "relalg/words.h"

// The loaded tables, and each one's rows by number.
struct database::loaded {
  relalg::input source;
  catalog& tables{source.tables};
  std::vector<relalg::relation> order;
  std::vector<std::vector<relalg::rowRef>> rows;

  // Which rows it holds, told apart from every other database's: set when
  // its rows are numbered, which is when they are all there.
  std::uint64_t serial = 0;

  void number() {
    static std::uint64_t made = 0;
    serial = ++made;
    for (const auto& entry : tables) {
      const relalg::relation t(*entry.second);
      order.push_back(t);
      std::vector<relalg::rowRef> numbered;
      numbered.reserve(t.size());
      for (const relalg::rowRef r : t.rows()) numbered.push_back(r);
      rows.push_back(std::move(numbered));
    }
  }
};

namespace {

// Per table of `tables`, in their order, whether its having no rows makes
// the result of `p`, a plan over them, empty without an error: a table's
// own step, a select, project or rename of such a result, a product with
// one, a union of two, a minus from one. An error that ends every
// evaluation makes no table such; one that rows call for needs rows of
// every input of its step, which an empty result does not give.
std::vector<bool> emptiedBy(const relalg::plan& p, const catalog& tables) {
  std::vector<const table*> order;
  for (const auto& entry : tables) order.push_back(entry.second.get());
  if (p.stopped() != nullptr || !p.result().finished) return std::vector<bool>(order.size());
  std::vector<std::vector<bool>> by;
  for (const relalg::planStep& s : p.steps()) {
    std::vector<bool> mine(order.size(), false);
    if (!s.word) {
      const auto at = std::find(order.begin(), order.end(), s.loaded);
      if (at != order.end()) mine[static_cast<std::size_t>(at - order.begin())] = true;
    } else {
      const std::vector<bool>& first = by[s.input[0]];
      for (std::size_t t = 0; t < order.size(); ++t) {
        switch (*s.word) {
          case queryWord::product:
            mine[t] = first[t] || by[s.input[1]][t];
            break;
          case queryWord::unite:
            mine[t] = first[t] && by[s.input[1]][t];
            break;
          default:
            mine[t] = first[t];
        }
      }
    }
    by.push_back(std::move(mine));
  }
  return by.back();
}

}  // namespace

struct query::parsed {
  explicit parsed(const std::string& line) : read(line) {}
  relalg::query read;
  const node* expression() const { return read.expression(); }

  // The plan of the expression over the tables it was last evaluated on,
  // and their shape: a check evaluates a query on thousands of cuts of the
  // same tables, which all bind alike.
  mutable std::optional<relalg::plan> bound;
  mutable relalg::catalogShape boundShape;
  // Of the plan: its result's column types, and emptiedBy() of it.
  mutable std::vector<std::string> resultTypes;
  mutable std::vector<bool> emptied;
  // Its steps' prints on all the rows of each database, by serial.
  mutable std::map<std::uint64_t, std::vector<stepOutcome>> printed;

  const relalg::plan& planOver(const catalog& tables) const {
    if (bound && relalg::hasShape(tables, boundShape)) {
      relalg::pointAt(*bound, tables);
      return *bound;
    }
    bound.reset();
    boundShape = relalg::shapeOf(tables);
    bound = relalg::bind(read, tables);
    resultTypes.clear();
    for (const column& c : bound->result().columns()) resultTypes.push_back(c.type);
    emptied = emptiedBy(*bound, tables);
    return *bound;
  }
};

namespace {

// Calls visit(n) for every node under `top`, `top` included, without
// recursing, so that a query nested thousands of levels deep is walked
// safely.
template <class visitor>
void forEachNode(const node& top, visitor&& visit) {
  std::vector<const node*> pending{&top};
  while (!pending.empty()) {
    const node* n = pending.back();
    pending.pop_back();
    visit(*n);
    for (const node& child : n->children()) pending.push_back(&child);
  }
}

// The tables of `in` cut to `rows`, in a catalog of their own: what every
// evaluation of a check reads. Each chosen row is copied with its values
// into its new table, so the sub-database goes whole when `sub` does.
void cutInto(catalog& sub, const database::loaded& in, const choice& rows,
             const std::vector<bool>* only = nullptr) {
  for (std::size_t t = 0; t < in.order.size(); ++t) {
    if (only != nullptr && !(*only)[t]) continue;
    const std::vector<relalg::rowRef>& numbered = in.rows[t];
    const std::vector<std::size_t>& picked = rows[t];
    assert(picked.empty() || picked.back() < numbered.size());
    std::vector<relalg::rowRef> chosen;
    chosen.reserve(picked.size());
    for (const std::size_t i : picked) chosen.push_back(numbered[i]);
    relalg::addCopy(sub, in.order[t], chosen);
  }
}

// A query's result, or its failure, on one sub-database. A query that
// holds no expression fails without an error of evaluation.
struct evaluation {
  relalg::ownedView result;
  bool failed = false;
  std::optional<relalg::problem> error;
  std::vector<relalg::problem> warnings;
};

// With `warned`, the evaluation relalg makes, which finds the warnings
// too; otherwise the result alone.
evaluation evaluate(const query& q, const catalog& tables, bool warned = false) {
  evaluation e;
  if (q.tree().expression() == nullptr) {
    e.failed = true;
    return e;
  }
  if (warned) {
    relalg::evaluation done = relalg::evaluate(q.tree().read, tables, q.file());
    e.result = std::move(done.result);
    e.failed = done.failure.has_value();
    e.error = std::move(done.failure);
    e.warnings = std::move(done.warnings);
    return e;
  }
  try {
    e.result = relalg::resultOf(q.tree().planOver(tables), tables);
  } catch (const inputProblem& failed) {
    e.failed = true;
    e.error = relalg::queryProblem(q.tree().read, q.file(), failed);
  }
  return e;
}

outcome outcomeOf(const query& q, const evaluation& e, std::size_t shown) {
  outcome o;
  for (const relalg::problem& w : e.warnings) o.warnings.push_back(relalg::formatted(w));
  if (e.failed) {
    o.failed = true;
    o.message = e.error ? relalg::formatted(*e.error) : q.emptyMessage();
    return o;
  }
  const relalg::relation v(*e.result);
  o.header = v.header();
  for (const column& c : v.columns()) {
    o.names.push_back(c.name);
    o.types.push_back(c.type);
  }
  o.rowCount = v.size();
  for (const relalg::rowRef r : v.rows()) {
    if (o.rows.size() == shown) break;
    o.rows.push_back(r.text());
  }
  return o;
}

bool sameColumns(const schema& a, const schema& b, bool names) {
  if (a != b) return false;
  if (!names) return true;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name) return false;
  return true;
}

}  // namespace

database::database() : in(std::make_unique<loaded>()) {}
database::~database() = default;

int database::load(const std::string& path, std::string& query, std::ostream& err) {
  const int status = relalg::loadFile(path, in->source, err);
  if (status == 0) {
    query = in->source.query;
    in->number();
  }
  return status;
}

int database::loadText(std::string_view contents, const std::string& name, std::ostream& err) {
  const int status = relalg::loadContents(contents, name, in->source, err);
  if (status == 0) in->number();
  return status;
}

std::unique_ptr<database> database::generated(
    const database& like, const std::vector<std::vector<std::vector<std::string>>>& rows) {
  auto made = std::make_unique<database>();
  for (std::size_t t = 0; t < like.tableCount(); ++t) {
    const relalg::relation model = like.in->order[t];
    relalg::addTable(made->in->tables, model.name(), model.columns(), rows[t]);
  }
  made->in->number();
  return made;
}

const catalog& database::wholeCatalog() const { return in->tables; }

std::size_t database::tableCount() const { return in->order.size(); }

const std::string& database::name(std::size_t t) const { return in->order[t].name(); }

std::string database::header(std::size_t t) const { return in->order[t].header(); }

std::vector<std::string> database::types(std::size_t t) const {
  std::vector<std::string> words;
  for (const column& c : in->order[t].columns()) words.push_back(c.type);
  return words;
}

std::vector<std::string> database::names(std::size_t t) const {
  std::vector<std::string> words;
  for (const column& c : in->order[t].columns()) words.push_back(c.name);
  return words;
}

std::size_t database::rowCount(std::size_t t) const { return in->rows[t].size(); }

std::vector<std::string> database::values(std::size_t t, std::size_t r) const {
  return in->rows[t][r].texts();
}

choice database::everything() const {
  choice all(tableCount());
  for (std::size_t t = 0; t < all.size(); ++t)
    for (std::size_t r = 0; r < rowCount(t); ++r) all[t].push_back(r);
  return all;
}

choice database::nothing() const { return choice(tableCount()); }

std::string database::inputText(const std::string& query, const choice& rows,
                                const std::vector<bool>* only) const {
  std::string text = query + "\n";
  for (std::size_t t = 0; t < tableCount(); ++t) {
    if (only != nullptr && !(*only)[t]) continue;
    text += "\n" + header(t) + "\n";
    for (const std::size_t r : rows[t]) text += in->rows[t][r].lineText() + "\n";
  }
  return text;
}

query::query(std::string line, std::string file)
    : text(std::move(line)), source(std::move(file)), read(std::make_unique<parsed>(text)) {}

query::~query() = default;

const relalg::query& query::core() const { return read->read; }

std::string query::emptyMessage() const {
  if (read->expression() != nullptr) return "";
  const catalog none;
  return relalg::formatted(*relalg::evaluate(read->read, none, source).failure);
}

std::vector<std::string> query::words() const {
  std::vector<std::string> found;
  forEachNode(read->read.parsed().root(), [&](const node& n) { found.push_back(n.getText()); });
  return found;
}

std::vector<std::pair<std::string, std::string>> query::comparisons() const {
  std::vector<std::pair<std::string, std::string>> found;
  forEachNode(read->read.parsed().root(), [&](const node& n) {
    const std::optional<queryWord> w = conditionWord(n.text);
    if (w && isComparison(*w) && n.hasChildren(2))
      found.emplace_back(n.child(0)->getText(), n.child(1)->getText());
  });
  return found;
}

std::optional<std::int32_t> intOf(std::string_view text) { return relalg::intValue(text); }

contrast compareOn(const query& yours, const query& reference, const database& db,
                   const choice& rows, bool names, std::size_t shown, bool warned) {
  catalog sub;
  cutInto(sub, db.tables(), rows);
  const evaluation a = evaluate(yours, sub, warned);
  const evaluation b = evaluate(reference, sub, warned);
  contrast c;
  c.yours = outcomeOf(yours, a, shown);
  c.reference = outcomeOf(reference, b, shown);
  if (a.failed || b.failed) {
    c.differ = a.failed != b.failed;
    return c;
  }
  c.sameColumns = sameColumns(relalg::relation(*a.result).columns(),
                              relalg::relation(*b.result).columns(), names);
  if (!c.sameColumns) {
    c.differ = true;
    return c;
  }
  relalg::rowsApart apart =
      relalg::rowsApartOf(relalg::relation(*a.result), relalg::relation(*b.result), shown);
  c.onlyYoursCount = apart.onlyLeftCount;
  c.onlyReferenceCount = apart.onlyRightCount;
  c.onlyYours = std::move(apart.onlyLeft);
  c.onlyReference = std::move(apart.onlyRight);
  c.witness = std::move(apart.witness);
  c.differ = c.onlyYoursCount + c.onlyReferenceCount > 0;
  return c;
}

bool emptyOnBoth(const query& yours, const query& reference, const database& db,
                 const choice& rows) {
  if (yours.tree().expression() == nullptr || reference.tree().expression() == nullptr)
    return false;
  const catalog& tables = db.tables().tables;
  const auto emptied = [&](const query& q) {
    static_cast<void>(q.tree().planOver(tables));
    const std::vector<bool>& by = q.tree().emptied;
    for (std::size_t t = 0; t < by.size() && t < rows.size(); ++t)
      if (by[t] && rows[t].empty()) return true;
    return false;
  };
  return emptied(yours) && emptied(reference) &&
         yours.tree().resultTypes == reference.tree().resultTypes;
}

bool differOn(const query& yours, const query& reference, const database& db, const choice& rows) {
  if (emptyOnBoth(yours, reference, db, rows)) return false;
  catalog sub;
  cutInto(sub, db.tables(), rows);
  const evaluation a = evaluate(yours, sub);
  const evaluation b = evaluate(reference, sub);
  if (a.failed || b.failed) return a.failed != b.failed;
  const relalg::relation left(*a.result);
  const relalg::relation right(*b.result);
  if (left.columns() != right.columns()) return true;
  return !relalg::sameRows(left, right);
}

namespace {

// Evaluates `q`, which holds an expression, on `rows` of `db` as
// relalg-explain watches a run, and hands its report to `render`: the
// drawing shows each step's first `shownRows` rows; a `whole` report, as
// the page shows a run, also lists the tables of `db` cut to `rows` and
// the query's warnings.
template <class renderer>
void explainedOn(const query& q, const database& db, const choice& rows, std::size_t shownRows,
                 bool whole, renderer&& render, const std::vector<bool>* only = nullptr) {
  catalog sub;
  cutInto(sub, db.tables(), rows, only);
  const relalg::query& read = q.tree().read;
  recorder record(read.parsed(), shownRows);
  relalg::evaluation done = relalg::evaluate(read, sub, q.file(), &record);
  done.result.reset();
  const failure* failed = done.failure ? &done.failure->where : nullptr;
  const explanation drawn(*read.expression(), record, failed, done.failedAt);
  const std::vector<relalg::problem> none;
  const runReport report(&drawn, whole ? &sub : nullptr, shownRows, read.line(),
                         whole ? done.warnings : none, done.failure ? &*done.failure : nullptr);
  render(report);
}

}  // namespace

namespace {

// Keeps the rows' texts of every node's result as evaluation yields it.
class resultKeeper : public observer {
 public:
  void begin(const node& /*n*/) override {}
  void end(const node& n, const view& result) override {
    const relalg::relation r(result);
    kept& k = results[&n];
    k.types.clear();
    for (const column& c : r.columns()) k.types.push_back(c.type);
    k.rows.clear();
    for (const relalg::rowRef row : r.rows()) k.rows.push_back(row.text());
  }
  void tested(const node& /*n*/, std::uint64_t /*rows*/, std::uint64_t /*held*/) override {}

  struct kept {
    std::vector<std::string> types;
    std::vector<std::string> rows;
  };
  std::map<const node*, kept> results;
};

}  // namespace

namespace {

// The steps of `read`'s plan over `tables`, each with what `keeper` or
// `printer` (whichever watched the evaluation) kept of its result.
std::vector<stepOutcome> outcomesOf(const relalg::query& read, const catalog& tables,
                                    const resultKeeper* keeper, const resultPrinter* printer) {
  std::vector<stepOutcome> steps;
  const relalg::plan p = relalg::bind(read, tables);
  for (const relalg::planStep& s : p.steps()) {
    stepOutcome& o = steps.emplace_back();
    o.column = s.column;
    o.length = s.length;
    if (s.word) o.word = std::string(entryOf(*s.word).text);
    o.inputs.assign(s.inputs().begin(), s.inputs().end());
    if (keeper != nullptr) {
      if (const auto found = keeper->results.find(s.at); found != keeper->results.end()) {
        o.types = found->second.types;
        o.rows = found->second.rows;
        o.count = o.rows.size();
        o.evaluated = true;
      }
    } else if (const auto found = printer->results().find(s.at);
               found != printer->results().end()) {
      o.types = found->second.types;
      o.count = found->second.count;
      o.print = found->second.print;
      o.evaluated = true;
    }
  }
  return steps;
}

}  // namespace

std::vector<stepOutcome> stepsOn(const query& q, const database& db, const choice& rows,
                                 bool texts) {
  const relalg::query& read = q.tree().read;
  if (read.expression() == nullptr) return {};
  catalog sub;
  cutInto(sub, db.tables(), rows);
  resultKeeper keeper;
  resultPrinter printer;
  try {
    static_cast<void>(
        relalg::resultOf(read, sub, texts ? static_cast<observer*>(&keeper) : &printer));
  } catch (const inputProblem&) {
    // The steps finished before the error keep their rows.
  }
  return outcomesOf(read, sub, texts ? &keeper : nullptr, &printer);
}

std::vector<stepOutcome> printedSteps(const relalg::query& read, const catalog& tables,
                                      const resultPrinter& printer) {
  return outcomesOf(read, tables, nullptr, &printer);
}

const std::vector<stepOutcome>& printsOnAll(const query& q, const database& db) {
  auto& printed = q.tree().printed;
  const std::uint64_t serial = db.tables().serial;
  if (const auto found = printed.find(serial); found != printed.end()) return found->second;
  // Made before it is kept, so that running out of memory keeps nothing.
  std::vector<stepOutcome> made = stepsOn(q, db, db.everything(), false);
  return printed.emplace(serial, std::move(made)).first->second;
}

bool aloneOn(const query& yours, const query& reference, const database& db, const choice& rows,
             bool yoursAlone) {
  catalog sub;
  cutInto(sub, db.tables(), rows);
  const evaluation a = evaluate(yours, sub);
  const evaluation b = evaluate(reference, sub);
  if (a.failed || b.failed) return false;
  const relalg::relation left(*a.result);
  const relalg::relation right(*b.result);
  if (left.columns() != right.columns()) return false;
  const relalg::rowsApart apart = relalg::rowsApartOf(left, right, 0);
  return (yoursAlone ? apart.onlyLeftCount : apart.onlyRightCount) > 0;
}

std::string explainOn(const query& q, const database& db, const choice& rows) {
  if (q.tree().expression() == nullptr) return q.emptyMessage();
  std::ostringstream out;
  out << q.line() << '\n';
  explainedOn(q, db, rows, 0, false,
              [&](const runReport& report) { writeText(out, report, glyphs::boxes, 0); });
  return out.str();
}

std::string explainJsonOn(const query& q, const database& db, const choice& rows,
                          std::size_t shownRows, const std::vector<bool>* only) {
  assert(q.tree().expression() != nullptr);
  std::ostringstream out;
  explainedOn(
      q, db, rows, shownRows, true, [&](const runReport& report) { writeJson(out, report); }, only);
  return out.str();
}
