#include "quote.h"

#include <cassert>

namespace {

void appendQuoted(std::string& out, std::string_view text, char quote) {
  out.reserve(out.size() + text.size() + 2);
  out += quote;
  for (const char c : text) {
    if (c == quote) out += quote;
    out += c;
  }
  out += quote;
}

}  // namespace

void appendIdentifier(std::string& out, std::string_view name) {
  assert(name.find('\0') == std::string_view::npos);
  appendQuoted(out, name, '"');
}

std::string identifier(std::string_view name) {
  std::string out;
  appendIdentifier(out, name);
  return out;
}

void appendString(std::string& out, std::string_view text) {
  assert(text.find('\0') == std::string_view::npos);
  appendQuoted(out, text, '\'');
}
