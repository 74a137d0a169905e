#include "explain/outline.h"

#include <string_view>
#include <vector>

#include "parser/shown.h"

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
  const std::string_view w = n.text;
  return w == "AND" || w == "OR" || w == "NOT";
}

role outline::childRole(const node& n, role kind, std::size_t index) {
  const std::string_view w = n.text;
  switch (kind) {
    case role::relation:
      if (w == "select")
        return index == 0 ? role::relation : index == 1 ? role::condition : role::ignored;
      if (w == "project") return index == 0 ? role::relation : role::part;
      if (w == "rename")
        return index == 0 ? role::relation : index == 1 ? role::part : role::ignored;
      if (w == "product" || w == "union" || w == "minus")
        return index < 2 ? role::relation : role::ignored;
      return role::ignored;
    case role::condition:
      if (w == "NOT") return index == 0 ? role::condition : role::ignored;
      if (w == "AND" || w == "OR") return index < 2 ? role::condition : role::ignored;
      return index < 2 ? role::part : role::ignored;
    case role::part:
    case role::ignored:
      break;
  }
  return role::ignored;
}

std::string outline::label(const node& n, role kind) {
  std::string text = shown(n.text);
  if (kind == role::relation && n.text == "project") {
    if (n.hasChildren(2)) {
      text += ' ';
      text += listedFrom(n.child(1));
    }
  } else if (kind == role::relation && n.text == "rename") {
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
