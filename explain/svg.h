#pragma once

#include <ostream>
#include <string>
#include <unordered_map>

#include "explain/report.h"
#include "relalg/node.h"

// Writes the tree of `r` as one static SVG document, without scripts or
// style sheets, laid out as the page draws it (tree_layout.h): a box per
// step with its label, its count and, for a step that gave a table, its
// header; the error's message under the failed step. A step whose node has
// an entry in `signs` is labelled with it (its textbook notation),
// the others with the report's label. It is drawn in black on white, the
// states told apart by the lines of the boxes, not by colour, so that it
// prints as it shows. Every text of the input is escaped.
void writeSvg(std::ostream& out, const runReport& r,
              const std::unordered_map<const node*, std::string>& signs);

// What a drawing's box says of a step's state, as the page's boxes say it:
// "3 rows", "held for 2 of 6", "FAILED", "not evaluated", "levels 13 to 40"
// for a run of elided nodes.
std::string countText(const reportStep& s);
