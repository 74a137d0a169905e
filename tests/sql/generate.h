#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Random inputs for the differential test: a few small tables whose
// values come from short lists, so that conditions hold and rows meet
// often, and queries over them that use every operator and condition word,
// nested. The generator keeps each query's columns as relalg will see
// them, so that most queries are right; now and then it makes a mistake on
// purpose (a text compared with an int, a union of other types), so that
// relalg's errors, and what SQL refuses, are met too.
class generator {
 public:
  explicit generator(std::uint32_t seed) : random(seed) {}

  // The table blocks of a new input, after the query line; queries() then
  // ask about these tables. `large` tables hold from 60 to 20,000 rows,
  // sizes around the boundaries of relalg's row storage, of few distinct
  // values or many; products over them are kept to results of a bounded
  // size.
  std::string tables(bool large = false);
  // A query over the tables of the last tables().
  std::string query();

 private:
  struct column {
    std::string name;
    bool isInt;
  };
  struct expression {
    std::string text;
    std::vector<column> columns;
    // At most this many rows.
    double rows;
  };
  struct loadedTable {
    std::string name;
    std::vector<column> columns;
    int rows;
  };

  expression relation(int depth);
  expression loaded();
  expression select(int depth);
  expression project(int depth);
  expression product(int depth);
  expression combine(int depth, const char* word);
  expression rename(int depth);
  std::string condition(const std::vector<column>& columns, int depth);
  std::string comparison(const std::vector<column>& columns);
  std::string operand(const std::vector<column>& columns, bool isInt);
  std::string value(bool isInt, bool wide);

  bool chance(int percent);
  template <class list>
  const auto& pick(const list& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, std::size(from) - 1)(random)];
  }

  std::mt19937 random;
  std::vector<loadedTable> schemas;
  int products = 0;
};
