#include "explain/escape.h"

#include "relalg/utf8.h"

namespace {

// Calls take(piece, c) for each sequence of validUtf8(bytes), with the byte
// as `c` for ASCII and -1 for the others.
template <class taker>
void eachSequence(std::string_view bytes, taker&& take) {
  while (!bytes.empty()) {
    const std::size_t length = utf8SequenceAt(bytes);
    if (length == 0) {
      take(std::string_view("\uFFFD"), -1);
      bytes.remove_prefix(1);
      continue;
    }
    const std::string_view piece = bytes.substr(0, length);
    take(piece, length == 1 ? static_cast<unsigned char>(piece[0]) : -1);
    bytes.remove_prefix(length);
  }
}

}  // namespace

std::string validUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  eachSequence(bytes, [&](std::string_view piece, int) { out += piece; });
  return out;
}

std::string htmlText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  eachSequence(bytes, [&](std::string_view piece, int c) {
    switch (c) {
      case '&':
        out += "&amp;";
        return;
      case '<':
        out += "&lt;";
        return;
      case '>':
        out += "&gt;";
        return;
      case '"':
        out += "&quot;";
        return;
      case '\'':
        out += "&#39;";
        return;
      default:
        break;
    }
    if (c >= 0 && c != '\t' && c != '\n' && (c < 0x20 || c == 0x7F)) {
      // U+2400 to U+241F picture the C0 controls, U+2421 pictures DEL.
      const unsigned picture = c == 0x7F ? 0x2421U : 0x2400U + static_cast<unsigned>(c);
      out += static_cast<char>(0xE0 | (picture >> 12U));
      out += static_cast<char>(0x80 | ((picture >> 6U) & 0x3FU));
      out += static_cast<char>(0x80 | (picture & 0x3FU));
      return;
    }
    out += piece;
  });
  return out;
}

std::string jsonString(std::string_view bytes) {
  std::string out = "\"";
  out.reserve(bytes.size() + 2);
  eachSequence(bytes, [&](std::string_view piece, int c) {
    static const char hex[] = "0123456789abcdef";
    if (piece == "\u2028" || piece == "\u2029") {
      out += piece == "\u2028" ? "\\u2028" : "\\u2029";
      return;
    }
    if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0 && (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '&')) {
      out += "\\u00";
      out += hex[static_cast<unsigned>(c) >> 4U];
      out += hex[static_cast<unsigned>(c) & 0xFU];
    } else {
      out += piece;
    }
  });
  return out + "\"";
}
