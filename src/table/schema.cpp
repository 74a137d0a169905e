#include "relalg/schema.h"

#include "field/field.h"

bool schema::operator==(const schema& other) const {
  if (size() != other.size()) return false;
  for (std::size_t i = 0; i < size(); ++i)
    if (columns[i].type != other.columns[i].type) return false;
  return true;
}

bool isIntType(std::string_view type) { return type == integer::typeWord; }

bool holdsValues(std::string_view type) { return knownTypeWord(type) != nullptr; }

schema concat(const schema& left, const schema& right) {
  schema joined = left;
  for (const column& c : right) joined.append(c);
  return joined;
}
