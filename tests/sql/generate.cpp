#include "generate.h"

#include <algorithm>

namespace {

// Names the script must change (a prefix SQLite reserves, a name like a
// step's, a blank) besides plain ones, and column names that repeat once
// case is set aside.
const char* const tableNames[] = {"a", "b", "Emp", "q1", "t x", "sqlite_t"};
const char* const columnNames[] = {"id", "n", "x", "X"};
const char* const intValues[] = {"-2", "0", "1", "2", "3", "007", "-2147483648", "2147483647"};
// Texts as written in a row: quoted and not, cases, a blank, a comma
// inside quotes, UTF-8, a prefix of another.
const char* const textValues[] = {"a",   "ab",    "B",     "'a'",      "'b'",
                                  "'B'", "'a b'", "'x,y'", "\xc3\xa9", "''"};
const char* const textLiterals[] = {"'a'", "'b'", "'B'", "'a b'", "''", "'\xc3\xa9'", "'x,y'"};
const char* const intLiterals[] = {"0", "1", "2", "-2", "007", "+3", "2abc", "-2147483648"};
const char* const comparisons[] = {"EQ", "NEQ", "LT", "LTE", "GT", "GTE"};
// A leaf of relalg's row set holds 128 rows, two levels 128 * 128; project
// sorts at once past 4,096 rows.
const int largeSizes[] = {60, 127, 128, 129, 255, 256, 257, 4095, 4096, 4097, 16385, 20000};
// The most rows a product of large tables may make.
constexpr double largestProduct = 60000;

}  // namespace

bool generator::chance(int percent) {
  return std::uniform_int_distribution<int>(0, 99)(random) < percent;
}

std::string generator::tables(bool large) {
  schemas.clear();
  std::string text;
  for (const char* name : tableNames) {
    if (!chance(70)) continue;
    // A table without columns holds the empty row or nothing.
    const int width = chance(8) ? 0 : std::uniform_int_distribution<int>(1, 3)(random);
    std::vector<column> columns;
    columns.reserve(width);
    for (int i = 0; i < width; ++i) columns.push_back({pick(columnNames), chance(50)});
    std::string header = name;
    if (width > 0) {
      header += "(";
      for (std::size_t i = 0; i < columns.size(); ++i)
        header += (i > 0 ? ", " : "") + columns[i].name + (columns[i].isInt ? " int" : " char");
      header += ")";
    }
    text += "\n" + header + "\n";
    const int rows =
        large && width > 0 ? pick(largeSizes) : std::uniform_int_distribution<int>(0, 5)(random);
    // Many distinct values, or the short lists' few.
    const bool wide = large && chance(50);
    for (int r = 0; r < (width == 0 ? std::min(rows, 1) : rows); ++r) {
      std::string line = width == 0 ? "," : "";
      for (std::size_t i = 0; i < columns.size(); ++i)
        line += std::string(i > 0 ? "," : "") + value(columns[i].isInt, wide);
      text += line + "\n";
    }
    schemas.push_back({name, columns, width == 0 ? std::min(rows, 1) : rows});
  }
  if (schemas.empty()) {
    text += "\na(id int)\n1\n2\n";
    schemas.push_back({"a", std::vector<column>{{"id", true}}, 2});
  }
  return text;
}

std::string generator::value(bool isInt, bool wide) {
  if (!wide || chance(10)) return isInt ? pick(intValues) : pick(textValues);
  const int n = std::uniform_int_distribution<int>(-100000, 100000)(random);
  return isInt ? std::to_string(n) : "'w" + std::to_string(n) + "'";
}

std::string generator::query() {
  products = 0;
  return relation(std::uniform_int_distribution<int>(1, 4)(random)).text;
}

generator::expression generator::relation(int depth) {
  if (depth <= 0 || chance(15)) return loaded();
  switch (std::uniform_int_distribution<int>(0, 5)(random)) {
    case 0:
      return select(depth);
    case 1:
      return project(depth);
    case 2:
      // Products multiply rows: two to a query keep results small.
      if (products < 2) return product(depth);
      return select(depth);
    case 3:
      return combine(depth, "union");
    case 4:
      return combine(depth, "minus");
    default:
      return rename(depth);
  }
}

generator::expression generator::loaded() {
  const loadedTable& t = pick(schemas);
  return {t.name, t.columns, static_cast<double>(t.rows)};
}

generator::expression generator::select(int depth) {
  expression source = relation(depth - 1);
  source.text = "select(" + source.text + "," +
                condition(source.columns, std::uniform_int_distribution<int>(0, 3)(random)) + ")";
  return source;
}

generator::expression generator::project(int depth) {
  const expression source = relation(depth - 1);
  std::vector<std::string> wanted;
  for (const column& c : source.columns)
    if (chance(60)) wanted.push_back(c.name);
  if (!wanted.empty() && chance(5)) std::reverse(wanted.begin(), wanted.end());
  // The columns relalg keeps: each name matches the first column at or
  // after the place of the one before that bears it.
  expression kept{"project(" + source.text, {}, source.rows};
  std::size_t next = 0;
  for (const std::string& name : wanted) {
    kept.text += "," + name;
    while (next < source.columns.size() && source.columns[next].name != name) ++next;
    if (next < source.columns.size()) kept.columns.push_back(source.columns[next++]);
  }
  kept.text += ")";
  return kept;
}

generator::expression generator::product(int depth) {
  ++products;
  expression left = relation(depth - 1);
  const expression right = relation(depth - 1);
  if (left.rows * right.rows > largestProduct) return left;
  expression result{"product(" + left.text + "," + right.text + ")", left.columns,
                    left.rows * right.rows};
  result.columns.insert(result.columns.end(), right.columns.begin(), right.columns.end());
  return result;
}

generator::expression generator::combine(int depth, const char* word) {
  const expression left = relation(depth - 1);
  // The right operand needs the left one's types: one of a few tries, else
  // a select over the left one; now and then whatever came.
  std::string right;
  double rightRows = left.rows;
  for (int tries = 0; tries < 8 && right.empty(); ++tries) {
    const expression candidate = relation(depth - 1);
    const auto sameType = [](const column& l, const column& r) { return l.isInt == r.isInt; };
    if (chance(3) || std::equal(left.columns.begin(), left.columns.end(), candidate.columns.begin(),
                                candidate.columns.end(), sameType)) {
      right = candidate.text;
      rightRows = candidate.rows;
    }
  }
  if (right.empty()) right = "select(" + left.text + "," + condition(left.columns, 1) + ")";
  const double rows = std::string(word) == "union" ? left.rows + rightRows : left.rows;
  return {std::string(word) + "(" + left.text + "," + right + ")", left.columns, rows};
}

generator::expression generator::rename(int depth) {
  expression source = relation(depth - 1);
  std::string names = pick(tableNames);
  const int count = std::uniform_int_distribution<int>(0, 4)(random);
  for (int i = 0; i < count; ++i) {
    const std::string name = pick(columnNames);
    names += (i == 0 ? "(" : ",") + name;
    if (static_cast<std::size_t>(i) < source.columns.size()) source.columns[i].name = name;
  }
  if (count > 0) names += ")";
  source.text = "rename(" + source.text + "," + names + ")";
  return source;
}

std::string generator::condition(const std::vector<column>& columns, int depth) {
  if (depth <= 0 || chance(25)) return comparison(columns);
  switch (std::uniform_int_distribution<int>(0, 2)(random)) {
    case 0:
      return "NOT(" + condition(columns, depth - 1) + ")";
    case 1:
      return "AND(" + condition(columns, depth - 1) + "," + condition(columns, depth - 1) + ")";
    default:
      return "OR(" + condition(columns, depth - 1) + "," + condition(columns, depth - 1) + ")";
  }
}

std::string generator::comparison(const std::vector<column>& columns) {
  // A condition sees the first column of a name, and so its type.
  const bool isInt = columns.empty() ? chance(50) : pick(columns).isInt;
  const std::string left = operand(columns, isInt);
  const std::string right = operand(columns, chance(2) ? !isInt : isInt);
  return std::string(pick(comparisons)) + "(" + left + "," + right + ")";
}

std::string generator::operand(const std::vector<column>& columns, bool isInt) {
  if (chance(60)) {
    for (const column& c : columns) {
      const auto first = std::find_if(columns.begin(), columns.end(),
                                      [&](const column& o) { return o.name == c.name; });
      if (first->isInt == isInt && chance(50)) return c.name;
    }
  }
  return isInt ? pick(intLiterals) : pick(textLiterals);
}
