#pragma once

#include <map>
#include <memory>
#include <string>

class table;

// The loaded tables of one run, by name, in ascending byte order of names
// (B before a, emp before emp2). The catalog owns its tables and deletes
// them, in name order, when it is destroyed. It never holds a view.
class catalog {
 public:
  using entries = std::map<std::string, std::unique_ptr<table>>;

  // Out of line, as every member that would delete a table: only the core
  // sees a table's definition.
  catalog();
  ~catalog();
  catalog(const catalog&) = delete;
  catalog& operator=(const catalog&) = delete;

  // The slot for `name`, added empty when absent. Assigning to it deletes
  // the table it held before.
  std::unique_ptr<table>& slot(const std::string& name);
  // The table stored under `name`, or nullptr; never adds an entry.
  const table* find(const std::string& name) const;

  entries::const_iterator begin() const { return tables.begin(); }
  entries::const_iterator end() const { return tables.end(); }

 private:
  entries tables;
};
