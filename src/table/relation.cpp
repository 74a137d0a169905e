#include "relalg/relation.h"

#include <cassert>
#include <cstring>
#include <type_traits>

#include "field/field.h"
#include "relalg/catalog.h"
#include "table/filler.h"
#include "table/row.h"
#include "table/table.h"

namespace relalg {

namespace {

using rowIterator = rowSet::iterator;

static_assert(std::is_trivially_copyable_v<rowIterator>, "kept in place as bytes");
static_assert(sizeof(rowIterator) <= 2 * sizeof(void*), "fits a public row iterator");
static_assert(alignof(rowIterator) <= alignof(void*), "fits a public row iterator");

rowIterator unpacked(const unsigned char* bytes) {
  rowIterator it;
  std::memcpy(static_cast<void*>(&it), bytes, sizeof it);
  return it;
}

void pack(const rowIterator& it, unsigned char* bytes) {
  std::memcpy(bytes, static_cast<const void*>(&it), sizeof it);
}

}  // namespace

bool value::isNumber() const { return &held->type() == &integer::typeWord; }

std::int32_t value::number() const {
  assert(isNumber());
  return static_cast<const integer&>(*held).value;
}

std::string value::text() const { return held->toString(); }

void value::appendText(std::string& out) const {
  digitBuffer room;
  out += textOf(*held, room);
}

std::string_view value::textIn(digits& room) const { return textOf(*held, room); }

std::size_t rowRef::size() const { return shown->size(); }

value rowRef::operator[](std::size_t i) const {
  assert(i < size());
  return value(*(*shown)[i]);
}

std::string rowRef::text() const { return rowText(*shown); }

std::string rowRef::lineText() const { return rowLineText(*shown); }

std::vector<std::string> rowRef::texts() const {
  std::vector<std::string> all;
  all.reserve(size());
  for (const field* v : shown->values) all.push_back(v->toString());
  return all;
}

rowRef rowRange::iterator::operator*() const { return rowRef(**unpacked(at)); }

rowRange::iterator& rowRange::iterator::operator++() {
  rowIterator it = unpacked(at);
  ++it;
  pack(it, at);
  return *this;
}

bool rowRange::iterator::operator==(const iterator& other) const {
  return unpacked(at) == unpacked(other.at);
}

rowRange::iterator rowRange::begin() const {
  iterator it;
  pack(of->rows().begin(), it.at);
  return it;
}

rowRange::iterator rowRange::end() const {
  iterator it;
  pack(of->rows().end(), it.at);
  return it;
}

std::size_t rowRange::size() const { return of->rows().size(); }

relation::relation(const view& v) : of(&v), result(&v) {}

bool relation::showsLoadedRows() const { return result == nullptr || result->standsForTable(); }

const std::string& relation::name() const { return of->name(); }

const schema& relation::columns() const { return of->columns(); }

std::size_t relation::size() const { return of->rows().size(); }

std::string relation::header() const { return of->name() + "(" + schemaText(of->columns()) + ")"; }

void viewDeleter::operator()(view* v) const noexcept { delete v; }

void addCopy(catalog& into, relation like, const std::vector<rowRef>& rows) {
  auto made = std::make_unique<table>(like.name(), like.columns());
  tableFiller filler(*made);
  for (const rowRef r : rows) filler.add(r.core());
  filler.finish();
  into.slot(like.name()) = std::move(made);
}

void addTable(catalog& into, const std::string& name, const schema& columns,
              const std::vector<std::vector<std::string>>& rows) {
  auto made = std::make_unique<table>(name, columns);
  std::vector<std::unique_ptr<row>> filled;
  filled.reserve(rows.size());
  for (const std::vector<std::string>& texts : rows) {
    assert(texts.size() == columns.size());
    auto r = std::make_unique<row>();
    // With room for every value, no append can fail and lose its value.
    r->reserve(texts.size());
    for (std::size_t c = 0; c < texts.size(); ++c) r->appendLiteral(columns[c].type, texts[c]);
    filled.push_back(std::move(r));
  }
  made->fill(std::move(filled));
  into.slot(name) = std::move(made);
}

rowsApart rowsApartOf(relation a, relation b, std::size_t shown) {
  rowsApart d;
  const auto alone = [&](const row& r, std::size_t& count, std::vector<std::string>& texts) {
    if (count++ < shown) texts.push_back(rowText(r));
    if (d.witness.empty() && d.onlyLeftCount + d.onlyRightCount == 1) d.witness = rowRef(r).texts();
  };
  const rowSet& left = a.core().rows();
  const rowSet& right = b.core().rows();
  auto x = left.begin();
  auto y = right.begin();
  while (x != left.end() || y != right.end()) {
    const int order = x == left.end() ? 1 : y == right.end() ? -1 : compareRows(**x, **y);
    if (order < 0) {
      alone(**x, d.onlyLeftCount, d.onlyLeft);
      ++x;
    } else if (order > 0) {
      alone(**y, d.onlyRightCount, d.onlyRight);
      ++y;
    } else {
      ++x;
      ++y;
    }
  }
  return d;
}

bool sameRows(relation a, relation b) {
  const rowSet& left = a.core().rows();
  const rowSet& right = b.core().rows();
  if (left.size() != right.size()) return false;
  auto y = right.begin();
  for (const row* r : left) {
    if (compareRows(*r, **y) != 0) return false;
    ++y;
  }
  return true;
}

}  // namespace relalg
