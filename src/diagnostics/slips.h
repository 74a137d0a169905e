#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "relalg/node.h"
#include "relalg/plan.h"
#include "relalg/problem.h"

// What evaluation reads as written but is most likely a slip, found where
// the columns are known: a name that several columns of the source bear,
// of which a condition or project sees only the first, and a comparison of
// a column with itself.

// The warnings about the condition of select(source,condition) at
// `select`, whose source is step `source` of `steps`.
std::vector<inputProblem> conditionWarnings(const node& select,
                                            const std::vector<relalg::planStep>& steps,
                                            std::size_t source);

// The warnings about the names that project(source,name,...) at `project`
// keeps, whose source is step `source` of `steps`.
std::vector<inputProblem> projectWarnings(const node& project,
                                          const std::vector<relalg::planStep>& steps,
                                          std::size_t source);

// For an error `e` about `name`, a column that step `source` of `steps`
// does not have: which project inside it removed a column of that name,
// or which rename inside it was given the name where it does not read it.
void addRemovedColumnHint(inputProblem& e, const std::vector<relalg::planStep>& steps,
                          std::size_t source, std::string_view name);
