#include "check/rows.h"

#include "field/field.h"

bool sameRows(const rowSet& a, const rowSet& b) {
  if (a.size() != b.size()) return false;
  auto y = b.begin();
  for (const row* r : a) {
    if (compareRows(*r, **y) != 0) return false;
    ++y;
  }
  return true;
}

std::vector<std::string> textsOf(const row& r) {
  std::vector<std::string> texts;
  for (const field* value : r.values) texts.push_back(value->toString());
  return texts;
}
