#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "parser/parser.h"

// Fills `result`, an empty view, with the rows of `from` cut to the values
// at `positions`, one of each run of equal rows. While there are few
// distinct rows, as a projection to a few values has, a row already made
// is found by a hash of its values and not made again; once 4,096 are
// made, all the rest are made and one sort drops the repeats.
void projectInto(view& result, const rowSet& from, const std::vector<std::size_t>& positions);

// A project over a product, or over a chain of products, evaluated without
// making the product: its columns are those of some of the tables the
// chain multiplies, so its rows are the product of each such table's rows
// cut to its kept columns, made in order. What the project gives and
// raises, and what an observer that counts is told (observer::rowsRead()),
// are the product path's. Returns nothing, for the product path, when the
// source is no such product or an observer reads whole results.
std::optional<std::unique_ptr<view>> projectedProduct(const parser::plan& p, const parser::step& s,
                                                      const scope& in);
