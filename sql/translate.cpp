#include "translate.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <optional>
#include <string_view>
#include <vector>

#include "condition.h"
#include "diagnostics/shown.h"
#include "quote.h"
#include "relalg.h"
#include "relalg/words.h"
#include "relation.h"
#include "tables.h"

namespace {

// A named SELECT of the WITH clause.
struct step {
  std::string body;
  bool materialized = false;
};

// Builds the statement of one query: walks the query as relalg evaluates
// it, making the same checks in the same order, and adds a step for each
// operator that reads rows; a loaded table or a rename needs none.
class translator {
 public:
  translator(const catalog& loadedTables, const sqlNames& scriptNames, const dialect& chosen)
      : tables(loadedTables), names(scriptNames), d(chosen) {}

  std::string statement(const node& expression);

 private:
  relation of(const node& n, std::size_t depth);
  relation loaded(const node& n) const;
  relation select(const node& n, std::size_t depth);
  relation project(const node& n, std::size_t depth);
  relation product(const node& n, std::size_t depth);
  relation unite(const node& n, std::size_t depth) { return combine(n, depth, "UNION"); }
  relation minus(const node& n, std::size_t depth) { return combine(n, depth, "EXCEPT"); }
  relation combine(const node& n, std::size_t depth, const char* keyword);
  relation rename(const node& n, std::size_t depth);

  relation add(std::string body, std::string name, schema columns, std::size_t width);
  void materialize(relation& r);
  std::string stepName(std::size_t index) const;

  const catalog& tables;
  const sqlNames& names;
  const dialect& d;
  std::vector<step> steps;
};

// The columns of `r` read through `alias`, named c1, c2, ... in order (a
// table without columns has its one placeholder column).
std::string outputColumns(const relation& r, std::string_view alias) {
  if (r.isStep) return std::string(alias) + ".*";
  std::string list;
  for (std::size_t i = 0; i < r.sqlColumns.size(); ++i) {
    if (i > 0) list += ", ";
    list += std::string(alias) + "." + r.sqlColumns[i] + " AS c" + std::to_string(i + 1);
  }
  return list;
}

std::string translator::stepName(std::size_t index) const {
  return names.stepPrefix() + std::to_string(index + 1);
}

relation translator::add(std::string body, std::string name, schema columns, std::size_t width) {
  relation r{
      std::move(name), std::move(columns), stepName(steps.size()), {}, true, steps.size(), width};
  const std::size_t count = std::max<std::size_t>(r.columns.size(), 1);
  // Appended rather than added to a literal, which g++ 12 misreads as
  // overlapping copies.
  for (std::size_t i = 0; i < count; ++i)
    r.sqlColumns.emplace_back("c").append(std::to_string(i + 1));
  steps.push_back({std::move(body), false});
  return r;
}

void translator::materialize(relation& r) {
  if (r.isStep) steps[r.step].materialized = true;
  r.width = 1;
}

relation translator::of(const node& n, std::size_t depth) {
  using operation = relation (translator::*)(const node&, std::size_t);
  // In the order of the operator words.
  static constexpr std::array<operation, 6> operations = {
      &translator::select, &translator::project, &translator::product,
      &translator::unite,  &translator::minus,   &translator::rename};
  const std::optional<queryWord> w = operatorWord(n.text);
  if (!w) return loaded(n);
  const operation apply = operations[static_cast<std::size_t>(*w)];
  if (depth >= d.maxOperators) {
    throw parser::EInput{std::string("the query is nested too deeply for ") + d.engine +
                             " (at most " + std::to_string(d.maxOperators) +
                             " operators along one path)",
                         n.column, n.text.size()};
  }
  return (this->*apply)(n, depth + 1);
}

relation translator::loaded(const node& n) const {
  const table* t = tables.find(n.getText());
  assert(t != nullptr);
  relation r{t->name(), t->getSchema(), identifier(names.tableName(*t)), {}, false, 0, 1};
  for (const std::string& c : names.columnNames(*t)) r.sqlColumns.push_back(identifier(c));
  return r;
}

relation translator::select(const node& n, std::size_t depth) {
  const relation source = of(*n.child(0), depth);
  const node& test = *n.child(1);
  checkCondition(test, source, depth);
  std::string body =
      "SELECT " + outputColumns(source, "s") + " FROM " + source.from + " AS s WHERE ";
  appendCondition(body, test, source, "s", d);
  return add(std::move(body), source.name, source.columns, source.width);
}

relation translator::project(const node& n, std::size_t depth) {
  const relation source = of(*n.child(0), depth);
  const std::vector<std::size_t> positions = relalg::keptColumns(n, source.columns);
  schema kept;
  std::string body = "SELECT DISTINCT ";
  for (std::size_t i = 0; i < positions.size(); ++i) {
    kept.append(source.columns[positions[i]]);
    if (i > 0) body += ", ";
    body += "s." + source.sqlColumns[positions[i]] + " AS c" + std::to_string(i + 1);
  }
  if (positions.empty()) body += "'' AS c1";
  body += " FROM " + source.from + " AS s";
  return add(std::move(body), source.name, std::move(kept), source.width);
}

relation translator::product(const node& n, std::size_t depth) {
  relation left = of(*n.child(0), depth);
  relation right = of(*n.child(1), depth);
  schema columns = concat(left.columns, right.columns);
  if (columns.size() > d.maxColumns) {
    throw parser::EInput{"product gives " + std::to_string(columns.size()) +
                             " columns, more than " + d.engine + " takes (at most " +
                             std::to_string(d.maxColumns) + ")",
                         n.column, n.text.size()};
  }
  // SQLite merges the steps of nested products into one join, which can
  // hold only so many tables; a step kept whole counts as one.
  if (d.maxJoinWidth != 0 && left.width + right.width > d.maxJoinWidth) {
    materialize(left);
    if (left.width + right.width > d.maxJoinWidth) materialize(right);
  }
  std::string list;
  std::size_t next = 1;
  for (const relation* side : {&left, &right}) {
    const std::string_view alias = side == &left ? "l" : "r";
    for (std::size_t i = 0; i < side->columns.size(); ++i) {
      if (next > 1) list += ", ";
      list += std::string(alias) + "." + side->sqlColumns[i] + " AS c" + std::to_string(next++);
    }
  }
  if (columns.empty()) list = "'' AS c1";
  std::string body =
      "SELECT " + list + " FROM " + left.from + " AS l CROSS JOIN " + right.from + " AS r";
  return add(std::move(body), left.name + "*" + right.name, std::move(columns),
             left.width + right.width);
}

relation translator::combine(const node& n, std::size_t depth, const char* keyword) {
  const relation left = of(*n.child(0), depth);
  const relation right = of(*n.child(1), depth);
  if (left.columns != right.columns) {
    throw parser::EInput{
        mismatchMessage(n.text, left.name, left.columns, right.name, right.columns) + forEveryQuery,
        n.column, n.text.size()};
  }
  std::string body = "SELECT " + outputColumns(left, "l") + " FROM " + left.from + " AS l " +
                     keyword + " SELECT " + outputColumns(right, "r") + " FROM " + right.from +
                     " AS r";
  return add(std::move(body), left.name, left.columns, std::max(left.width, right.width));
}

relation translator::rename(const node& n, std::size_t depth) {
  relation source = of(*n.child(0), depth);
  const node& newNames = *n.child(1);
  source.name = newNames.getText();
  const node* newName = newNames.child(0);
  for (std::size_t i = 0; i < source.columns.size() && newName != nullptr; ++i) {
    source.columns[i].name = newName->text;
    newName = newName->nextSibling();
  }
  return source;
}

std::string translator::statement(const node& expression) {
  const relation result = of(expression, 0);
  std::string sql;
  if (!steps.empty()) sql += "WITH\n";
  for (std::size_t i = 0; i < steps.size(); ++i) {
    sql += stepName(i) + (steps[i].materialized ? " AS MATERIALIZED (" : " AS (");
    sql += steps[i].body;
    sql += i + 1 < steps.size() ? "),\n" : ")\n";
  }
  // The last SELECT gives each text its byte-order collation and orders by
  // the columns' positions: an ORDER BY term with a collation of its own
  // would be one more column to PostgreSQL, which takes at most 1664.
  std::string order;
  sql += "SELECT ";
  for (std::size_t i = 0; i < result.sqlColumns.size(); ++i) {
    if (i > 0) {
      sql += ", ";
      order += ", ";
    }
    sql += "s." + result.sqlColumns[i];
    if (i >= result.columns.size() || !isIntegerType(result.columns[i].type))
      sql += std::string(" COLLATE ") + d.byteOrder;
    order += std::to_string(i + 1);
  }
  sql += " FROM " + result.from + " AS s ORDER BY " + order + ";\n";
  return sql;
}

}  // namespace

std::string translate(const node& expression, const catalog& tables, const sqlNames& names,
                      const dialect& d) {
  return translator(tables, names, d).statement(expression);
}
