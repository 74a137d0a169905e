#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "table/row.h"

// Sorts `rows` ascending under rowLess, keeping equal rows in their order.
// Precondition: the rows have the same value classes position by position,
// as the rows of one table do. Orders by a key made from each row's first
// value before comparing rows, so that most comparisons read an array
// instead of following three pointers per row.
void sortRows(std::vector<std::unique_ptr<row>>& rows);

// A number that orders like the row's first value: rows whose keys differ
// are in the order of their keys, rows of equal keys are left to rowLess.
// Rows of one table only: an integer's key and a text's are not comparable.
std::uint64_t sortKey(const row& r);
