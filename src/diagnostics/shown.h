#pragma once

#include <string>
#include <string_view>

#include "relalg/schema.h"
#include "relalg/shown.h"

// How messages quote a table's columns, beside the quoting of any item
// (relalg/shown.h).

// The column names, or type words, of `s` joined by ", ", each shown(); a
// schema of many columns lists the first few and says how many there are.
std::string shownNames(const schema& s);
std::string shownTypes(const schema& s);

// What union or minus (`word`) says of operands whose column types differ:
// each shown as its name and its types, as in "emp (int, char)".
std::string mismatchMessage(std::string_view word, std::string_view leftName, const schema& left,
                            std::string_view rightName, const schema& right);
