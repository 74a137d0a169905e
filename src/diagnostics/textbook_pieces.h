#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "relalg/words.h"

// The pieces a line in textbook notation is split into (textbook.h): the
// signs and LaTeX commands of the operators and conditions, names, texts,
// brackets, and the arrows of a rename.
namespace textbook {

// What a piece of a textbook query is.
enum class piece {
  name,  // a table, column or number
  text,  // a text in quotes, as relalg writes it: in single quotes
  select,
  project,
  rename,
  product,
  unite,
  minus,
  join,
  intersect,
  divide,
  both,
  either,
  negation,
  comparison,
  open,         // (
  close,        // )
  openSquare,   // [
  closeSquare,  // ]
  openBrace,    // {
  closeBrace,   // }
  underscore,   // _ before a subscript
  comma,
  mapsTo,    // → in ρ's subscript: an old column name, then its new one
  mapsFrom,  // ←: the new name, then the old one
  end,
};

struct token {
  piece kind;
  std::string text;
  // For a comparison, its word.
  queryWord word = queryWord::eq;
  // Where it stands in the line: its first byte and the byte after it.
  std::size_t start = 0;
  std::size_t stop = 0;
};

// Where reading stopped: the part of the line, and why.
struct stopped {
  std::size_t start;
  std::size_t stop;
  std::string why;
};

// The pieces of `line`, ended by one of kind `end`; or nothing, with
// `fault` set to where and why they cannot be told apart.
std::optional<std::vector<token>> piecesOf(std::string_view line, std::optional<stopped>& fault);

// Whether `rest` begins with what only textbook notation writes: an
// operator's sign or LaTeX command (not a comparison's or a condition
// word's, which relalg's rows and hints may hold too), a name in \text{}
// and the like, or the sign of an operator relalg does not have.
bool beginsWithOperator(std::string_view rest);

}  // namespace textbook
