#include "diagnostics/hints.h"
#include "diagnostics/shown.h"
#include "parser/parser.h"

std::optional<std::int32_t> parser::readInt(std::string_view text) {
  std::size_t i = 0;
  // The white space a stream skips: blank, tab, line feed, vertical tab,
  // form feed and carriage return.
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  const std::size_t digits = i;
  std::int64_t magnitude = 0;
  bool overflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = magnitude * 10 + (text[i] - '0');
    if (magnitude > std::int64_t{1} << 31) {
      overflow = true;
      magnitude = std::int64_t{1} << 31;
    }
  }
  if (i == digits || overflow) return std::nullopt;
  const std::int64_t number = negative ? -magnitude : magnitude;
  if (number > INT32_MAX || number < INT32_MIN) return std::nullopt;
  return static_cast<std::int32_t>(number);
}

std::unique_ptr<field> parser::makeField(const std::string& type, const std::string& text) {
  const std::string* word = knownTypeWord(type);
  if (word == &char10::typeWord) return std::make_unique<char10>(text);
  if (word != &integer::typeWord) throw new EUnknownType();
  const std::optional<std::int32_t> number = readInt(text);
  if (!number) {
    EInput e{"not a number: " + (text.empty() ? "(empty text)" : shown(text)), 0, text.size()};
    addLiteralHints(e, text);
    throw e;
  }
  return std::make_unique<integer>(*number);
}

void row::appendLiteral(const std::string& type, const std::string& text) {
  std::unique_ptr<field> value = parser::makeField(type, text);
  append(value.get());
  static_cast<void>(value.release());  // the row owns it now
}
