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

std::string rowLineText(const row& r) {
  if (r.size() == 0) return ",";
  std::string text;
  for (std::size_t i = 0; i < r.size(); ++i) {
    const std::string value = r[i]->toString();
    // A line of one blank alone would be taken for a slip of an empty line.
    if (value.empty() && r.size() == 1) return "()";
    if (i > 0) text += ',';
    text += value.empty() ? std::string(" ") : value;
  }
  return text;
}

std::string table::toString() const {
  std::string text;
  render(collect{text});
  return text;
}
