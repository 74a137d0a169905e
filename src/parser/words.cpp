#include "relalg/words.h"

#include <cassert>

namespace {

constexpr std::array<wordEntry, 15> words = {{
    {"select", queryWord::select, {operand::source, operand::condition}, operand::unread},
    {"project", queryWord::project, {operand::source, operand::name}, operand::name},
    {"product", queryWord::product, {operand::source, operand::source}, operand::unread},
    {"union", queryWord::unite, {operand::source, operand::source}, operand::unread},
    {"minus", queryWord::minus, {operand::source, operand::source}, operand::unread},
    {"rename", queryWord::rename, {operand::source, operand::newName}, operand::unread},
    {"AND", queryWord::both, {operand::condition, operand::condition}, operand::unread},
    {"OR", queryWord::either, {operand::condition, operand::condition}, operand::unread},
    {"NOT", queryWord::negation, {operand::condition, operand::unread}, operand::unread},
    {"EQ", queryWord::eq, {operand::value, operand::value}, operand::unread},
    {"NEQ", queryWord::neq, {operand::value, operand::value}, operand::unread},
    {"LT", queryWord::lt, {operand::value, operand::value}, operand::unread},
    {"LTE", queryWord::lte, {operand::value, operand::value}, operand::unread},
    {"GT", queryWord::gt, {operand::value, operand::value}, operand::unread},
    {"GTE", queryWord::gte, {operand::value, operand::value}, operand::unread},
}};

constexpr std::size_t firstCondition = 6;

std::optional<queryWord> find(std::string_view text, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (words[i].text == text) return words[i].what;
  return std::nullopt;
}

std::vector<std::string> texts(std::size_t from, std::size_t to) {
  std::vector<std::string> list;
  for (std::size_t i = from; i < to; ++i) list.emplace_back(words[i].text);
  return list;
}

}  // namespace

std::optional<queryWord> operatorWord(std::string_view text) {
  return find(text, 0, firstCondition);
}

std::optional<queryWord> conditionWord(std::string_view text) {
  return find(text, firstCondition, words.size());
}

const wordEntry& entryOf(queryWord w) {
  const wordEntry& e = words[static_cast<std::size_t>(w)];
  assert(e.what == w && "the table lists the words in their enum's order");
  return e;
}

std::string spelled(queryWord w) { return std::string(entryOf(w).text); }

std::span<const wordEntry> allWords() { return words; }

operand operandOf(queryWord w, std::size_t index) {
  const wordEntry& e = entryOf(w);
  return index < e.first.size() ? e.first[index] : e.rest;
}

bool joinsConditions(queryWord w) { return w == queryWord::both || w == queryWord::either; }

bool isComparison(queryWord w) { return entryOf(w).first[0] == operand::value; }

std::string_view operandName(operand kind) {
  switch (kind) {
    case operand::source:
      return "source";
    case operand::condition:
      return "condition";
    case operand::name:
      return "name";
    case operand::newName:
      return "newName";
    case operand::value:
      return "value";
    case operand::unread:
      break;
  }
  return "unread";
}

const std::vector<std::string>& operatorWords() {
  static const std::vector<std::string> list = texts(0, firstCondition);
  return list;
}

const std::vector<std::string>& conditionWords() {
  static const std::vector<std::string> list = texts(firstCondition, words.size());
  return list;
}
