#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// JSON texts for the page's data. The module hands the page bytes, and the
// page decodes them as UTF-8, so a byte that is no UTF-8 becomes U+FFFD
// there; here only what JSON itself forbids in a string is escaped.

// Appends `text` to `out` as a JSON string literal.
void appendJsonString(std::string& out, std::string_view text);

// A JSON array or object built element by element.
class jsonList {
 public:
  explicit jsonList(char open) : text(1, open), close(open == '[' ? ']' : '}') {}

  // Starts the next element; for an object, with the member's name.
  std::string& next();
  std::string& next(std::string_view name);
  void add(std::string_view name, std::size_t value) { next(name) += std::to_string(value); }
  void add(std::string_view name, std::string_view value) { appendJsonString(next(name), value); }
  // The whole array or object; the list stays usable.
  std::string done() const { return text + close; }

 private:
  std::string text;
  char close;
  bool empty = true;
};
