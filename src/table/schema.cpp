#include "table/schema.h"

bool schema::operator==(const schema& other) const {
  if (size() != other.size()) return false;
  for (std::size_t i = 0; i < size(); ++i)
    if (columns[i].type != other.columns[i].type) return false;
  return true;
}

namespace {

std::string joined(const std::vector<column>& columns, std::string column::*member) {
  std::string list;
  for (const column& c : columns) {
    if (!list.empty()) list += ", ";
    list += c.*member;
  }
  return list;
}

}  // namespace

std::string schema::typeList() const { return joined(columns, &column::type); }
std::string schema::nameList() const { return joined(columns, &column::name); }

schema concat(const schema& left, const schema& right) {
  schema joined = left;
  for (const column& c : right) joined.append(c);
  return joined;
}
