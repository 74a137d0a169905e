#include "driver/scratch_row.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "parser/parser.h"
#include "table/table.h"

namespace {

// What parser::makeRow and the check of table::insert make of `items`: the
// row when it fits `columns`, nullptr when either raises.
std::unique_ptr<row> modelRow(const schema& columns, const std::vector<item>& items) {
  const table check("t", columns);
  try {
    std::unique_ptr<row> r = parser::makeRow(columns, items);
    if (check.fits(*r)) return r;
  } catch (parser::EUnknownType* raised) {
    delete raised;
  } catch (...) {
  }
  return nullptr;
}

// Random lines over random columns, the model being the row that makeRow
// makes: the scratch row reads exactly the lines that make a fitting row,
// and as equal values.
TEST(ScratchRow, ReadsWhatMakeRowMakesAndNothingElse) {
  const std::vector<std::string> types = {"int", "char", "integer", ""};
  const std::vector<std::string> texts = {
      "0", "-7", "2147483648", "abc", " 12x", "", "'quoted, with a comma'", std::string(40, 'l')};
  std::mt19937 random(17);
  for (int round = 0; round < 300; ++round) {
    schema columns;
    const std::size_t width = random() % 4;
    for (std::size_t i = 0; i < width; ++i)
      columns.append({"c" + std::to_string(i), types[random() % (i == 0 ? 2 : types.size())], ""});
    scratchRow scratch(columns);
    for (int line = 0; line < 20; ++line) {
      std::vector<std::string> held;
      const std::size_t count = random() % 5;
      held.reserve(count);
      for (std::size_t i = 0; i < count; ++i) held.push_back(texts[random() % texts.size()]);
      std::vector<item> items;
      items.reserve(held.size());
      for (const std::string& text : held) items.push_back({text, 1});
      const std::unique_ptr<row> expected = modelRow(columns, items);
      ASSERT_EQ(scratch.read(items), expected != nullptr) << "round " << round << " line " << line;
      if (expected) {
        ASSERT_EQ(compareRows(scratch.get(), *expected), 0);
      }
    }
  }
}

}  // namespace
