#include <string_view>

#include "parser/parser.h"

namespace {

[[noreturn, gnu::noinline, gnu::cold]] void unknownTable(const node& n) {
  throw parser::EInput{"unknown table: " + n.text, n.column};
}

}  // namespace

void parser::tooDeep(const node& n) { throw EInput{"the query is nested too deeply", n.column}; }

std::unique_ptr<view> parser::evaluate(const node& n, const catalog& tables, std::size_t depth) {
  if (depth >= maxNesting) tooDeep(n);
  // A view compares its length first, before any byte of the word.
  const std::string_view word = n.text;
  if (word == "rename") return rename(n, tables, depth + 1);
  if (word == "project") return project(n, tables, depth + 1);
  if (word == "select") return select(n, tables, depth + 1);
  if (word == "product") return product(n, tables, depth + 1);
  if (word == "union") return unite(n, tables, depth + 1);
  if (word == "minus") return minus(n, tables, depth + 1);
  const table* found = tables.find(n.text);
  if (found == nullptr) unknownTable(n);
  return std::make_unique<view>(*found);
}
