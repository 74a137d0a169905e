#pragma once

#include "parser/parser.h"

// Tells in.warnings, when set, of the warnings `s` found, as evaluation
// meets them; `evaluated` false says, for a select, that its source had no
// rows and its condition was never evaluated.
void warnOf(const parser::step& s, const scope& in, bool evaluated = true);
