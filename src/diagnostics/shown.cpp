#include "diagnostics/shown.h"

#include <cstdio>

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

std::string joined(const schema& s, std::string column::*member) {
  return listed(
      s.size(), [&](std::size_t i) { return shown(s[i].*member); }, "columns");
}

}  // namespace

std::string shownNames(const schema& s) { return joined(s, &column::name); }
std::string shownTypes(const schema& s) { return joined(s, &column::type); }

std::string mismatchMessage(std::string_view word, std::string_view leftName, const schema& left,
                            std::string_view rightName, const schema& right) {
  std::string message(word);
  message += " needs operands with the same column types, but ";
  message += shown(leftName) + " (" + shownTypes(left) + ") and ";
  message += shown(rightName) + " (" + shownTypes(right) + ") differ";
  return message;
}

namespace {

std::string hexByte(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "<%02X>", c);
  return text;
}

}  // namespace

drawnUnit drawnAt(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c >= 0x20 && c < 0x7F) return {1, std::string(1, static_cast<char>(c)), 1};
  if (c == '\t') return {1, "\\t", 2};
  if (c == '\r') return {1, "\\r", 2};
  std::size_t n = 0;
  char32_t point = 0;
  if ((c & 0xE0U) == 0xC0U) {
    n = 2;
    point = c & 0x1FU;
  } else if ((c & 0xF0U) == 0xE0U) {
    n = 3;
    point = c & 0x0FU;
  } else if ((c & 0xF8U) == 0xF0U) {
    n = 4;
    point = c & 0x07U;
  }
  if (n == 0 || i + n > text.size()) return {1, hexByte(c), 4};
  for (std::size_t k = 1; k < n; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0U) != 0x80U) return {1, hexByte(c), 4};
    point = (point << 6) | (next & 0x3FU);
  }
  if (point == 0xFEFF || point == 0x00A0 || point == 0x200B) {
    char drawn[16];
    std::snprintf(drawn, sizeof drawn, "<U+%04X>", static_cast<unsigned>(point));
    return {n, drawn, std::char_traits<char>::length(drawn)};
  }
  return {n, std::string(text.substr(i, n)), 1};
}

std::string visible(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const drawnUnit u = drawnAt(text, i);
    out += u.drawn;
    i += u.bytes;
  }
  out += '"';
  return out;
}

bool hasHiddenBytes(std::string_view text) {
  if (text.empty()) return false;
  if (text.front() == ' ' || text.back() == ' ') return true;
  for (std::size_t i = 0; i < text.size();) {
    const drawnUnit u = drawnAt(text, i);
    if (u.drawn.front() == '<' && u.drawn.size() > 1) return true;
    if (u.drawn == "\\t" || u.drawn == "\\r") return true;
    i += u.bytes;
  }
  return false;
}
