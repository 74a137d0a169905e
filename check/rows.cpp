#include "check/rows.h"

#include "field/field.h"
#include "table/table.h"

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

rowsApart rowsApartOf(const rowSet& a, const rowSet& b, std::size_t shown) {
  rowsApart d;
  const auto alone = [&](const row& r, std::size_t& count, std::vector<std::string>& texts) {
    if (count++ < shown) texts.push_back(rowText(r));
    if (d.witness.empty()) d.witness = textsOf(r);
  };
  mergeRows(
      a, b, [&](const row& r) { alone(r, d.onlyLeftCount, d.onlyLeft); },
      [&](const row& r) { alone(r, d.onlyRightCount, d.onlyRight); });
  return d;
}
