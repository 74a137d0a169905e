#include "translate.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "condition.h"
#include "quote.h"
#include "relalg/core.h"
#include "relation.h"
#include "tables.h"

namespace {

// A named SELECT of the WITH clause.
struct step {
  std::string body;
  bool materialized = false;
};

// Builds the statement of one query from its plan: a step of the WITH
// clause for each operator that reads rows; a loaded table or a rename
// needs none.
class translator {
 public:
  translator(const relalg::plan& bound, const sqlNames& scriptNames, const dialect& chosen)
      : query(bound), names(scriptNames), d(chosen) {}

  std::string statement();

 private:
  using planStep = relalg::planStep;
  relation of(const planStep& s);
  relation loaded(const planStep& s) const;
  relation select(const planStep& s);
  relation project(const planStep& s);
  relation product(const planStep& s);
  relation unite(const planStep& s) { return combine(s, "UNION"); }
  relation minus(const planStep& s) { return combine(s, "EXCEPT"); }
  relation combine(const planStep& s, const char* keyword);
  relation rename(const planStep& s);
  relation input(const planStep& s, std::size_t i) { return of(query[s.input[i]]); }

  relation add(std::string body, std::string name, schema columns, std::size_t width);
  void materialize(relation& r);
  std::string stepName(std::size_t index) const;

  const relalg::plan& query;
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

relation translator::of(const planStep& s) {
  using operation = relation (translator::*)(const planStep&);
  // In the order of the operator words.
  static constexpr std::array<operation, 6> operations = {
      &translator::select, &translator::project, &translator::product,
      &translator::unite,  &translator::minus,   &translator::rename};
  if (!s.word) return loaded(s);
  if (s.depth >= d.maxOperators) {
    throw inputProblem{std::string("the query is nested too deeply for ") + d.engine +
                           " (at most " + std::to_string(d.maxOperators) +
                           " operators along one path)",
                       s.at->column, s.at->text.size()};
  }
  return (this->*operations[static_cast<std::size_t>(*s.word)])(s);
}

relation translator::loaded(const planStep& s) const {
  const relalg::relation t(*s.loaded);
  relation r{t.name(), t.columns(), identifier(names.tableName(t)), {}, false, 0, 1};
  for (const std::string& c : names.columnNames(t)) r.sqlColumns.push_back(identifier(c));
  return r;
}

relation translator::select(const planStep& s) {
  const relation source = input(s, 0);
  if (s.error) {
    inputProblem e = *s.error;
    e.message += forEveryQuery;
    throw e;
  }
  std::string body =
      "SELECT " + outputColumns(source, "s") + " FROM " + source.from + " AS s WHERE ";
  appendCondition(body, s.condition, source, "s", d);
  return add(std::move(body), source.name, source.columns, source.width);
}

relation translator::project(const planStep& s) {
  const relation source = input(s, 0);
  std::string body = "SELECT DISTINCT ";
  for (std::size_t i = 0; i < s.kept.size(); ++i) {
    if (i > 0) body += ", ";
    body += "s." + source.sqlColumns[s.kept[i]] + " AS c" + std::to_string(i + 1);
  }
  if (s.kept.empty()) body += "'' AS c1";
  body += " FROM " + source.from + " AS s";
  return add(std::move(body), source.name, s.columns(), source.width);
}

relation translator::product(const planStep& s) {
  relation left = input(s, 0);
  relation right = input(s, 1);
  if (s.columns().size() > d.maxColumns) {
    throw inputProblem{"product gives " + std::to_string(s.columns().size()) +
                           " columns, more than " + d.engine + " takes (at most " +
                           std::to_string(d.maxColumns) + ")",
                       s.at->column, s.at->text.size()};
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
  if (s.columns().empty()) list = "'' AS c1";
  std::string body =
      "SELECT " + list + " FROM " + left.from + " AS l CROSS JOIN " + right.from + " AS r";
  return add(std::move(body), s.name, s.columns(), left.width + right.width);
}

relation translator::combine(const planStep& s, const char* keyword) {
  const relation left = input(s, 0);
  const relation right = input(s, 1);
  if (s.error) {
    inputProblem e = *s.error;
    e.message += forEveryQuery;
    throw e;
  }
  std::string body = "SELECT " + outputColumns(left, "l") + " FROM " + left.from + " AS l " +
                     keyword + " SELECT " + outputColumns(right, "r") + " FROM " + right.from +
                     " AS r";
  return add(std::move(body), s.name, s.columns(), std::max(left.width, right.width));
}

relation translator::rename(const planStep& s) {
  relation source = input(s, 0);
  source.name = s.name;
  source.columns = s.columns();
  return source;
}

std::string translator::statement() {
  const relation result = of(query.result());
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

std::string translate(const relalg::plan& query, const sqlNames& names, const dialect& d) {
  return translator(query, names, d).statement();
}
