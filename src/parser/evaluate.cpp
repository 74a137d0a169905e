#include <array>
#include <optional>
#include <string_view>

#include "diagnostics/habits.h"
#include "diagnostics/hints.h"
#include "diagnostics/shown.h"
#include "parser/parser.h"
#include "relalg/words.h"

namespace {

[[noreturn, gnu::noinline, gnu::cold]] void unknownTable(const node& n, const catalog& tables) {
  parser::EInput e{"unknown table: " + shown(n.text), n.column, n.text.size()};
  // A name with operands was most likely meant as an operator.
  std::vector<std::string> known;
  if (n.hasChildren(1)) known = operatorWords();
  for (const auto& entry : tables) known.push_back(entry.first);
  addNameHints(e, n.text, known);
  addTableHabitHints(e, n);
  throw e;
}

}  // namespace

void parser::tooDeep(const node& n) {
  throw EInput{"the query is nested too deeply", n.column, n.text.size()};
}

std::unique_ptr<view> parser::evaluate(const node& n, const scope& in, std::size_t depth) {
  using operation = std::unique_ptr<view> (*)(const node&, const scope&, std::size_t);
  // In the order of the operator words.
  static constexpr std::array<operation, 6> operations = {select, project, product,
                                                          unite,  minus,   rename};
  const std::optional<queryWord> w = operatorWord(n.text);
  const operation apply = w ? operations[static_cast<std::size_t>(*w)] : nullptr;
  std::unique_ptr<view> result;
  if (apply == nullptr) {
    // A table name opens no level of its own: only operators and condition
    // words count towards the limit.
    const table* found = in.tables.find(n.getText());
    if (found == nullptr) unknownTable(n, in.tables);
    if (in.watch != nullptr) {
      in.watch->read(n);
      in.watch->begin(n);
    }
    result = view::over(*found);
  } else {
    if (depth >= maxNesting) tooDeep(n);
    if (in.watch != nullptr) {
      in.watch->read(n);
      in.watch->begin(n);
    }
    result = apply(n, in, depth + 1);
  }
  if (in.watch != nullptr) in.watch->end(n, *result);
  return result;
}
