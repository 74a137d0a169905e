#include "table/table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "relalg/catalog.h"
#include "table/copier.h"
#include "table/storage.h"

namespace {

// A row of new values: ints from numbers, texts from strings.
using value = std::variant<int, std::string>;

row* makeRow(const std::vector<value>& values) {
  auto* r = new row;
  for (const value& v : values) {
    if (const auto* number = std::get_if<int>(&v))
      r->append(new integer(*number));
    else
      r->append(new char10(std::get<std::string>(v)));
  }
  return r;
}

schema intChar() { return schema({{"a", "int", ""}, {"b", "char", "10"}}); }

std::vector<std::string> rowTexts(const table& t) {
  std::vector<std::string> out;
  for (const row* r : t.rows()) out.push_back(rowText(*r));
  return out;
}

TEST(Table, RowsAreHeldSortedWithoutDuplicates) {
  table t("t", intChar());
  for (const auto& values :
       std::vector<std::vector<value>>{{10, "x"}, {9, "y"}, {9, "b"}, {-1, "z"}, {10, "a"}}) {
    row* r = makeRow(values);
    ASSERT_TRUE(t.insert(r));
  }
  EXPECT_EQ(rowTexts(t), (std::vector<std::string>{"-1,z", "9,b", "9,y", "10,a", "10,x"}));

  const std::unique_ptr<row> twin(makeRow({9, "b"}));  // equal values, other objects
  EXPECT_FALSE(t.insert(twin.get()));
  EXPECT_EQ(t.rows().size(), 5U);
  EXPECT_NE(*std::next(t.rows().begin()), twin.get());
}

TEST(Table, InsertAndRemoveCheckTheSchema) {
  table t("t", intChar());
  const std::unique_ptr<row> swapped(makeRow({"x", 1}));
  const std::unique_ptr<row> short_row(makeRow({1}));
  const std::unique_ptr<row> long_row(makeRow({1, "x", 2}));
  for (const row* bad : {swapped.get(), short_row.get(), long_row.get()}) {
    EXPECT_THROW(t.insert(const_cast<row*>(bad)), table::EBadScheme);
    EXPECT_THROW(t.remove(bad), table::EBadScheme);  // also from an empty table
  }
  EXPECT_TRUE(t.rows().empty());

  ASSERT_TRUE(t.insert(makeRow({1, "x"})));
  const std::unique_ptr<row> absent(makeRow({2, "x"}));
  t.remove(absent.get());
  EXPECT_EQ(t.rows().size(), 1U);
  const std::unique_ptr<row> equal(makeRow({1, "x"}));
  t.remove(equal.get());  // takes the stored row out; it stays in the storage
  EXPECT_TRUE(t.rows().empty());
}

TEST(Table, SchemaEqualityReadsOnlyTypeWords) {
  EXPECT_EQ(intChar(), schema({{"x", "int", ""}, {"y", "char", ""}}));
  EXPECT_NE(intChar(), schema({{"a", "int", ""}}));
  EXPECT_NE(intChar(), schema({{"a", "int", ""}, {"b", "Char", "10"}}));
}

TEST(Table, EmptySchemaHoldsAtMostTheEmptyRow) {
  table t("t", schema());
  EXPECT_TRUE(t.insert(makeRow({})));
  const std::unique_ptr<row> again(makeRow({}));
  EXPECT_FALSE(t.insert(again.get()));
  const std::unique_ptr<row> one(makeRow({1}));
  EXPECT_THROW(t.insert(one.get()), table::EBadScheme);
  EXPECT_EQ(t.toString(), "t()\n\n");
}

TEST(Table, SetSchemaChangesWhatTheCheckCompares) {
  table t("t", intChar());
  ASSERT_TRUE(t.insert(makeRow({1, "x"})));
  t.setSchema(schema({{"a", "char", ""}, {"b", "int", ""}}));
  EXPECT_EQ(t.rows().size(), 1U);
  const std::unique_ptr<row> old_shape(makeRow({2, "y"}));
  EXPECT_THROW(t.insert(old_shape.get()), table::EBadScheme);
  // The new shape passes the check and then meets the stored row of the old
  // shape in the row set.
  const std::unique_ptr<row> new_shape(makeRow({"y", 2}));
  EXPECT_THROW(t.insert(new_shape.get()), field::EType);
}

TEST(RowLess, RowsOfDifferentLengths) {
  const std::unique_ptr<row> shorter(makeRow({1}));
  const std::unique_ptr<row> longer(makeRow({1, "x"}));
  const std::unique_ptr<row> bigger(makeRow({2}));
  const std::unique_ptr<row> mixed(makeRow({"1"}));
  const rowLess less;
  EXPECT_TRUE(less(shorter.get(), longer.get()));
  EXPECT_FALSE(less(longer.get(), shorter.get()));
  EXPECT_TRUE(less(longer.get(), bigger.get()));
  EXPECT_THROW(less(shorter.get(), mixed.get()), field::EType);
}

TEST(View, SharesValuesAndNeverDeletesThem) {
  table t("t", intChar());
  ASSERT_TRUE(t.insert(makeRow({2, "b"})));
  ASSERT_TRUE(t.insert(makeRow({1, "a"})));
  {
    view copy(t);
    EXPECT_EQ(copy.name(), "t");
    EXPECT_EQ(rowTexts(copy), rowTexts(t));
    EXPECT_EQ((**copy.rows().begin())[0], (**t.rows().begin())[0]);  // the same value object
    EXPECT_NE(*copy.rows().begin(), *t.rows().begin());              // in its own container
  }
  // The table still reads its values; ASan reports any double deletion.
  EXPECT_EQ(rowTexts(t), (std::vector<std::string>{"1,a", "2,b"}));
}

TEST(Table, FillSortsAndKeepsOneOfEqualRows) {
  table t("t", intChar());
  std::vector<std::unique_ptr<row>> loaded;
  for (const auto& values :
       std::vector<std::vector<value>>{{3, "c"}, {1, "a"}, {3, "c"}, {2, "b"}, {1, "a"}})
    loaded.emplace_back(makeRow(values));
  std::vector<const void*> given;
  given.reserve(loaded.size());
  for (const auto& r : loaded) given.push_back(r.get());
  t.fill(std::move(loaded));
  EXPECT_EQ(rowTexts(t), (std::vector<std::string>{"1,a", "2,b", "3,c"}));
  // The table holds copies in its storage; the given rows went with their
  // values, which ASan would report read afterwards.
  for (const row* r : t.rows()) {
    EXPECT_TRUE(r->inStorage());
    EXPECT_EQ(std::find(given.begin(), given.end(), r), given.end());
  }
}

// A row in a table's storage holds its value pointers in place of the
// array pointer: one of n values takes 8 + 8n bytes (16 at least), so rows
// copied one after another, sharing their values, lie that far apart, and
// each reads back the values it was given.
TEST(RowInStorage, TakesItsCountAndItsValuePointersOnly) {
  for (const std::size_t width : {0U, 1U, 2U, 3U, 7U}) {
    SCOPED_TRACE(width);
    std::vector<value> values;
    for (std::size_t i = 0; i < width; ++i)
      values.emplace_back(i % 2 == 0 ? value(static_cast<int>(i) - 3)
                                     : value(std::string(i * 5, 'x')));
    const std::unique_ptr<row> given(makeRow(values));
    storage memory;
    rowCopier copier(memory, width);
    std::vector<row*> copies(40);
    for (row*& copy : copies) copy = copier.copy(*given);
    const std::size_t expected = std::max<std::size_t>(16, 8 + 8 * width);
    EXPECT_EQ(row::bytesInStorage(width), expected);
    // Where each piece of the storage is allocated on its own, AddressSanitizer
    // reports any read past those bytes instead.
#ifndef RELALG_PLAIN_ALLOCATION
    std::size_t apart = 0;
    for (std::size_t i = 1; i < copies.size(); ++i) {
      const auto gap = reinterpret_cast<std::uintptr_t>(copies[i]) -
                       reinterpret_cast<std::uintptr_t>(copies[i - 1]);
      if (gap == expected) ++apart;
    }
    // Only a new chunk of the storage breaks the run; the first copy also
    // makes the values, which lie behind it.
    EXPECT_GE(apart, copies.size() - 4);
#endif
    for (const row* copy : copies) {
      ASSERT_TRUE(copy->inStorage());
      EXPECT_EQ(rowText(*copy), rowText(*given));
      EXPECT_EQ(copy->values.end() - copy->values.begin(), static_cast<std::ptrdiff_t>(width));
    }
  }
}

// Every row of a loaded table lies in its storage, inserted ones too: the
// table keeps a copy and deletes the given row with its values, which ASan
// would report read afterwards.
TEST(Table, InsertCopiesTheRowIntoTheStorage) {
  table t("t", intChar());
  row* given = makeRow({2, "b"});
  const void* address = given;
  ASSERT_TRUE(t.insert(given));
  ASSERT_TRUE(t.insert(makeRow({1, "a"})));
  const std::unique_ptr<row> twin(makeRow({2, "b"}));
  EXPECT_FALSE(t.insert(twin.get()));  // stays the caller's
  EXPECT_EQ(rowTexts(t), (std::vector<std::string>{"1,a", "2,b"}));
  for (const row* r : t.rows()) {
    EXPECT_TRUE(r->inStorage());
    EXPECT_NE(static_cast<const void*>(r), address);
  }
}

TEST(Table, ExtractHandsOverTheStoredRow) {
  table t("t", intChar());
  ASSERT_TRUE(t.insert(makeRow({1, "a"})));
  const row* stored = *t.rows().begin();
  const std::unique_ptr<row> probe(makeRow({1, "a"}));
  const std::unique_ptr<row> absent(makeRow({2, "a"}));
  EXPECT_EQ(t.extract(absent.get()), nullptr);
  const std::unique_ptr<row> taken(t.extract(probe.get()));
  EXPECT_EQ(taken.get(), stored);
  // The row lies in the table's storage: deleting it leaves it there.
  EXPECT_TRUE(taken->inStorage());
  EXPECT_TRUE(t.rows().empty());
  const std::unique_ptr<row> mixed(makeRow({"x", 1}));
  ASSERT_TRUE(t.insert(makeRow({1, "a"})));
  EXPECT_THROW(t.extract(mixed.get()), field::EType);
}

TEST(Catalog, IteratesInByteOrderAndReplaces) {
  catalog c;
  for (const char* name : {"emp2", "a", "B", "emp"})
    c.slot(name) = std::make_unique<table>(name, schema());
  std::vector<std::string> names;
  for (const auto& entry : c) names.push_back(entry.first);
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "emp", "emp2"}));
  c.slot("a") = std::make_unique<table>("a", intChar());
  ASSERT_NE(c.find("a"), nullptr);
  EXPECT_EQ(c.find("a")->columns().size(), 2U);
  EXPECT_EQ(c.find("missing"), nullptr);
  names.clear();
  for (const auto& entry : c) names.push_back(entry.first);
  EXPECT_EQ(names.size(), 4U);  // find never adds an entry
}

TEST(TableText, Layout) {
  table emp("emp", schema({{"id", "int", ""}, {"name", "char", "10"}}));
  ASSERT_TRUE(emp.insert(makeRow({2, "'bob'"})));
  ASSERT_TRUE(emp.insert(makeRow({1, "'ann'"})));
  EXPECT_EQ(emp.toString(), "emp(id int, name char(10))\n1,'ann'\n2,'bob'\n");

  table wide("a*b", schema({{"x", "char", ""}, {"y", "char", ""}, {"z", "char", ""}}));
  ASSERT_TRUE(wide.insert(makeRow({"", "m, n", ""})));
  EXPECT_EQ(wide.toString(), "a*b(x char, y char, z char)\n,m, n,\n");

  table one("one", schema({{"v", "char", ""}}));
  ASSERT_TRUE(one.insert(makeRow({""})));
  ASSERT_TRUE(one.insert(makeRow({"w"})));
  EXPECT_EQ(one.toString(), "one(v char)\n\nw\n");
  EXPECT_EQ(table("none", intChar()).toString(), "none(a int, b char(10))\n");
}

}  // namespace

namespace {

// When the test raises, the view keeps what it kept and what it had not
// tested yet, releases the rest, and goes on as a sound view; ASan sees any
// leak or double release.
TEST(View, KeepOnlyThatRaisesKeepsTheRowsNotYetTested) {
  table t("t", schema({{"a", "int", ""}}));
  for (int i = 0; i < 300; ++i) ASSERT_TRUE(t.insert(makeRow({i})));
  for (const bool standing : {false, true}) {
    std::unique_ptr<view> copy = standing ? view::over(t) : std::make_unique<view>(t);
    int asked = 0;
    struct stop {};
    EXPECT_THROW(copy->keepOnly([&](const row& r) {
      if (asked++ == 100) throw stop();
      return static_cast<const integer*>(r[0])->value % 2 == 0;
    }),
                 stop);
    std::vector<int> held;
    for (const row* r : copy->rows()) held.push_back(static_cast<const integer*>((*r)[0])->value);
    std::vector<int> expected;
    for (int i = 0; i < 100; i += 2) expected.push_back(i);
    // A view that stood for the table had made copies of the kept rows only.
    for (int i = 100; i < 300 && !standing; ++i) expected.push_back(i);
    EXPECT_EQ(held, expected);
    // The row of 1 was dropped, so it goes in again.
    unownedValuesRow again = copyOf(**std::next(t.rows().begin()));
    ASSERT_TRUE(copy->insert(again.get()));
    static_cast<void>(again.release());
  }
  EXPECT_EQ(t.rows().size(), 300U);
}

}  // namespace
