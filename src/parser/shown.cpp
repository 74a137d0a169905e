#include "parser/shown.h"

std::string shown(std::string_view item, std::size_t longest) {
  if (item.size() <= longest) return std::string(item);
  std::size_t cut = longest;
  while (cut > 0 && (static_cast<unsigned char>(item[cut]) & 0xC0U) == 0x80U) --cut;
  std::string text(item.substr(0, cut));
  text += "... (";
  text += std::to_string(item.size());
  text += " bytes)";
  return text;
}

namespace {

// Enough columns to recognise a table by, few enough for one line.
constexpr std::size_t longestList = 12;

std::string joined(const schema& s, std::string column::*member) {
  std::string list;
  std::size_t listed = 0;
  for (const column& c : s) {
    if (listed == longestList) {
      list += ", ... (" + std::to_string(s.size()) + " columns)";
      break;
    }
    if (listed++ > 0) list += ", ";
    list += shown(c.*member);
  }
  return list;
}

}  // namespace

std::string shownNames(const schema& s) { return joined(s, &column::name); }
std::string shownTypes(const schema& s) { return joined(s, &column::type); }
