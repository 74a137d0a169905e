#include "parser/projected.h"

#include <cstdint>
#include <utility>

#include "parser/chain.h"
#include "parser/warn.h"

std::optional<std::unique_ptr<view>> projectedProduct(const parser::plan& p, const parser::step& s,
                                                      const scope& in) {
  if (!joinable(p[s.input[0]])) return std::nullopt;
  if (in.watch != nullptr && in.watch->rowsRead() == observer::whole) return std::nullopt;
  const chain tables = gatherChain(p, s.input[0], in);
  if (s.error) throw *s.error;
  warnOf(s, in);
  if (in.watch != nullptr)
    for (const node* c = s.at->child(1); c != nullptr; c = c->nextSibling()) in.watch->read(*c);
  auto result = std::make_unique<view>(s.name, s.columns());
  if (tables.empty()) return result;
  // The kept columns, in the source's order, go table by table: each table
  // with some is cut to them.
  std::vector<std::unique_ptr<view>> cut;
  std::size_t next = 0;
  for (std::size_t t = 0; t < tables.tables.size(); ++t) {
    const view& whole = *tables.tables[t];
    std::vector<std::size_t> positions;
    schema columns;
    for (; next < s.kept.size() && tables.tableOf[s.kept[next]] == t; ++next) {
      positions.push_back(s.kept[next] - tables.firstColumn[t]);
      columns.append(whole.columns()[positions.back()]);
    }
    if (positions.empty()) continue;
    cut.push_back(std::make_unique<view>(whole.name(), columns));
    projectInto(*cut.back(), whole.rows(), positions);
  }
  std::vector<std::size_t> sizes;
  std::vector<std::vector<const row*>> rows;
  for (const std::unique_ptr<view>& c : cut) {
    rows.emplace_back(c->rows().begin(), c->rows().end());
    sizes.push_back(rows.back().size());
  }
  std::vector<const row*> parts(cut.size());
  eachChoice(sizes, [&](const std::vector<std::size_t>& at) {
    for (std::size_t i = 0; i < parts.size(); ++i) parts[i] = rows[i][at[i]];
    unownedValuesRow r = rowOf(parts);
    // Each cut table's rows are distinct and in order, so the choices come
    // in the result's order, each row greater than those before it.
    result->append(r.get());
    static_cast<void>(r.release());
    if (in.watch != nullptr && result->rows().size() % rowsPerReport == 0)
      in.watch->making(rowsPerReport, result->columns().size());
    return true;
  });
  return result;
}
