#pragma once

#include <cstddef>
#include <string_view>

// UTF-8 as the strictest readers of it take it: no stray or cut sequence, no
// overlong form, no surrogate, nothing beyond U+10FFFF. relalg itself never
// reads texts as characters; these are for what others read them with, a
// page or an SQL engine.

// The length of the valid UTF-8 sequence at the start of `s`, 0 when there
// is none (or `s` is empty).
std::size_t utf8SequenceAt(std::string_view s);

// Whether the whole of `text` is valid UTF-8.
bool isUtf8(std::string_view text);
