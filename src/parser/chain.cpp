#include "parser/chain.h"

#include <new>
#include <utility>

namespace {

std::uint64_t timesOrRaise(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  // A product of more rows than 64 bits count could never be made.
  if (__builtin_mul_overflow(a, b, &product)) throw std::bad_alloc();
  return product;
}

// The first `most` rows of the product of the chain's tables from `from`
// up to `to`, in a view of the product step's name and columns.
std::unique_ptr<view> firstRows(const chain& c, std::size_t from, std::size_t to,
                                const parser::step& s, std::uint64_t most) {
  auto first = std::make_unique<view>(s.name, s.columns());
  if (most == 0) return first;
  std::vector<std::size_t> sizes;
  for (std::size_t t = from; t < to; ++t) sizes.push_back(c.rows[t].size());
  std::vector<const row*> parts(to - from);
  std::uint64_t made = 0;
  eachChoice(sizes, [&](const std::vector<std::size_t>& at) {
    for (std::size_t i = 0; i < parts.size(); ++i) parts[i] = c.rows[from + i][at[i]];
    unownedValuesRow r = rowOf(parts);
    // The choices come in the product's order, each row greater than those
    // before it.
    first->append(r.get());
    static_cast<void>(r.release());
    return ++made < most;
  });
  return first;
}

void gather(const parser::plan& p, std::size_t at, const scope& in, chain& c) {
  const parser::step& s = p[at];
  observer* watch = in.watch;
  if (watch != nullptr) {
    watch->read(*s.at);
    watch->begin(*s.at);
    watch->countsOnly(*s.at);
  }
  const std::size_t from = c.tables.size();
  for (const std::size_t input : s.inputs()) {
    if (joinable(p[input])) {
      gather(p, input, in, c);
      continue;
    }
    std::unique_ptr<view> t = parser::evaluate(p, input, in);
    c.firstColumn.push_back(c.tableOf.size());
    c.tableOf.insert(c.tableOf.end(), t->columns().size(), c.tables.size());
    c.rows.emplace_back(t->rows().begin(), t->rows().end());
    c.tables.push_back(std::move(t));
  }
  if (watch == nullptr) return;
  const std::uint64_t rows = c.count(from, c.tables.size());
  const std::unique_ptr<view> first =
      firstRows(c, from, c.tables.size(), s, std::min<std::uint64_t>(rows, watch->rowsRead()));
  watch->counted(*s.at, *first, rows);
}

}  // namespace

bool joinable(const parser::step& s) {
  return s.word == queryWord::product && !s.error && s.finished;
}

std::uint64_t chain::count(std::size_t from, std::size_t to) const {
  std::uint64_t n = 1;
  for (std::size_t t = from; t < to; ++t) n = timesOrRaise(n, rows[t].size());
  return n;
}

chain gatherChain(const parser::plan& p, std::size_t at, const scope& in) {
  chain c;
  gather(p, at, in, c);
  return c;
}

unownedValuesRow rowOf(const std::vector<const row*>& parts) {
  std::size_t width = 0;
  for (const row* part : parts) width += part->size();
  unownedValuesRow combined(new row);
  combined->reserve(width);
  for (const row* part : parts)
    for (std::size_t i = 0; i < part->size(); ++i) combined->append((*part)[i]);
  return combined;
}
