#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The command lines of relalg's companion programs, read one way: long
// options, written --name, and for one that takes a value --name VALUE or
// --name=VALUE, in any order among the operands; "--" ends the options,
// and "-" alone is an operand.

// An option a program knows, and whether it takes a value.
struct knownOption {
  std::string_view name;  // without the leading "--"
  bool takesValue = false;
};

// One option as given: its name, and its value when it takes one.
struct givenOption {
  std::string_view name;
  std::string value;
};

struct commandLine {
  // In the order given; an option given twice is listed twice.
  std::vector<givenOption> options;
  std::vector<std::string> operands;
};

// Reads `args`, the arguments after the program name, against `known`,
// which must outlive the result. Returns nothing for an option not in
// `known`, an option without the value it takes, a value given to one that
// takes none, or an argument that starts with a single "-" and is not "-".
std::optional<commandLine> readCommandLine(const std::vector<std::string>& args,
                                           const std::vector<knownOption>& known);

// An option's value as a count: decimal digits alone, within std::size_t.
std::optional<std::size_t> readCount(std::string_view text);
// An option's value as a number that is finite and not negative, such as
// a number of seconds: decimal digits with an optional fraction and
// exponent, and no "+" or blank before them.
std::optional<double> readDecimal(std::string_view text);
