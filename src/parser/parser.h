#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "field/field.h"
#include "parser/scope.h"
#include "relalg/catalog.h"
#include "relalg/node.h"
#include "relalg/plan.h"
#include "relalg/problem.h"
#include "relalg/schema.h"
#include "relalg/tree.h"
#include "table/row.h"
#include "table/table.h"
#include "tree/items.h"

// A build for a machine with a smaller stack than the 8 MiB of a program's
// main thread (WebAssembly in a browser has about 1 MiB) sets a lower
// limit; the message for a query beyond it is the same.
#ifndef RELALG_MAX_NESTING
#define RELALG_MAX_NESTING 12000
#endif

// The operations that turn trees into schemas, rows, values and query
// results. The class holds no data; evaluation reads the loaded tables from
// the catalog it is given.
class parser {
 public:
  // A condition word that is none of the nine.
  class EUnknownOp {};
  // A type word other than "char" and "int" met while making a value;
  // raised as a pointer to a new object, which whoever reports it deletes.
  class EUnknownType {};
  // A mistake in the input that the empty error classes cannot describe.
  using EInput = inputProblem;

  // A new value of the class the type word names, made from `text`.
  // Raises EUnknownType for another type word, and EInput for an "int" text
  // that holds no number in the signed 32-bit range.
  static std::unique_ptr<field> makeField(const std::string& type, const std::string& text);

  // The number an "int" text holds, read as a text stream reads an int:
  // leading white space, one optional sign, decimal digits, the rest
  // ignored. Empty when no digit follows or the number does not fit.
  static std::optional<std::int32_t> readInt(std::string_view text);

  // The schema a header line's table node describes: per child, the name
  // before the first blank, the type word after it, and the text of the
  // child's first child as the param.
  static schema makeSchema(const node& tableNode);

  // A new row of new values, one per child of a row line's `root`, each of
  // its column's type. Raises as makeField() does, with the item's column,
  // and table::EBadScheme for more items than columns.
  static std::unique_ptr<row> makeRow(const schema& columns, const node& root);
  // The same from the row line's top-level items (topLevelItems()), which
  // is all that makeRow reads of the tree.
  static std::unique_ptr<row> makeRow(const schema& columns, const std::vector<item>& items);

  // How deep a query may nest, counting operators and condition words
  // together along one path of the evaluation. Each level costs a few
  // hundred bytes of stack, so the limit keeps the deepest query well
  // inside a default 8 MiB stack.
  static constexpr std::size_t maxNesting = RELALG_MAX_NESTING;

  // Binds the expression at `expression`, a node of `t`, to `tables`: the
  // plan that evaluation, and every program that reasons about the query,
  // reads (relalg/plan.h states what it promises). An operator word goes to
  // its operator; any other text names a table of `tables`. The plan points
  // into `t` and at the tables. Raises std::bad_alloc, never EInput: an
  // error is kept in the plan, for evaluation to raise where it meets it.
  static relalg::plan bind(const tree& t, const node& expression, const catalog& tables);

  // Binds the condition at `n` to `columns`, `depth` levels down the query,
  // into `into`, which must be empty. Raises EInput for the first error
  // one row's evaluation would meet, `into` then holding the terms laid
  // out before it.
  static void bindCondition(const node& n, const schema& columns, std::size_t depth,
                            relalg::boundCondition& into);

  // The positions of the source columns that project(source,name,...) at
  // `n` keeps, which every row is filled from, chosen by one forward scan:
  // each requested name matches the first source column at or after the
  // current position that bears it. Raises EInput for a name that matches
  // no column, naming it and the source's columns.
  static std::vector<std::size_t> keptPositions(const node& n, const schema& columns);

  // The table that step `at` of `p` denotes, as a new view the caller owns:
  // an operator's step goes to its operation; a table's step is a view of
  // the loaded table. in.watch, when set, is told of every node as it
  // begins and ends, and in.warnings of the step's warnings as it finishes
  // its inputs. Raises the plan's errors, each where the evaluation of the
  // tree would meet it: EInput, naming the item and its column.
  static std::unique_ptr<view> evaluate(const relalg::plan& p, std::size_t at, const scope& in);
  // The query's expression, the plan's last step.
  static std::unique_ptr<view> evaluate(const relalg::plan& p, const scope& in) {
    return evaluate(p, p.size() - 1, in);
  }

  // The operators. Each takes its step, evaluates its inputs, deletes
  // every input view it does not return and returns a view the caller
  // owns: select, project and product a new one; unite, minus and rename
  // their first input's view, changed in place.
  using step = relalg::planStep;
  using plan = relalg::plan;
  static std::unique_ptr<view> select(const plan& p, const step& s, const scope& in);
  static std::unique_ptr<view> project(const plan& p, const step& s, const scope& in);
  static std::unique_ptr<view> product(const plan& p, const step& s, const scope& in);
  static std::unique_ptr<view> unite(const plan& p, const step& s, const scope& in);
  static std::unique_ptr<view> minus(const plan& p, const step& s, const scope& in);
  static std::unique_ptr<view> rename(const plan& p, const step& s, const scope& in);

  // The error for a query nested deeper than maxNesting at `n`.
  static EInput tooDeep(const node& n);
};
