#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// How messages quote the input, for every program that writes one. An item
// can be megabytes long (a whole query line of brackets, a value of a large
// file), and a message line should stay readable, so a long item is cut and
// says how long it was.

// The longest item shown whole, in bytes.
constexpr std::size_t longestShown = 60;

// `item` as it stands when it has at most `longest` bytes; otherwise its
// first bytes, cut before a UTF-8 sequence rather than inside one, then
// "..." and its size, as in "selectselect... (52428800 bytes)". Messages
// use the default; a drawing of a whole query line may allow more.
std::string shown(std::string_view item, std::size_t longest = longestShown);

// Enough items to recognise a list by, few enough for one line.
constexpr std::size_t longestList = 12;

// The `count` items of a list, item(i) giving the text of item i, joined by
// ", ": a longer list than longestList shows its first items and ends in
// ", ... (COUNT NOUN)", as in "a, b, ... (40 columns)".
template <class itemText>
std::string listed(std::size_t count, itemText&& item, std::string_view noun) {
  std::string list;
  for (std::size_t i = 0; i < count; ++i) {
    if (i == longestList) {
      list += ", ... (" + std::to_string(count) + " " + std::string(noun) + ")";
      break;
    }
    if (i > 0) list += ", ";
    list += item(i);
  }
  return list;
}

// One byte or character of input text as diagnostics draw it: the bytes it
// stands for, how it is drawn, and how many columns that takes. A printable
// ASCII byte is itself; a tab or carriage return is \t or \r; a
// well-formed UTF-8 character is itself, one column wide, unless it does
// not show (a byte order mark, a no-break or zero-width space), which is
// drawn as <U+XXXX>; any other byte is <XX>. So blanks the user cannot see
// and bytes a terminal would hide take up columns that a caret line under
// them can match.
struct drawnUnit {
  std::size_t bytes;
  std::string drawn;
  std::size_t width;
};
drawnUnit drawnAt(std::string_view text, std::size_t i);

// `text` drawn unit by unit in double quotes, so that its blanks and
// invisible bytes can be seen: "emp " shows its trailing blank.
std::string visible(std::string_view text);

// Whether `text` holds what a name is unlikely to be meant to hold: a
// blank at either end, or a byte drawnAt() draws in <>.
bool hasHiddenBytes(std::string_view text);
