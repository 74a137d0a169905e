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

void appendCsvText(std::string& out, std::string_view text) { appendQuoted(out, text, '"'); }

void appendShellArgument(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      out += '\\';
      for (const int shift : {6, 3, 0}) out += static_cast<char>('0' + ((byte >> shift) & 7));
    } else {
      out += c;
    }
  }
  out += '"';
}

void appendLiteralPath(std::string& out, std::string_view path) {
  std::string escaped;
  for (const char c : path) {
    if (c == '*' || c == '?' || c == '[') {
      escaped += '[';
      escaped += c;
      escaped += ']';
    } else {
      escaped += c;
    }
  }
  appendString(out, escaped);
}
