#include "table/table.h"

namespace {

// Collects the pieces a renderer hands over into one string.
struct collect {
  std::string& text;
  void operator()(std::string_view piece) const { text += piece; }
};

}  // namespace

std::string schemaText(const schema& s) {
  std::string text;
  renderSchema(s, collect{text});
  return text;
}

std::string rowText(const row& r) {
  std::string text;
  renderRow(r, collect{text});
  return text;
}

std::string table::toString() const {
  std::string text;
  render(collect{text});
  return text;
}
