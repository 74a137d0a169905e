#include "explain/escape.h"

#include <cstdint>

namespace {

// The length of the valid UTF-8 sequence at the start of `s`, 0 if none.
std::size_t sequenceAt(std::string_view s) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1FU;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0FU;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07U;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((at(i) & 0xC0U) != 0x80U) return 0;
    code = (code << 6U) | (at(i) & 0x3FU);
  }
  const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
  return length;
}

// Calls take(piece, c) for each sequence of validUtf8(bytes), with the byte
// as `c` for ASCII and -1 for the others.
template <class taker>
void eachSequence(std::string_view bytes, taker&& take) {
  while (!bytes.empty()) {
    const std::size_t length = sequenceAt(bytes);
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
