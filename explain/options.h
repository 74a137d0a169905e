#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// What the command line of relalg-explain asks for.
struct options {
  std::string input;
  bool ascii = false;
  // --json: the report as JSON on standard output instead of the drawing.
  bool json = false;
  bool help = false;
  // --rows: how many rows of each step to show; unset when not given.
  std::optional<std::size_t> rows;
  // --html: the page to write, empty for none.
  std::string html;
  // --svg: the tree as an SVG picture to write, empty for none.
  std::string svg;
  // --unicode, --latex: the query in textbook notation on standard output
  // instead of the drawing.
  bool unicode = false;
  bool latex = false;
};

// The one line relalg-explain writes to standard error for a command line it
// cannot read.
extern const char* const usageLine;
// What --help prints.
extern const char* const helpText;

// Reads `args`, the arguments after the program name. Returns nothing when
// they are not a valid command line: an unknown option, an option without
// its value, a --rows value that is neither a count nor "all", --unicode
// with --latex, either with --json, --html or --svg, or not exactly one
// INPUT (unless --help is given). "--" ends the options.
std::optional<options> readOptions(const std::vector<std::string>& args);
