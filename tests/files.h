#pragma once

#include <cctype>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// What the tests of every folder share: reading the files of test
// folders, and making and splitting texts.

// The whole file at `path`, or nothing when it cannot be read.
inline std::optional<std::string> readText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The whole file at `path`, or `fallback` when it cannot be read.
inline std::string readOr(const std::filesystem::path& path, const std::string& fallback) {
  return readText(path).value_or(fallback);
}

// The lines of `text`, each without its line feed.
inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// `text` `n` times over, for long and deeply nested inputs.
inline std::string repeat(const std::string& text, std::size_t n) {
  std::string out;
  out.reserve(text.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += text;
  return out;
}

// A folder name as a test name: letters and digits, '_' for the rest.
inline std::string testName(std::string name) {
  for (char& c : name)
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) c = '_';
  return name;
}
