#include "table/catalog.h"

catalog::~catalog() {
  for (auto& entry : tables) entry.second.reset();
}

const table* catalog::find(const std::string& name) const {
  const auto found = tables.find(name);
  return found == tables.end() ? nullptr : found->second.get();
}
