#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A strict reader of JSON (RFC 8259), for the exercise set that a teacher
// writes: whatever it accepts is JSON, each value keeps its kind so that a
// member can be told to be a number or a text, and what it rejects is told
// at its line and column.

struct jsonValue {
  enum class kind { null, boolean, number, string, array, object };
  kind what = kind::null;
  bool truth = false;
  double number = 0;
  // A string's bytes, its escapes read, \u escapes as UTF-8.
  std::string text;
  std::vector<jsonValue> items;
  // An object's members, and their names in the order written.
  std::map<std::string, jsonValue> fields;
  std::vector<std::string> order;

  bool operator==(const jsonValue&) const = default;
  bool has(const std::string& name) const { return fields.contains(name); }
  const jsonValue& operator[](const std::string& name) const { return fields.at(name); }
};

// What reading a text gave: its value, or where and why it is not JSON.
struct jsonRead {
  std::optional<jsonValue> value;
  // 1-based line and byte column of the first byte that is not JSON.
  std::size_t line = 0;
  std::size_t column = 0;
  std::string problem;
};

// Reads `text`, which must hold exactly one JSON value with white space
// around it. Objects and arrays may nest 512 deep.
jsonRead readJson(std::string_view text);
