#include "check/prove.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "check/conjunctive.h"
#include "relalg/catalog.h"
#include "relalg/core.h"
#include "relalg/relation.h"

namespace {

// The most conjunctive queries a union may take, and the most orderings
// one proof evaluates, before it gives up.
constexpr std::size_t mostConjunctive = 64;
constexpr std::size_t mostOrderings = 200000;

// Whether loading reads `text` back as that very text in a "char" column:
// the row line that stands for it, in a table of its own.
bool loadsAsItself(const std::string& text) {
  static std::map<std::string, bool> known;
  if (const auto found = known.find(text); found != known.end()) return found->second;
  const schema one({{"a", "char", ""}});
  catalog made;
  relalg::addTable(made, "t", one, {{text}});
  const relalg::relation written(*made.find("t"));
  const std::string line = (*written.rows().begin()).lineText();
  relalg::input in;
  relalg::load("t\n\nt(a char)\n" + line + "\n", "value", in);
  bool same = !in.failure;
  if (same) {
    const relalg::relation read(*in.tables.find("t"));
    same = read.size() == 1 && (*read.rows().begin())[0].text() == text;
  }
  known.emplace(text, same);
  return same;
}

// A text that loading reads, strictly after `low` (when given) and
// strictly before `high` (when given); nothing when none is found.
// Texts compare byte by byte as unsigned bytes, a prefix first.
std::optional<std::string> textBetween(const std::optional<std::string>& low,
                                       const std::optional<std::string>& high) {
  std::vector<std::string> tries;
  if (low) {
    const std::string& l = *low;
    // Inside the quotes of a quoted text, where a reader looks.
    if (l.size() >= 2 && l.front() == '\'' && l.back() == '\'') {
      const std::string inner = l.substr(0, l.size() - 1);
      for (const char c : std::string("ax~0 ")) tries.push_back(inner + c + "'");
    }
    for (const char c : std::string("ax~0 !")) tries.push_back(l + c);
  } else {
    for (const char* t : {"''", "'a'", "a", "0", "!", " ", ""}) tries.emplace_back(t);
  }
  if (high) {
    const std::string& h = *high;
    // Below `high`: its prefixes, and each with its last byte lowered.
    for (std::size_t n = h.size(); n-- > 0;) {
      const std::string prefix = h.substr(0, n);
      tries.push_back(prefix);
      const auto b = static_cast<unsigned char>(h[n]);
      if (b > 0x20) {
        tries.push_back(prefix + static_cast<char>(b - 1));
        tries.push_back(prefix + static_cast<char>(b - 1) + "~");
      }
    }
  }
  for (const std::string& t : tries) {
    if (low && !(*low < t)) continue;
    if (high && !(t < *high)) continue;
    if (loadsAsItself(t)) return t;
  }
  return std::nullopt;
}

// The literals of both queries, numbers and texts, each in ascending order
// and once.
struct literals {
  std::vector<std::int32_t> numbers;
  std::vector<std::string> texts;

  void add(const cqTerm& t) {
    if (t.isVariable()) return;
    if (t.number)
      numbers.push_back(t.value);
    else
      texts.push_back(t.text);
  }
  void finish() {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  }
  std::size_t count(bool number) const { return number ? numbers.size() : texts.size(); }
  std::size_t indexOf(const cqTerm& t) const {
    if (t.number)
      return static_cast<std::size_t>(std::lower_bound(numbers.begin(), numbers.end(), t.value) -
                                      numbers.begin());
    return static_cast<std::size_t>(std::lower_bound(texts.begin(), texts.end(), t.text) -
                                    texts.begin());
  }
};

// Where a variable stands in an ordering: equal to a literal, or in a
// class of its own kind's values between two literals.
struct standing {
  bool onLiteral = false;
  std::size_t index = 0;  // the literal's index, or the class's
};

struct placed {
  std::size_t gap = 0;
  std::size_t rank = 0;
};

// The search over orderings of one conjunctive query's values, checking
// for each that `other` gives the query's row on its rows.
class orderingSearch {
 public:
  orderingSearch(const conjunctive& searched, const literals& all, const query& itself,
                 const query& against, const database& on, deadline end, std::size_t& evaluated)
      : q(searched),
        lits(all),
        own(itself),
        other(against),
        db(on),
        until(end),
        orderings(evaluated),
        at(q.numbers.size()),
        assigned(q.numbers.size(), false) {
    for (const bool number : {false, true}) gaps[number].resize(lits.count(number) + 1);
    // Variables that comparisons name first, so that an ordering they
    // rule out is left early.
    std::vector<bool> taken(q.numbers.size(), false);
    for (const cqComparison& c : q.comparisons)
      for (const cqTerm& t : c.sides)
        if (t.isVariable() && !taken[t.variable]) {
          taken[t.variable] = true;
          order.push_back(t.variable);
        }
    for (std::size_t v = 0; v < q.numbers.size(); ++v)
      if (!taken[v]) order.push_back(v);
    checkedAt.resize(order.size() + 1);
    for (std::size_t i = 0; i < q.comparisons.size(); ++i) {
      std::size_t last = 0;
      bool any = false;
      for (const cqTerm& t : q.comparisons[i].sides)
        if (t.isVariable()) {
          const std::size_t p = positionOf(t.variable);
          last = any ? std::max(last, p) : p;
          any = true;
        }
      checkedAt[any ? last : 0].push_back(i);
    }
  }

  enum class found { holds, fails, undecided };

  // Whether `other` gives q's row on every ordering.
  found run() {
    if (!consistentAt(0, true)) return found::holds;
    return place(0);
  }

  std::vector<std::vector<std::vector<std::string>>> counterexample;

 private:
  std::size_t positionOf(std::size_t v) const {
    return static_cast<std::size_t>(std::find(order.begin(), order.end(), v) - order.begin());
  }

  // The order key of a term: literal j at 2j+1, a class in gap g at 2g
  // with its rank.
  std::pair<std::size_t, std::size_t> keyOf(const cqTerm& t) const {
    if (!t.isVariable()) return {2 * lits.indexOf(t) + 1, 0};
    const standing& s = at[t.variable];
    if (s.onLiteral) return {2 * s.index + 1, 0};
    const placed& p = classes[q.numbers[t.variable]][s.index];
    return {2 * p.gap, p.rank};
  }

  bool holds(const cqComparison& c) const {
    const auto a = keyOf(c.sides[0]);
    const auto b = keyOf(c.sides[1]);
    switch (c.word) {
      case queryWord::eq:
        return a == b;
      case queryWord::neq:
        return a != b;
      case queryWord::lt:
        return a < b;
      case queryWord::lte:
        return a <= b;
      case queryWord::gt:
        return a > b;
      default:
        return a >= b;
    }
  }

  // The comparisons whose last variable is the i-th placed (with `none`,
  // those without variables too) hold.
  bool consistentAt(std::size_t i, bool none = false) const {
    if (none) {
      for (const std::size_t k : checkedAt[0]) {
        bool variables = false;
        for (const cqTerm& t : q.comparisons[k].sides) variables |= t.isVariable();
        if (!variables && !holds(q.comparisons[k])) return false;
      }
      return true;
    }
    for (const std::size_t k : checkedAt[i]) {
      bool ready = true;
      for (const cqTerm& t : q.comparisons[k].sides)
        ready &= !t.isVariable() || assigned[t.variable];
      if (ready && !holds(q.comparisons[k])) return false;
    }
    return true;
  }

  // Whether the gap `g` of numbers can hold `n` distinct ints.
  bool numbersFit(std::size_t g, std::size_t n) const {
    const std::vector<std::int32_t>& c = lits.numbers;
    std::int64_t low = std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1;
    std::int64_t high = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    if (g > 0) low = c[g - 1];
    if (g < c.size()) high = c[g];
    return static_cast<std::int64_t>(n) <= high - low - 1;
  }

  // Places the variables from the i-th on, every way.
  found place(std::size_t i) {
    if (i == order.size()) return leaf();
    const std::size_t v = order[i];
    const bool number = q.numbers[v];
    assigned[v] = true;
    found result = found::holds;
    const auto tryHere = [&]() {
      if (!consistentAt(i)) return true;
      const found f = place(i + 1);
      if (f != found::holds) {
        result = f;
        return false;
      }
      return true;
    };
    bool going = true;
    for (std::size_t j = 0; going && j < lits.count(number); ++j) {
      at[v] = {true, j};
      going = tryHere();
    }
    for (std::size_t c = 0; going && c < classes[number].size(); ++c) {
      at[v] = {false, c};
      going = tryHere();
    }
    std::vector<std::vector<std::size_t>>& gapsOf = gaps[number];
    for (std::size_t g = 0; going && g < gapsOf.size(); ++g) {
      if (number && !numbersFit(g, gapsOf[g].size() + 1)) continue;
      for (std::size_t r = 0; going && r <= gapsOf[g].size(); ++r) {
        const std::size_t id = classes[number].size();
        gapsOf[g].insert(gapsOf[g].begin() + static_cast<std::ptrdiff_t>(r), id);
        classes[number].push_back({g, r});
        renumber(number, g);
        at[v] = {false, id};
        going = tryHere();
        classes[number].pop_back();
        gapsOf[g].erase(gapsOf[g].begin() + static_cast<std::ptrdiff_t>(r));
        renumber(number, g);
      }
    }
    assigned[v] = false;
    return result;
  }

  void renumber(bool number, std::size_t g) {
    const std::vector<std::size_t>& in = gaps[number][g];
    for (std::size_t r = 0; r < in.size(); ++r) classes[number][in[r]].rank = r;
  }

  // The values of one ordering: nothing when texts cannot take it.
  std::optional<std::vector<std::string>> valuesOf() const {
    std::vector<std::string> ofClass[2];
    for (const bool number : {false, true}) ofClass[number].resize(classes[number].size());
    for (std::size_t g = 0; g < gaps[1].size(); ++g) {
      const std::vector<std::size_t>& in = gaps[1][g];
      const std::vector<std::int32_t>& c = lits.numbers;
      std::int64_t first = 1;
      if (!c.empty())
        first = g == 0 ? std::int64_t{c[0]} - static_cast<std::int64_t>(in.size())
                       : std::int64_t{c[g - 1]} + 1;
      for (std::size_t r = 0; r < in.size(); ++r)
        ofClass[1][in[r]] = std::to_string(first + static_cast<std::int64_t>(r));
    }
    for (std::size_t g = 0; g < gaps[0].size(); ++g) {
      const std::vector<std::string>& c = lits.texts;
      std::optional<std::string> low = g == 0 ? std::nullopt : std::optional(c[g - 1]);
      const std::optional<std::string> high = g == c.size() ? std::nullopt : std::optional(c[g]);
      for (const std::size_t id : gaps[0][g]) {
        low = textBetween(low, high);
        if (!low) return std::nullopt;
        ofClass[0][id] = *low;
      }
    }
    std::vector<std::string> values(q.numbers.size());
    for (std::size_t v = 0; v < values.size(); ++v) {
      const standing& s = at[v];
      const bool number = q.numbers[v];
      if (s.onLiteral)
        values[v] = number ? std::to_string(lits.numbers[s.index]) : lits.texts[s.index];
      else
        values[v] = ofClass[number][s.index];
    }
    return values;
  }

  // Whether `q` evaluated on `tables` gives `row`.
  static bool gives(const query& q, const catalog& tables, const std::vector<std::string>& row) {
    const relalg::ownedView result = relalg::resultOf(q.core(), tables);
    const relalg::rowRange rows = relalg::relation(*result).rows();
    return std::any_of(rows.begin(), rows.end(),
                       [&](const relalg::rowRef r) { return r.texts() == row; });
  }

  found leaf() {
    if (++orderings > mostOrderings || std::chrono::steady_clock::now() > until)
      return found::undecided;
    const std::optional<std::vector<std::string>> values = valuesOf();
    if (!values) return found::undecided;
    std::vector<std::vector<std::vector<std::string>>> rows(db.tableCount());
    for (const cqAtom& a : q.atoms) {
      std::vector<std::string> row;
      for (const std::size_t v : a.variables) row.push_back((*values)[v]);
      rows[a.table].push_back(std::move(row));
    }
    catalog tables;
    for (std::size_t t = 0; t < db.tableCount(); ++t)
      relalg::addTable(tables, db.name(t),
                       relalg::relation(*db.wholeCatalog().find(db.name(t))).columns(), rows[t]);
    std::vector<std::string> head;
    for (const cqTerm& t : q.head)
      head.push_back(t.isVariable() ? (*values)[t.variable]
                                    : (t.number ? std::to_string(t.value) : t.text));
    // The query's own row, as a check of the union it was read into.
    if (!gives(own, tables, head)) return found::undecided;
    if (gives(other, tables, head)) return found::holds;
    counterexample = std::move(rows);
    return found::fails;
  }

  const conjunctive& q;
  const literals& lits;
  const query& own;
  const query& other;
  const database& db;
  deadline until;
  std::size_t& orderings;
  std::vector<std::size_t> order;
  // Per placed position, the comparisons checked once it is placed; those
  // without variables at 0 too.
  std::vector<std::vector<std::size_t>> checkedAt;
  std::vector<standing> at;
  std::vector<bool> assigned;
  // Per kind (texts, numbers): each class's gap and rank, and per gap its
  // classes in ascending order.
  std::vector<placed> classes[2];
  std::vector<std::vector<std::size_t>> gaps[2];
};

}  // namespace

proof proveEquivalence(const query& yours, const query& reference, const database& db,
                       deadline until) {
  proof p;
  if (yours.core().expression() == nullptr || reference.core().expression() == nullptr) return p;
  std::vector<const table*> tables;
  for (const auto& entry : db.wholeCatalog()) tables.push_back(entry.second.get());
  const relalg::plan mine = relalg::bind(yours.core(), db.wholeCatalog());
  const relalg::plan theirs = relalg::bind(reference.core(), db.wholeCatalog());
  const std::optional<std::vector<conjunctive>> a = unionOf(mine, tables, mostConjunctive);
  const std::optional<std::vector<conjunctive>> b = unionOf(theirs, tables, mostConjunctive);
  if (!a || !b) return p;
  literals lits;
  for (const std::vector<conjunctive>* side : {&*a, &*b})
    for (const conjunctive& q : *side) {
      for (const cqComparison& c : q.comparisons)
        for (const cqTerm& t : c.sides) lits.add(t);
      for (const cqTerm& t : q.head) lits.add(t);
    }
  lits.finish();
  for (const bool first : {true, false}) {
    for (const conjunctive& q : first ? *a : *b) {
      orderingSearch search(q, lits, first ? yours : reference, first ? reference : yours, db,
                            until, p.orderings);
      switch (search.run()) {
        case orderingSearch::found::holds:
          break;
        case orderingSearch::found::fails:
          p.what = proof::outcome::different;
          p.rows = std::move(search.counterexample);
          return p;
        case orderingSearch::found::undecided:
          return p;
      }
    }
  }
  p.what = proof::outcome::equivalent;
  return p;
}
