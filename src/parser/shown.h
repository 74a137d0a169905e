#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "table/schema.h"

// How messages quote the input. An item can be megabytes long (a whole
// query line of brackets, a value of a large file), and a message line
// should stay readable, so a long item is cut and says how long it was.

// The longest item shown whole, in bytes.
constexpr std::size_t longestShown = 60;

// `item` as it stands when it has at most `longest` bytes; otherwise its
// first bytes, cut before a UTF-8 sequence rather than inside one, then
// "..." and its size, as in "selectselect... (52428800 bytes)". Messages
// use the default; a drawing of a whole query line may allow more.
std::string shown(std::string_view item, std::size_t longest = longestShown);

// The column names, or type words, of `s` joined by ", ", each shown(); a
// schema of many columns lists the first few and says how many there are.
std::string shownNames(const schema& s);
std::string shownTypes(const schema& s);
