#pragma once

#include <vector>

#include "relalg/catalog.h"
#include "relalg/observer.h"
#include "relalg/problem.h"

// What an evaluation reads besides the query: the loaded tables, who
// watches it, if anyone, and where the warnings it finds go, if anywhere.
struct scope {
  const catalog& tables;
  observer* watch = nullptr;
  std::vector<inputProblem>* warnings = nullptr;
};
