#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The words of the query language, in one table that evaluation, the SQL
// translation, the drawing of a query and the hints all read: the six
// operators and the nine condition words, each with what its operands are.

enum class queryWord {
  select,
  project,
  product,
  unite,
  minus,
  rename,
  both,      // AND
  either,    // OR
  negation,  // NOT
  eq,
  neq,
  lt,
  lte,
  gt,
  gte,
};

// What an operand of a word is, as evaluation reads it.
enum class operand {
  source,     // an expression that gives a table
  condition,  // a condition word
  name,       // a column name
  newName,    // rename's new name, with the new column names as its operands
  value,      // a comparison's operand: a text, a column or an integer
  unread,     // beyond the operands the word reads
};

struct wordEntry {
  std::string_view text;
  queryWord what;
  // The first two operands, and every one after them.
  std::array<operand, 2> first;
  operand rest;
};

// The operator word `text` names, if it names one: the operators come
// first in `queryWord`, in the order select, project, product, union, minus,
// rename.
std::optional<queryWord> operatorWord(std::string_view text);
// The condition word `text` names, if it names one.
std::optional<queryWord> conditionWord(std::string_view text);

// The entry of `w`.
const wordEntry& entryOf(queryWord w);
// The text of `w`, as a query spells it, for the messages that write a
// query.
std::string spelled(queryWord w);
// Every entry, the operators first, in the order of `queryWord`.
std::span<const wordEntry> allWords();
// What operand `index` (0-based) of `w` is.
operand operandOf(queryWord w, std::size_t index);

// AND and OR, which join two conditions; NOT is neither.
bool joinsConditions(queryWord w);
// EQ, NEQ, LT, LTE, GT and GTE.
bool isComparison(queryWord w);

// What an operand kind is called where the words are listed for another
// program (the page): "source", "condition", "name", "newName", "value",
// "unread".
std::string_view operandName(operand kind);

// The operator words, and the condition words, in the table's order.
const std::vector<std::string>& operatorWords();
const std::vector<std::string>& conditionWords();
