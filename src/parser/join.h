#pragma once

#include <memory>
#include <optional>

#include "parser/parser.h"

// A select over a product, or over a chain of products, evaluated without
// making the product: the tables the chain multiplies are evaluated as the
// products would evaluate them, the condition's conjuncts that read one
// table cut that table's rows, the equalities between columns of two tables
// pair only the rows that share their values, the other conjuncts that
// read several tables cut the pairs once those tables are paired, and the
// whole condition is tested only on rows of tables that no equality
// pairs. What the select gives
// (its name, columns, rows and warnings) is the product path's, and so is
// what an observer that counts (observer::rowsRead()) is told: each product
// counted with its first rows, each condition node, when it reads them
// (observer::readsTests()), with the number of the product's rows it held
// for.
//
// Returns nothing, for the product path, when the select's condition can
// raise an error for some row (evaluation then meets it as the product
// path would), when its source is not a product, and when an observer
// reads whole results. The product of more than 2^64 rows raises
// std::bad_alloc, as making it would.
std::optional<std::unique_ptr<view>> joined(const parser::plan& p, const parser::step& s,
                                            const scope& in);
