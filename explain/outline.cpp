#include "explain/outline.h"

#include <optional>
#include <string_view>
#include <vector>

#include "relalg/shown.h"
#include "relalg/words.h"

namespace {

// The texts of `first` and the siblings after it, each cut, as messages
// list columns.
std::string listedFrom(const node* first) {
  std::vector<const node*> items;
  for (const node* c = first; c != nullptr; c = c->nextSibling()) items.push_back(c);
  return listed(
      items.size(), [&](std::size_t i) { return shown(items[i]->text); }, "items");
}

}  // namespace

bool outline::isLogical(const node& n) {
  const std::optional<queryWord> w = conditionWord(n.text);
  return w && !isComparison(*w);
}

role outline::childRole(const node& n, role kind, std::size_t index) {
  std::optional<queryWord> w;
  switch (kind) {
    case role::relation:
      w = operatorWord(n.text);
      // A table name reads no operands.
      if (!w) return role::ignored;
      break;
    case role::condition:
      // Any other word is evaluated as a comparison.
      w = conditionWord(n.text).value_or(queryWord::eq);
      break;
    case role::part:
    case role::ignored:
      return role::ignored;
  }
  switch (operandOf(*w, index)) {
    case operand::source:
      return role::relation;
    case operand::condition:
      return role::condition;
    case operand::name:
    case operand::newName:
    case operand::value:
      return role::part;
    case operand::unread:
      break;
  }
  return role::ignored;
}

std::string outline::label(const node& n, role kind) {
  std::string text = shown(n.text);
  const std::optional<queryWord> w = kind == role::relation ? operatorWord(n.text) : std::nullopt;
  if (w == queryWord::project) {
    if (n.hasChildren(2)) {
      text += ' ';
      text += listedFrom(n.child(1));
    }
  } else if (w == queryWord::rename) {
    if (const node* name = n.child(1); name != nullptr) {
      text += " to ";
      text += shown(name->text);
      if (name->hasChildren(1)) {
        text += '(';
        text += listedFrom(name->child(0));
        text += ')';
      }
    }
  } else if (kind == role::condition && !isLogical(n) && n.hasChildren(1)) {
    text += '(';
    text += shown(n.child(0)->text);
    if (const node* second = n.child(1); second != nullptr) {
      text += ',';
      text += shown(second->text);
    }
    text += ')';
  } else if (kind == role::ignored && n.hasChildren(1)) {
    text += "(...)";
  }
  return text;
}
