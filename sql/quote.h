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

// Appends `text` as a field of a CSV file: in double quotes, each double
// quote in it doubled and every other byte as it is.
void appendCsvText(std::string& out, std::string_view text);

// Appends `text` as one argument of a dot-command of the sqlite3 shell: in
// double quotes, a backslash before each double quote and backslash, and
// each control byte as a backslash and three octal digits, which the shell
// turns back into the byte.
void appendShellArgument(std::string& out, std::string_view text);

// Appends `path` as a string literal that DuckDB's file readers take for
// that one path rather than a pattern: each of the pattern characters *, ?
// and [ in brackets of its own.
void appendLiteralPath(std::string& out, std::string_view path);
