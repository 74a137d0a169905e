#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "explain/explanation.h"
#include "table/catalog.h"

// Writes the page of `e`: one self-contained HTML document, with the tree
// drawn top-down as boxes in an inline SVG, and a script that shows a
// step's table when its box is clicked. Every step, loaded table and the
// result show their first `rows` rows. `query` is the query line and
// `message` what report() wrote for the error, empty when none. Every text
// of the input is escaped, so that any bytes are safe on the page; the
// names scripts may rely on are listed at the top of the page.
void writePage(std::ostream& out, const explanation& e, const catalog& tables, std::size_t rows,
               const std::string& query, const std::string& message);
