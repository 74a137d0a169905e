// Every operator over results whose sizes lie around each boundary of the
// row storage (a leaf of the row set, two and three levels of it, the runs
// that sorting and project switch at), made from sources whose rows come
// in ascending, descending and shuffled order and hold few or many distinct
// values, against a model that evaluates the same query over std::set.
//
// The queries chain operators, so that each one also reads a result that
// another built out of order (a project, a union) rather than a loaded
// table. RELALG_SIZES_LARGER adds larger sizes, for the run of the slow tier.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "parser/parser.h"
#include "relalg/core.h"
#include "table/table.h"

namespace {

using cell = std::variant<long long, std::string>;
using modelRow = std::vector<cell>;
using relation = std::set<modelRow>;

// How the int column x follows the key column w, which makes the order in
// which a project over x meets its rows.
enum class shape { ascending, descending, shuffled };

struct source {
  int rows;
  shape how;
  bool fewDistinct;  // x takes 40 values; otherwise nearly one per row
};

std::string nameOf(shape s) {
  return s == shape::ascending ? "ascending" : s == shape::descending ? "descending" : "shuffled";
}

// t(w int, x int, y char): w is 0..rows-1; x follows w as `how` says; y is a
// text made from x, so that project(t,x,y) has as many rows as project(t,x).
relation makeTable(const source& s) {
  std::vector<long long> xs(static_cast<std::size_t>(s.rows));
  std::iota(xs.begin(), xs.end(), 0);
  if (s.how == shape::descending) std::reverse(xs.begin(), xs.end());
  if (s.how == shape::shuffled) std::shuffle(xs.begin(), xs.end(), std::mt19937(s.rows));
  relation t;
  for (long long w = 0; w < s.rows; ++w) {
    long long x = xs[static_cast<std::size_t>(w)];
    if (s.fewDistinct) x = x % 40;
    // Spread out, and negative, so that both signs and wide numbers are met.
    x = x * 7919 - 1000000;
    t.insert({w, x, "'v" + std::to_string(x % 1000) + "'"});
  }
  return t;
}

std::string render(const cell& c) {
  return std::holds_alternative<long long>(c) ? std::to_string(std::get<long long>(c))
                                              : std::get<std::string>(c);
}

// A row as a row line, and as the output file writes it.
std::string lineOf(const modelRow& r) {
  std::string line;
  for (std::size_t i = 0; i < r.size(); ++i) line += (i > 0 ? "," : "") + render(r[i]);
  return line;
}

// A table block of an input: an empty line, `header`, and the rows.
std::string blockOf(const std::string& header, const relation& rows) {
  std::string text = "\n" + header + "\n";
  for (const modelRow& r : rows) text += lineOf(r) + "\n";
  return text;
}

const std::string tHeader = "t(w int, x int, y char)";

relation projected(const relation& r, const std::vector<std::size_t>& columns) {
  relation out;
  for (const modelRow& row : r) {
    modelRow cut;
    for (const std::size_t c : columns) cut.push_back(row[c]);
    out.insert(cut);
  }
  return out;
}

relation selected(const relation& r, const std::function<bool(const modelRow&)>& keep) {
  relation out;
  for (const modelRow& row : r)
    if (keep(row)) out.insert(row);
  return out;
}

relation united(relation a, const relation& b) {
  a.insert(b.begin(), b.end());
  return a;
}

relation without(const relation& a, const relation& b) {
  relation out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(out, out.end()));
  return out;
}

relation multiplied(const relation& a, const relation& b) {
  relation out;
  for (const modelRow& l : a)
    for (const modelRow& r : b) {
      modelRow both = l;
      both.insert(both.end(), r.begin(), r.end());
      out.insert(both);
    }
  return out;
}

long long intAt(const modelRow& r, std::size_t c) { return std::get<long long>(r[c]); }

// A query and what the model makes of t for it.
struct sizedQuery {
  std::string text;
  relation expected;
};

// The queries over t, whose x values lie between `low` and `high`; `middle`
// is a value of x that splits the rows, `rows` the size of t.
std::vector<sizedQuery> queriesOver(const relation& t, int rows) {
  long long low = intAt(*t.begin(), 1);
  long long high = low;
  for (const modelRow& r : t) {
    low = std::min(low, intAt(r, 1));
    high = std::max(high, intAt(r, 1));
  }
  const long long middle = low + (high - low) / 3;
  const std::string m = std::to_string(middle);
  const std::string third = std::to_string(rows / 3);
  const std::string twoThirds = std::to_string(2 * rows / 3);
  const relation x = projected(t, {1});
  const relation xy = projected(t, {1, 2});
  const relation w = projected(t, {0});
  const relation early = selected(t, [&](const modelRow& r) { return intAt(r, 0) < rows / 3; });
  const relation late = selected(t, [&](const modelRow& r) { return intAt(r, 0) >= 2 * rows / 3; });
  const relation few = selected(w, [](const modelRow& r) { return intAt(r, 0) < 3; });

  std::vector<sizedQuery> q;
  q.push_back({"project(t,x)", x});
  q.push_back({"project(t,w,y)", projected(t, {0, 2})});
  // Select keeping all of a project's result, most of it, and a part.
  q.push_back({"select(project(t,x),GTE(x," + std::to_string(low) + "))", x});
  q.push_back({"select(project(t,x,y),GT(x," + m + "))",
               selected(xy, [&](const modelRow& r) { return intAt(r, 0) > middle; })});
  q.push_back({"select(project(t,x),NOT(EQ(x," + std::to_string(high) + ")))",
               selected(x, [&](const modelRow& r) { return intAt(r, 0) != high; })});
  // Two selects in a row over an unsorted result.
  q.push_back({"select(select(project(t,x,y),GTE(x," + m + ")),LT(x," + std::to_string(high) + "))",
               projected(selected(t,
                                  [&](const modelRow& r) {
                                    return intAt(r, 1) >= middle && intAt(r, 1) < high;
                                  }),
                         {1, 2})});
  q.push_back({"project(select(t,LT(w," + third + ")),x)", projected(early, {1})});
  q.push_back({"select(t,OR(LT(w," + third + "),GTE(w," + twoThirds + ")))", united(early, late)});
  q.push_back({"union(project(t,x),project(t,w))", united(x, w)});
  q.push_back({"union(select(t,LT(w," + third + ")),select(t,GTE(w," + twoThirds + ")))",
               united(early, late)});
  q.push_back({"minus(project(t,x),project(select(t,LT(w," + third + ")),x))",
               without(x, projected(early, {1}))});
  q.push_back({"minus(project(t,w),project(t,x))", without(w, x)});
  q.push_back({"minus(t,select(t,LT(w," + third + ")))", without(t, early)});
  q.push_back(
      {"select(minus(project(t,x),project(select(t,GTE(w," + twoThirds + ")),x)),GT(x," + m + "))",
       selected(without(x, projected(late, {1})),
                [&](const modelRow& r) { return intAt(r, 0) > middle; })});
  q.push_back({"product(select(project(t,w),LT(w,3)),project(t,x))", multiplied(few, x)});
  q.push_back(
      {"select(product(project(t,x),select(project(t,w),LT(w,3))),GT(x," + m + "))",
       selected(multiplied(x, few), [&](const modelRow& r) { return intAt(r, 0) > middle; })});
  q.push_back({"rename(project(t,x,y),r(a,b))", xy});
  q.push_back({"select(rename(project(t,x,y),r(a,b)),LTE(a," + m + "))",
               selected(xy, [&](const modelRow& r) { return intAt(r, 0) <= middle; })});
  return q;
}

std::vector<std::string> rendered(const relation& r) {
  std::vector<std::string> out;
  for (const modelRow& row : r) out.push_back(lineOf(row));
  return out;
}

std::vector<std::string> rendered(const view& v) {
  std::vector<std::string> out;
  for (const row* r : v.rows()) out.push_back(rowText(*r));
  return out;
}

bool larger() { return std::getenv("RELALG_SIZES_LARGER") != nullptr; }

// A leaf holds 128 rows, two levels 128 * 128; project sorts its rows at
// once past 4,096, as sorting's runs are.
std::vector<int> sizes() {
  std::vector<int> all = {60, 127, 128, 129, 200, 255, 256, 257, 4095, 4096, 4097, 16385};
  if (larger()) all.insert(all.end(), {8191, 8192, 8193, 16383, 16384, 20000, 65537});
  return all;
}

class OperatorSizes : public testing::TestWithParam<int> {};

TEST_P(OperatorSizes, EveryOperatorGivesTheModelsRows) {
  const int rows = GetParam();
  for (const shape how : {shape::ascending, shape::descending, shape::shuffled}) {
    for (const bool fewDistinct : {false, true}) {
      const source s{rows, how, fewDistinct};
      SCOPED_TRACE(std::to_string(rows) + " rows, " + nameOf(how) +
                   (fewDistinct ? ", few distinct" : ", many distinct"));
      const relation t = makeTable(s);
      relalg::input in;
      relalg::load("t\n" + blockOf(tHeader, t), "input.txt", in);
      ASSERT_FALSE(in.failure.has_value()) << in.failure->where.message;
      for (const sizedQuery& q : queriesOver(t, rows)) {
        const relalg::query parsed(q.text);
        relalg::ownedView result;
        try {
          result = relalg::resultOf(parsed, in.tables);
        } catch (const parser::EInput& e) {
          FAIL() << q.text << ": " << formatted(relalg::queryProblem(parsed, "input.txt", e));
        }
        ASSERT_EQ(rendered(*result), rendered(q.expected)) << q.text;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, OperatorSizes, testing::ValuesIn(sizes()));

// Random queries over t, of a size from sizes(), and a small s(w int, z
// int), against the same model: the operators nested as a learner nests
// them, so that each reads results built in every order.
class randomQueries {
 public:
  randomQueries(unsigned seed, const relation& t, const relation& s)
      : random(seed), tables{{"t", t}, {"s", s}} {}

  // A query's text, the names and types of its columns, and its rows.
  struct expression {
    std::string text;
    std::vector<std::string> names;
    std::vector<bool> isInt;
    relation rows;
  };

  expression relationOf(int depth) {
    if (depth <= 0 || below(6) == 0) return loaded();
    switch (below(6)) {
      case 0:
        return select(depth);
      case 1:
        return project(depth);
      case 2:
        return product(depth);
      case 3:
        return combine(depth, true);
      case 4:
        return combine(depth, false);
      default:
        return rename(depth);
    }
  }

 private:
  std::size_t below(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  }

  expression loaded() {
    if (below(3) == 0) return {"s", {"w", "z"}, {true, true}, tables.at("s")};
    return {"t", {"w", "x", "y"}, {true, true, false}, tables.at("t")};
  }

  // A condition over `e`'s columns, and the model's test of it.
  std::pair<std::string, std::function<bool(const modelRow&)>> condition(const expression& e,
                                                                         int depth) {
    if (depth > 0 && below(3) == 0) {
      const auto a = condition(e, depth - 1);
      const std::function<bool(const modelRow&)> testA = a.second;
      if (below(3) == 0)
        return {"NOT(" + a.first + ")", [testA](const modelRow& r) { return !testA(r); }};
      const auto b = condition(e, depth - 1);
      const std::function<bool(const modelRow&)> testB = b.second;
      if (below(2) == 0)
        return {"AND(" + a.first + "," + b.first + ")",
                [testA, testB](const modelRow& r) { return testA(r) && testB(r); }};
      return {"OR(" + a.first + "," + b.first + ")",
              [testA, testB](const modelRow& r) { return testA(r) || testB(r); }};
    }
    static const char* const words[] = {"EQ", "NEQ", "LT", "LTE", "GT", "GTE"};
    const std::size_t word = below(6);
    // A condition sees the first column of a name.
    const std::string& name = e.names[below(e.names.size())];
    const std::size_t at =
        static_cast<std::size_t>(std::find(e.names.begin(), e.names.end(), name) - e.names.begin());
    cell constant;
    std::string text;
    if (e.isInt[at]) {
      // A value the rows hold, or one beside it, so that comparisons split them.
      long long v =
          e.rows.empty()
              ? 0
              : intAt(*std::next(e.rows.begin(), static_cast<long>(below(e.rows.size()))), at);
      v += static_cast<long long>(below(3)) - 1;
      constant = v;
      text = std::to_string(v);
    } else {
      text = "'v" + std::to_string(static_cast<long long>(below(2000)) - 1000) + "'";
      constant = text;
    }
    const auto holds = [word, at, constant](const modelRow& r) {
      const cell& c = r[at];
      switch (word) {
        case 0:
          return c == constant;
        case 1:
          return c != constant;
        case 2:
          return c < constant;
        case 3:
          return c <= constant;
        case 4:
          return c > constant;
        default:
          return c >= constant;
      }
    };
    return {std::string(words[word]) + "(" + name + "," + text + ")", holds};
  }

  expression select(int depth) {
    expression e = relationOf(depth - 1);
    auto [text, test] = condition(e, 2);
    e.text = "select(" + e.text + "," + text + ")";
    e.rows = selected(e.rows, test);
    return e;
  }

  expression project(int depth) {
    const expression source = relationOf(depth - 1);
    expression kept{"project(" + source.text, {}, {}, {}};
    std::vector<std::size_t> positions;
    // Names in the source's order; each matches the first column at or
    // after the place of the one before that bears it.
    std::size_t next = 0;
    for (std::size_t i = 0; i < source.names.size(); ++i) {
      if (below(2) == 0 && !(i + 1 == source.names.size() && positions.empty())) continue;
      const std::string& name = source.names[i];
      while (source.names[next] != name) ++next;
      kept.text += "," + name;
      positions.push_back(next);
      kept.names.push_back(name);
      kept.isInt.push_back(source.isInt[next]);
      ++next;
    }
    kept.text += ")";
    kept.rows = projected(source.rows, positions);
    return kept;
  }

  expression product(int depth) {
    expression left = relationOf(depth - 1);
    const expression right = relationOf(depth - 1);
    // Products multiply rows: a large one would only take time.
    if (left.rows.size() * right.rows.size() > 5000) return left;
    left.text = "product(" + left.text + "," + right.text + ")";
    left.names.insert(left.names.end(), right.names.begin(), right.names.end());
    left.isInt.insert(left.isInt.end(), right.isInt.begin(), right.isInt.end());
    left.rows = multiplied(left.rows, right.rows);
    return left;
  }

  // union or minus, of two operands of the same types: one of a few tries,
  // else a select over the left one.
  expression combine(int depth, bool isUnion) {
    expression left = relationOf(depth - 1);
    std::optional<expression> right;
    for (int tries = 0; tries < 6 && !right; ++tries) {
      expression candidate = relationOf(depth - 1);
      if (candidate.isInt == left.isInt) right = std::move(candidate);
    }
    if (!right) {
      right = left;
      auto [text, test] = condition(left, 1);
      right->text = "select(" + left.text + "," + text + ")";
      right->rows = selected(left.rows, test);
    }
    left.text = (isUnion ? "union(" : "minus(") + left.text + "," + right->text + ")";
    left.rows = isUnion ? united(left.rows, right->rows) : without(left.rows, right->rows);
    return left;
  }

  expression rename(int depth) {
    expression e = relationOf(depth - 1);
    static const char* const names[] = {"w", "x", "y", "z", "a"};
    std::string list;
    for (std::size_t i = 0; i < e.names.size(); ++i) {
      e.names[i] = names[below(5)];
      list += (i == 0 ? "" : ",") + e.names[i];
    }
    e.text = "rename(" + e.text + ",r(" + list + "))";
    return e;
  }

  std::mt19937 random;
  std::map<std::string, relation> tables;
};

class RandomQueriesOfSize : public testing::TestWithParam<int> {};

TEST_P(RandomQueriesOfSize, GiveTheModelsRows) {
  const int rows = GetParam();
  const int queries = larger() ? 60 : 24;
  for (const shape how : {shape::ascending, shape::descending, shape::shuffled}) {
    for (const bool fewDistinct : {false, true}) {
      const relation t = makeTable({rows, how, fewDistinct});
      relation s;
      for (long long i = 0; i < 6; ++i) s.insert({i, i * 7919 - 1000000 + (i % 2)});
      relalg::input in;
      relalg::load("t\n" + blockOf(tHeader, t) + blockOf("s(w int, z int)", s), "input.txt", in);
      ASSERT_FALSE(in.failure.has_value()) << in.failure->where.message;
      randomQueries make(
          static_cast<unsigned>(rows * 7 + static_cast<int>(how) * 2 + (fewDistinct ? 1 : 0)), t,
          s);
      for (int q = 0; q < queries; ++q) {
        const randomQueries::expression e = make.relationOf(1 + q % 4);
        SCOPED_TRACE(std::to_string(rows) + " rows, " + nameOf(how) +
                     (fewDistinct ? ", few distinct: " : ", many distinct: ") + e.text);
        const relalg::query parsed(e.text);
        relalg::ownedView result;
        try {
          result = relalg::resultOf(parsed, in.tables);
        } catch (const parser::EInput& failed) {
          FAIL() << formatted(relalg::queryProblem(parsed, "input.txt", failed));
        }
        ASSERT_EQ(rendered(*result), rendered(e.rows));
      }
    }
  }
}

// Past 4,097 rows the model's sets take most of the time: the larger
// sizes are for the slow tier.
std::vector<int> randomSizes() {
  std::vector<int> all = sizes();
  std::erase_if(all, [](int n) { return n > (larger() ? 20000 : 4097); });
  return all;
}

INSTANTIATE_TEST_SUITE_P(Rows, RandomQueriesOfSize, testing::ValuesIn(randomSizes()));

}  // namespace
