#include "relalg/catalog.h"

#include "table/table.h"

catalog::catalog() = default;

catalog::~catalog() {
  for (auto& entry : tables) entry.second.reset();
}

std::unique_ptr<table>& catalog::slot(const std::string& name) { return tables[name]; }

const table* catalog::find(const std::string& name) const {
  const auto found = tables.find(name);
  return found == tables.end() ? nullptr : found->second.get();
}
