/*
 * Appends JSON text to strings in place, escaping string bytes and placing commas between
 * elements.
 */
#include "json.h"

void appendJsonString(std::string& out, std::string_view text) {
  static const char hex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up would otherwise compare below 0x20 and be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += hex[byte >> 4U];
      out += hex[byte & 0xFU];
    } else {
      out += c;
    }
  }
  out += '"';
}

std::string& jsonList::next() {
  if (!empty) text += ',';
  empty = false;
  return text;
}

std::string& jsonList::next(std::string_view name) {
  appendJsonString(next(), name);
  text += ':';
  return text;
}
