#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "parser/parser.h"
#include "relalg/words.h"

// The hints and notes that errors in the input share, added to an error
// already made.

// For a name that names nothing: "did you mean X?" when one of `known` is
// close, and a note showing the name's blanks and invisible bytes when it
// has any (a trailing blank, a byte order mark), which are then left out
// of the guess.
void addNameHints(parser::EInput& e, std::string_view name, const std::vector<std::string>& known);

// For a text read as a value or literal that is neither what it should be:
// texts are written in single quotes when it is in double quotes; the
// range of an int when it is a number too large for one.
void addLiteralHints(parser::EInput& e, std::string_view text);
