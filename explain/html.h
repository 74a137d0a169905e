#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "explain/report.h"
#include "explain/text.h"

// Writes the page of `r`: one self-contained HTML document that holds the
// report as JSON, as writeJson() writes it, and draws it with the script
// and style sheet the playground draws with: the tree top-down as boxes,
// a step's table when its box is clicked, the result and the loaded
// tables. `message` is what relalg wrote for the error, empty when none.
// Until the script has drawn, and in a browser that runs no scripts, the
// page shows the text drawing, with `g` and `rows` as writeText() takes
// them. Every text of the input is escaped, so that any bytes are safe on the
// page; the names scripts may rely on are listed at the top of the page.
void writePage(std::ostream& out, const runReport& r, const std::string& message, const glyphs& g,
               std::size_t rows);
