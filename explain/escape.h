#pragma once

#include <string>
#include <string_view>

// Texts of the input made safe for a page. Any bytes are data in relalg, so
// a text may hold bytes that are no UTF-8, control characters or markup.

// `bytes` with every sequence that is not valid UTF-8 (a stray byte, a cut
// or overlong sequence, a surrogate, a code point beyond U+10FFFF) replaced
// by U+FFFD, one per byte of it.
std::string validUtf8(std::string_view bytes);

// Text for HTML content and quoted attribute values: valid UTF-8 with & < >
// " and ' escaped, and control characters other than tab and line feed
// shown as their control pictures (U+2400 onwards), since a page may not
// hold them.
std::string htmlText(std::string_view bytes);

// A JSON string literal for data embedded in a script element: valid UTF-8,
// with < > & escaped as \u003c \u003e \u0026 so that no "</script>" or
// "<!--" can appear, and U+2028 and U+2029 escaped for older JavaScript.
std::string jsonString(std::string_view bytes);
