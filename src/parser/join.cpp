#include "parser/join.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <new>
#include <numeric>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "parser/chain.h"
#include "parser/compiled_condition.h"
#include "parser/warn.h"
#include "table/gathered.h"

namespace {

// The tables a condition term reads: none (literals only), one, or more.
constexpr std::size_t noTable = std::numeric_limits<std::size_t>::max();
constexpr std::size_t manyTables = noTable - 1;

std::size_t bothTables(std::size_t a, std::size_t b) {
  if (a == noTable) return b;
  if (b == noTable) return a;
  return a == b ? a : manyTables;
}

// Per term of `c`, the tables its sub-condition reads.
std::vector<std::size_t> tablesRead(const relalg::boundCondition& c, const chain& ch) {
  std::vector<std::size_t> read(c.terms.size());
  std::vector<std::size_t> pending;
  for (std::size_t i = 0; i < c.terms.size(); ++i) {
    const relalg::conditionTerm& t = c.terms[i];
    std::size_t tables = noTable;
    if (isComparison(t.word)) {
      for (const relalg::boundSide& side : t.sides)
        if (side.column != relalg::boundSide::literal)
          tables = bothTables(tables, ch.tableOf[side.column]);
    } else {
      const std::size_t operands = t.word == queryWord::negation ? 1 : 2;
      for (std::size_t k = 0; k < operands && !pending.empty(); ++k) {
        tables = bothTables(tables, pending.back());
        pending.pop_back();
      }
    }
    read[i] = tables;
    pending.push_back(tables);
  }
  return read;
}

// A column of one of the chain's tables: the table, and the column's
// position in it.
struct tableColumn {
  std::size_t table;
  std::size_t column;
};

// A condition under the top-level ANDs.
struct conjunct {
  std::size_t term;
  // The tables it reads, as tablesRead() tells them.
  std::size_t tables;
  // Whether it is EQ of a column of one table and a column of another,
  // and those two.
  bool equality = false;
  tableColumn sides[2] = {};
};

std::vector<conjunct> conjunctsOf(const relalg::boundCondition& c, const chain& ch,
                                  const std::vector<std::size_t>& read) {
  std::vector<conjunct> found;
  for (const std::size_t at : c.conjuncts()) {
    conjunct q{at, read[at]};
    const relalg::conditionTerm& t = c.terms[at];
    if (q.tables == manyTables && t.word == queryWord::eq) {
      q.equality = true;
      for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t column = t.sides[i].column;
        q.sides[i] = {ch.tableOf[column], column - ch.firstColumn[ch.tableOf[column]]};
      }
    }
    found.push_back(q);
  }
  return found;
}

// The values of a row at some columns as one text that two rows share
// exactly when their values there are equal: each value's class, length
// and bytes. `valueAt(i)` gives the i-th value.
template <class values>
std::string keyOf(std::size_t count, values&& valueAt) {
  std::string key;
  for (std::size_t i = 0; i < count; ++i) {
    const field& v = valueAt(i);
    digitBuffer digits;
    const std::string_view text = textOf(v, digits);
    key += &v.type() == &integer::typeWord ? 'i' : 't';
    key += std::to_string(text.size());
    key += ':';
    key += text;
  }
  return key;
}

// The equalities between the columns of one table and those of others, as
// the pairs of columns each side reads.
struct link {
  std::vector<tableColumn> here;
  std::vector<tableColumn> there;
};

// Rows of some of the chain's tables that a join pairs: `width` row
// pointers per row, one for each of `tables` in order.
struct pairedRows {
  std::vector<std::size_t> tables;
  std::vector<const row*> flat;
  std::size_t width() const { return tables.size(); }
  std::size_t size() const { return width() == 0 ? 0 : flat.size() / width(); }
};

// The rows of `chosen` that share their values with the rows of `start`'s
// tables, as `key` asks: each new row is looked up by its key among those
// of `chosen`.
template <class keyType, class startKey, class chosenKey>
std::vector<const row*> pairBy(const pairedRows& start, const std::vector<const row*>& chosen,
                               observer* progress, startKey&& keyOfStart, chosenKey&& keyOfChosen) {
  std::unordered_map<keyType, std::vector<const row*>> byKey;
  for (const row* r : chosen) byKey[keyOfChosen(*r)].push_back(r);
  std::vector<const row*> flat;
  const std::size_t width = start.width();
  for (std::size_t i = 0; i < start.size(); ++i) {
    const row* const* at = &start.flat[i * width];
    const auto found = byKey.find(keyOfStart(at));
    if (found == byKey.end()) continue;
    for (const row* r : found->second) {
      flat.insert(flat.end(), at, at + width);
      flat.push_back(r);
      if (progress != nullptr && flat.size() % (rowsPerReport * (width + 1)) == 0)
        progress->making(rowsPerReport, width + 1);
    }
  }
  return flat;
}

// The equalities of a set of conjuncts as a graph of the chain's tables,
// and each table's rows that the other conjuncts of the set keep.
struct joinProblem {
  std::vector<const std::vector<const row*>*> rows;
  // Per pair of tables an equality links, smaller table first: the columns.
  std::vector<std::pair<std::pair<std::size_t, std::size_t>, link>> links;

  const link* between(std::size_t a, std::size_t b, bool& swapped) const {
    swapped = a > b;
    const std::pair<std::size_t, std::size_t> key{std::min(a, b), std::max(a, b)};
    for (const auto& [tables, l] : links)
      if (tables == key) return &l;
    return nullptr;
  }
};

// Joins the tables of one connected part of `problem`: starts with its
// table of fewest rows and adds, each time, the linked table of fewest rows,
// so that what is paired stays small where the tables' sizes tell.
// `prune`, when set, cuts the rows paired after each table is added.
pairedRows joinOf(const joinProblem& problem, const std::vector<std::size_t>& part,
                  observer* progress, const std::function<void(pairedRows&)>& prune = {}) {
  const auto fewest = [&](const std::vector<std::size_t>& among) {
    return *std::min_element(among.begin(), among.end(), [&](std::size_t a, std::size_t b) {
      return problem.rows[a]->size() < problem.rows[b]->size();
    });
  };
  pairedRows paired;
  const std::size_t first = fewest(part);
  paired.tables.push_back(first);
  paired.flat = *problem.rows[first];
  while (paired.tables.size() < part.size() && !paired.flat.empty()) {
    std::vector<std::size_t> linked;
    for (const std::size_t t : part) {
      if (std::find(paired.tables.begin(), paired.tables.end(), t) != paired.tables.end()) continue;
      bool swapped = false;
      for (const std::size_t j : paired.tables)
        if (problem.between(j, t, swapped) != nullptr) {
          linked.push_back(t);
          break;
        }
    }
    const std::size_t chosen = fewest(linked);
    // The key: each equality between the chosen table and one paired, as
    // the place of the paired table's row and its column, and the chosen
    // table's column.
    std::vector<std::pair<std::size_t, std::size_t>> startColumns;
    std::vector<std::size_t> chosenColumns;
    for (std::size_t place = 0; place < paired.tables.size(); ++place) {
      bool swapped = false;
      const link* l = problem.between(paired.tables[place], chosen, swapped);
      if (l == nullptr) continue;
      for (std::size_t i = 0; i < l->here.size(); ++i) {
        const tableColumn& mine = swapped ? l->there[i] : l->here[i];
        const tableColumn& theirs = swapped ? l->here[i] : l->there[i];
        startColumns.emplace_back(place, mine.column);
        chosenColumns.push_back(theirs.column);
      }
    }
    const std::vector<const row*>& chosenRows = *problem.rows[chosen];
    // The commonest join, on one int column, keys the rows by the number
    // itself. Both sides of an EQ of columns hold the same kind.
    const bool byNumber = startColumns.size() == 1 && !chosenRows.empty() &&
                          &(*chosenRows.front())[chosenColumns[0]]->type() == &integer::typeWord;
    if (byNumber) {
      const auto [place, column] = startColumns[0];
      const std::size_t chosenColumn = chosenColumns[0];
      paired.flat = pairBy<std::int32_t>(
          paired, chosenRows, progress,
          [place = place, column = column](const row* const* at) {
            return static_cast<const integer&>(*(*at[place])[column]).value;
          },
          [chosenColumn](const row& r) {
            return static_cast<const integer&>(*r[chosenColumn]).value;
          });
    } else {
      paired.flat = pairBy<std::string>(
          paired, chosenRows, progress,
          [&](const row* const* at) {
            return keyOf(startColumns.size(), [&](std::size_t i) -> const field& {
              return *(*at[startColumns[i].first])[startColumns[i].second];
            });
          },
          [&](const row& r) {
            return keyOf(chosenColumns.size(),
                         [&](std::size_t i) -> const field& { return *r[chosenColumns[i]]; });
          });
    }
    paired.tables.push_back(chosen);
    if (prune) prune(paired);
  }
  if (paired.tables.size() < part.size()) {
    // No row paired: the part is empty, whatever its other tables hold.
    paired.flat.clear();
    paired.tables = part;
  }
  return paired;
}

// The number of rows of the join of one connected part of `problem`
// without making them, when its links form a tree: each table's rows
// weighted by how many rows of the tables below it each pairs with,
// summed by key for the table above. Otherwise the part is joined.
std::uint64_t countOf(const joinProblem& problem, const std::vector<std::size_t>& part) {
  std::size_t edges = 0;
  for (const auto& [tables, l] : problem.links)
    if (std::find(part.begin(), part.end(), tables.first) != part.end()) ++edges;
  if (edges + 1 != part.size()) return joinOf(problem, part, nullptr).size();
  // The tables in the order a walk from the first meets them, each with
  // the one it was reached from.
  std::vector<std::size_t> order{part.front()};
  std::vector<std::size_t> above{noTable};
  for (std::size_t i = 0; i < order.size(); ++i) {
    for (const std::size_t t : part) {
      if (std::find(order.begin(), order.end(), t) != order.end()) continue;
      bool swapped = false;
      if (problem.between(order[i], t, swapped) == nullptr) continue;
      order.push_back(t);
      above.push_back(order[i]);
    }
  }
  // Per table, the sums of the weights of its rows by the key of its link
  // to the table above.
  std::vector<std::unordered_map<std::string, std::uint64_t>> sums(order.size());
  const auto columnsTo = [&](std::size_t from, std::size_t to) {
    bool swapped = false;
    const link& l = *problem.between(from, to, swapped);
    std::vector<std::size_t> columns;
    for (const tableColumn& c : swapped ? l.there : l.here) columns.push_back(c.column);
    return columns;
  };
  std::uint64_t total = 0;
  for (std::size_t i = order.size(); i-- > 0;) {
    std::vector<std::pair<std::size_t, std::vector<std::size_t>>> below;
    for (std::size_t j = i + 1; j < order.size(); ++j)
      if (above[j] == order[i]) below.emplace_back(j, columnsTo(order[i], order[j]));
    const std::vector<std::size_t> up =
        i == 0 ? std::vector<std::size_t>() : columnsTo(order[i], above[i]);
    for (const row* r : *problem.rows[order[i]]) {
      std::uint64_t weight = 1;
      for (const auto& edge : below) {
        const std::vector<std::size_t>& columns = edge.second;
        const auto found = sums[edge.first].find(keyOf(
            columns.size(), [&](std::size_t k) -> const field& { return *(*r)[columns[k]]; }));
        weight = found == sums[edge.first].end() ? 0 : weight * found->second;
        if (weight == 0) break;
      }
      if (weight == 0) continue;
      if (i == 0) {
        total += weight;
        continue;
      }
      sums[i][keyOf(up.size(), [&](std::size_t k) -> const field& { return *(*r)[up[k]]; })] +=
          weight;
    }
  }
  return total;
}

// Tells, per term, whether it held for the row the condition was last
// evaluated for.
class termResults : public observer {
 public:
  explicit termResults(std::size_t terms) : held(terms) {}
  void begin(const node& /*n*/) override {}
  void end(const node& /*n*/, const view& /*result*/) override {}
  void tested(const node& /*n*/, std::uint64_t /*rows*/, std::uint64_t result) override {
    held[next++] = result != 0 ? 1 : 0;
  }
  void restart() { next = 0; }

  // A byte per term: read once per term and row, where bits would cost a
  // shift and a mask each time.
  std::vector<unsigned char> held;

 private:
  std::size_t next = 0;
};

// What the conjuncts of a select tell of the rows of its chain of tables.
// It reads the condition, the chain and the compiled condition it is made
// with, which must outlive it.
class joinPlan {
 public:
  joinPlan(const relalg::boundCondition& c, const chain& ch, compiledCondition& test,
           bool counting);

  // Whether a conjunct reads two tables other than by an equality of their
  // columns, so that its nodes' counts could only be had row by row.
  bool anyOther() const {
    return std::any_of(conjuncts.begin(), conjuncts.end(),
                       [](const conjunct& q) { return q.tables == manyTables && !q.equality; });
  }
  // For each term in order, on how many of the product's rows it holds.
  std::vector<std::uint64_t> held() const;
  // The tables of the chain in parts that the equalities of all conjuncts
  // link, each joined, the rows of each table cut by the conjuncts that
  // read only it; none when a conjunct that reads no table fails.
  // `progress`, when set, is told of the pairs made. `untested` tells
  // whether a conjunct that compares tables otherwise than by an equality
  // spans parts, so that the product of the parts still needs the test.
  std::vector<pairedRows> joinedParts(observer* progress, bool& untested);

 private:
  // Keeps the rows of `paired` that the conjuncts that compare its tables
  // otherwise than by an equality, and that `applied` does not mark, hold
  // for; marks them.
  void pruned(pairedRows& paired, std::vector<bool>& applied);
  // The equalities and cut rows of the conjuncts at `chosen`; false when a
  // conjunct that reads no table fails.
  bool problemOf(const std::vector<std::size_t>& chosen, joinProblem& problem,
                 std::vector<std::vector<const row*>>& kept) const;
  // The connected parts of the tables under `problem`'s links.
  std::vector<std::vector<std::size_t>> partsOf(const joinProblem& problem) const;
  std::uint64_t countOf(const std::vector<std::size_t>& chosen) const;

  const relalg::boundCondition& condition;
  const chain& tables;
  // Per term, where its sub-condition begins (boundCondition::starts()).
  std::vector<std::size_t> begins;
  std::vector<std::size_t> read;
  std::vector<conjunct> conjuncts;
  // Per term, how many rows of the tables it reads it held for, when it
  // reads one; whether it held, when it reads none.
  std::vector<std::uint64_t> heldOnTable;
  // Per conjunct that reads one table, per row of that table, whether it
  // held.
  std::vector<std::vector<bool>> passes;
  // Per conjunct that reads more tables, other than an equality, which.
  std::vector<std::vector<std::size_t>> others;
  compiledCondition& tester;
  termResults results;
  // The first row of each table, which a row made to evaluate the
  // condition on holds for the tables it is not about.
  std::vector<const row*> firsts;
};

joinPlan::joinPlan(const relalg::boundCondition& c, const chain& ch, compiledCondition& test,
                   bool counting)
    : condition(c),
      tables(ch),
      begins(c.starts()),
      read(tablesRead(c, ch)),
      conjuncts(conjunctsOf(c, ch, read)),
      heldOnTable(c.terms.size(), 0),
      passes(conjuncts.size()),
      others(conjuncts.size()),
      tester(test),
      results(c.terms.size()) {
  for (std::size_t q = 0; q < conjuncts.size(); ++q) {
    if (conjuncts[q].tables != manyTables || conjuncts[q].equality) continue;
    for (std::size_t t = begins[conjuncts[q].term]; t <= conjuncts[q].term; ++t)
      for (const relalg::boundSide& side : c.terms[t].sides)
        if (isComparison(c.terms[t].word) && side.column != relalg::boundSide::literal)
          others[q].push_back(ch.tableOf[side.column]);
    std::sort(others[q].begin(), others[q].end());
    others[q].erase(std::unique(others[q].begin(), others[q].end()), others[q].end());
  }
  // Each table's rows are evaluated in a row of the product that holds the
  // first row of every other table: what a term that reads one table gives
  // depends on that table's row alone.
  for (const std::vector<const row*>& rows : ch.rows) firsts.push_back(rows.front());
  std::vector<const row*> parts = firsts;
  unownedValuesRow probe = rowOf(parts);
  const auto evaluate = [&] {
    results.restart();
    probe->clear();
    for (const row* part : parts)
      for (std::size_t i = 0; i < part->size(); ++i) probe->append((*part)[i]);
    static_cast<void>(test.holds(*probe, &results));
  };
  evaluate();
  for (std::size_t t = 0; t < c.terms.size(); ++t)
    if (read[t] == noTable) heldOnTable[t] = results.held[t];
  for (std::size_t table = 0; table < ch.rows.size(); ++table) {
    std::vector<std::size_t> cuts;
    for (std::size_t q = 0; q < conjuncts.size(); ++q)
      if (conjuncts[q].tables == table) cuts.push_back(q);
    const bool reads = counting && std::find(read.begin(), read.end(), table) != read.end();
    if (cuts.empty() && !reads) continue;
    for (const std::size_t q : cuts) passes[q].reserve(ch.rows[table].size());
    const row* first = parts[table];
    for (const row* r : ch.rows[table]) {
      parts[table] = r;
      evaluate();
      for (std::size_t t = 0; t < c.terms.size(); ++t)
        if (read[t] == table) heldOnTable[t] += results.held[t];
      for (const std::size_t q : cuts) passes[q].push_back(results.held[conjuncts[q].term] != 0);
    }
    parts[table] = first;
  }
}

bool joinPlan::problemOf(const std::vector<std::size_t>& chosen, joinProblem& problem,
                         std::vector<std::vector<const row*>>& kept) const {
  kept.assign(tables.rows.size(), {});
  std::vector<std::vector<std::size_t>> cuts(tables.rows.size());
  for (const std::size_t q : chosen) {
    const conjunct& c = conjuncts[q];
    if (c.tables == noTable && heldOnTable[c.term] == 0) return false;
    if (c.tables < manyTables) cuts[c.tables].push_back(q);
    if (!c.equality) continue;
    tableColumn a = c.sides[0];
    tableColumn b = c.sides[1];
    if (a.table > b.table) std::swap(a, b);
    const std::pair<std::size_t, std::size_t> key{a.table, b.table};
    auto found = std::find_if(problem.links.begin(), problem.links.end(),
                              [&](const auto& l) { return l.first == key; });
    if (found == problem.links.end()) {
      problem.links.emplace_back(key, link{});
      found = std::prev(problem.links.end());
    }
    found->second.here.push_back(a);
    found->second.there.push_back(b);
  }
  problem.rows.clear();
  for (std::size_t t = 0; t < tables.rows.size(); ++t) {
    if (cuts[t].empty()) {
      problem.rows.push_back(&tables.rows[t]);
      continue;
    }
    for (std::size_t i = 0; i < tables.rows[t].size(); ++i) {
      const bool all =
          std::all_of(cuts[t].begin(), cuts[t].end(), [&](std::size_t q) { return passes[q][i]; });
      if (all) kept[t].push_back(tables.rows[t][i]);
    }
    problem.rows.push_back(&kept[t]);
  }
  return true;
}

std::vector<std::vector<std::size_t>> joinPlan::partsOf(const joinProblem& problem) const {
  std::vector<std::size_t> group(tables.rows.size());
  std::iota(group.begin(), group.end(), 0);
  const auto root = [&](std::size_t t) {
    while (group[t] != t) t = group[t] = group[group[t]];
    return t;
  };
  for (const auto& [pair, l] : problem.links) group[root(pair.second)] = root(pair.first);
  std::vector<std::vector<std::size_t>> found;
  std::vector<std::size_t> partOf(tables.rows.size(), noTable);
  for (std::size_t t = 0; t < tables.rows.size(); ++t) {
    std::size_t& at = partOf[root(t)];
    if (at == noTable) {
      at = found.size();
      found.emplace_back();
    }
    found[at].push_back(t);
  }
  return found;
}

std::uint64_t joinPlan::countOf(const std::vector<std::size_t>& chosen) const {
  joinProblem problem;
  std::vector<std::vector<const row*>> kept;
  if (!problemOf(chosen, problem, kept)) return 0;
  std::uint64_t n = 1;
  for (const std::vector<std::size_t>& part : partsOf(problem))
    n *= part.size() == 1 ? problem.rows[part[0]]->size() : ::countOf(problem, part);
  return n;
}

std::vector<std::uint64_t> joinPlan::held() const {
  const std::uint64_t all = tables.count();
  std::vector<std::uint64_t> held(condition.terms.size());
  for (std::size_t t = 0; t < condition.terms.size(); ++t) {
    if (read[t] == noTable) {
      held[t] = heldOnTable[t] != 0 ? all : 0;
    } else if (read[t] != manyTables) {
      // Each of the table's rows meets every choice of the others' rows.
      held[t] = heldOnTable[t] * (all / tables.rows[read[t]].size());
    } else {
      // An equality of two tables' columns, or an AND over conjuncts.
      std::vector<std::size_t> under;
      for (std::size_t q = 0; q < conjuncts.size(); ++q)
        if (begins[t] <= conjuncts[q].term && conjuncts[q].term <= t) under.push_back(q);
      held[t] = countOf(under);
    }
  }
  return held;
}

void joinPlan::pruned(pairedRows& paired, std::vector<bool>& applied) {
  std::vector<std::size_t> checks;
  for (std::size_t q = 0; q < conjuncts.size(); ++q) {
    if (applied[q] || others[q].empty()) continue;
    const bool allPaired = std::all_of(others[q].begin(), others[q].end(), [&](std::size_t t) {
      return std::find(paired.tables.begin(), paired.tables.end(), t) != paired.tables.end();
    });
    if (!allPaired) continue;
    applied[q] = true;
    checks.push_back(q);
  }
  if (checks.empty()) return;
  const std::size_t width = paired.width();
  std::vector<const row*> parts = firsts;
  std::vector<const row*> kept;
  for (std::size_t i = 0; i < paired.size(); ++i) {
    const row* const* at = &paired.flat[i * width];
    for (std::size_t k = 0; k < width; ++k) parts[paired.tables[k]] = at[k];
    const unownedValuesRow probe = rowOf(parts);
    results.restart();
    static_cast<void>(tester.holds(*probe, &results));
    const bool all = std::all_of(checks.begin(), checks.end(), [&](std::size_t q) {
      return results.held[conjuncts[q].term] != 0;
    });
    if (all) kept.insert(kept.end(), at, at + width);
  }
  paired.flat = std::move(kept);
}

std::vector<pairedRows> joinPlan::joinedParts(observer* progress, bool& untested) {
  std::vector<std::size_t> every(conjuncts.size());
  std::iota(every.begin(), every.end(), 0);
  joinProblem problem;
  std::vector<std::vector<const row*>> kept;
  std::vector<pairedRows> made;
  untested = false;
  if (!problemOf(every, problem, kept)) return made;
  // The conjuncts that compare two tables otherwise cut what is paired as
  // soon as both are in it; one whose tables no part holds together is
  // left to the test of the whole row.
  std::vector<bool> applied(conjuncts.size(), false);
  for (const std::vector<std::size_t>& part : partsOf(problem)) {
    if (part.size() == 1) {
      made.push_back(pairedRows{part, *problem.rows[part[0]]});
      continue;
    }
    made.push_back(
        joinOf(problem, part, progress, [&](pairedRows& paired) { pruned(paired, applied); }));
  }
  for (std::size_t q = 0; q < conjuncts.size(); ++q)
    if (!others[q].empty() && !applied[q]) untested = true;
  return made;
}

// Gives `result` each row of the product of `parts` that `test`, when set,
// holds for, with `tests` told of each test and `progress` of the rows
// made.
void keepHeld(view& result, const std::vector<pairedRows>& parts, std::size_t tableCount,
              compiledCondition* test, observer* tests, observer* progress) {
  if (parts.empty()) return;
  std::vector<std::size_t> sizes(parts.size());
  std::transform(parts.begin(), parts.end(), sizes.begin(),
                 [](const pairedRows& part) { return part.size(); });
  std::vector<const row*> byTable(tableCount);
  // The rows come in the order the join paired them. Each is a choice of
  // distinct rows of each table, so none repeats.
  gatheredRows gathered;
  std::uint64_t tried = 0;
  eachChoice(sizes, [&](const std::vector<std::size_t>& at) {
    // Most rows tried may be kept by none: the clock is told of both.
    if (progress != nullptr && ++tried % rowsPerReport == 0)
      progress->making(0, result.columns().size());
    for (std::size_t i = 0; i < parts.size(); ++i)
      for (std::size_t k = 0; k < parts[i].width(); ++k)
        byTable[parts[i].tables[k]] = parts[i].flat[at[i] * parts[i].width() + k];
    unownedValuesRow r = rowOf(byTable);
    if (test != nullptr && !test->holds(*r, tests)) return true;
    gathered.add(std::move(r));
    if (progress != nullptr && gathered.size() % rowsPerReport == 0)
      progress->making(rowsPerReport, result.columns().size());
    return true;
  });
  result.setRows(gathered.sorted(result.columns().size()));
}

}  // namespace

std::optional<std::unique_ptr<view>> joined(const parser::plan& p, const parser::step& s,
                                            const scope& in) {
  const parser::step& source = p[s.input[0]];
  if (s.error || !joinable(source)) return std::nullopt;
  if (in.watch != nullptr && in.watch->rowsRead() == observer::whole) return std::nullopt;
  chain tables = gatherChain(p, s.input[0], in);
  auto result = std::make_unique<view>(source.name, source.columns());
  const bool evaluated = !tables.empty();
  warnOf(s, in, evaluated);
  if (!evaluated) return result;
  std::vector<const row*> firsts;
  for (const std::vector<const row*>& rows : tables.rows) firsts.push_back(rows.front());
  // Made for the product's first row, as the product path makes it; so
  // the observer is told of the condition's words as it would be.
  compiledCondition test(s.condition, nullptr, *rowOf(firsts), in.watch);
  const bool counting = in.watch != nullptr && in.watch->readsTests();
  joinPlan plan(s.condition, tables, test, counting);
  if (counting && plan.anyOther()) {
    // Counted row by row, on every row of the product, none of them kept
    // unless the condition holds for it.
    std::vector<pairedRows> each;
    for (std::size_t t = 0; t < tables.rows.size(); ++t)
      each.push_back(pairedRows{{t}, tables.rows[t]});
    keepHeld(*result, each, tables.rows.size(), &test, in.watch, in.watch);
    return result;
  }
  if (counting) {
    const std::vector<std::uint64_t> held = plan.held();
    const std::uint64_t all = tables.count();
    for (std::size_t t = 0; t < held.size(); ++t)
      in.watch->tested(*s.condition.terms[t].at, all, held[t]);
  }
  // The parts' rows are those the condition holds for, but for conjuncts
  // that compare tables of different parts otherwise than by an equality.
  bool untested = false;
  const std::vector<pairedRows> parts = plan.joinedParts(in.watch, untested);
  keepHeld(*result, parts, tables.rows.size(), untested ? &test : nullptr, nullptr, in.watch);
  return result;
}
