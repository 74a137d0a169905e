#pragma once

#include <string_view>

#include "parser/observer.h"
#include "parser/problem.h"
#include "table/schema.h"
#include "table/table.h"
#include "tree/node.h"

// What evaluation reads as written but is most likely a slip, found where
// the columns are known: a name that several columns of the source bear,
// of which a condition or project sees only the first, and a comparison of
// a column with itself. Each goes to in.warnings, when it is set.

// The condition of select(source,condition) at `select`, over the columns
// of its source `source`; `evaluated` tells whether the source has rows to
// evaluate the condition for, which the warnings then say.
void warnAboutCondition(const node& select, const schema& source, bool evaluated, const scope& in);

// The names that project(source,name,...) at `project` keeps, over the
// columns of its source.
void warnAboutProject(const node& project, const schema& source, const scope& in);

// For an error `e` about `name`, a column the expression at `source` does
// not have: which project inside it removed a column of that name, or
// which rename inside it was given the name where it does not read it.
void addRemovedColumnHint(inputProblem& e, const node& source, std::string_view name,
                          const catalog& tables);
