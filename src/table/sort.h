#pragma once

#include <memory>
#include <vector>

#include "table/row.h"

// Sorts `rows` ascending under rowLess, keeping equal rows in their order.
// Precondition: the rows have the same value classes position by position,
// as the rows of one table do. Orders by a key made from each row's first
// value before comparing rows, so that most comparisons read an array
// instead of following three pointers per row.
void sortRows(std::vector<std::unique_ptr<row>>& rows);
