#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One column definition. `param` is the text that stood in brackets after
// the type word in a header line; it is carried along, never interpreted.
struct column {
  std::string name;
  std::string type;
  std::string param;
};

// The ordered columns of a table, a plain value that is copied whenever a
// table hands it out. Two schemas are equal when their column counts and
// type words agree; names and params play no part.
class schema {
 public:
  schema() = default;
  explicit schema(std::vector<column> cols) : columns(std::move(cols)) {}

  std::size_t size() const { return columns.size(); }
  bool empty() const { return columns.empty(); }
  const column& operator[](std::size_t i) const { return columns[i]; }
  column& operator[](std::size_t i) { return columns[i]; }
  void append(column c) { columns.push_back(std::move(c)); }

  auto begin() const { return columns.begin(); }
  auto end() const { return columns.end(); }

  bool operator==(const schema& other) const;
  bool operator!=(const schema& other) const { return !(*this == other); }

 private:
  std::vector<column> columns;
};

// Whether a column of the type word `type` holds numbers: "int" does, every
// other type word holds texts.
bool isIntType(std::string_view type);
// Whether any value has the type word `type`: "int" and "char" do. A
// table with a column of another type word holds no row.
bool holdsValues(std::string_view type);

// A new schema holding copies of the columns of `left`, then of `right`.
schema concat(const schema& left, const schema& right);
