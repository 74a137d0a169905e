#pragma once

#include <string>
#include <string_view>

// How names and texts of the input are written into SQL. Both are
// untrusted: every name is a quoted identifier and every text a string
// literal, so that no byte of the input can end either early.

// Appends `name` in double quotes, each double quote in it doubled;
// `name` must hold no NUL byte.
void appendIdentifier(std::string& out, std::string_view name);
std::string identifier(std::string_view name);

// Appends `text` in single quotes, each single quote in it doubled and
// every other byte as it is. `text` must hold no NUL byte, which no engine
// reads in a script.
void appendString(std::string& out, std::string_view text);
