#pragma once

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "files.h"

// The end-to-end case folders, as tests/cases/README.md describes them:
// the folders that hold cases, and the files of one case with what each
// means when it is absent. Needs RELALG_SOURCE_DIR, the source folder.

inline const std::filesystem::path& sourceDir() {
  static const std::filesystem::path dir(RELALG_SOURCE_DIR);
  return dir;
}

// One case folder, named by its path from the source folder.
class caseFolder {
 public:
  explicit caseFolder(std::string name) : name_(std::move(name)), path_(sourceDir() / name_) {}

  const std::string& name() const { return name_; }
  const std::filesystem::path& path() const { return path_; }

  // The file `file` of the case, or none.
  std::optional<std::string> file(const std::string& file) const { return readText(path_ / file); }
  // input.txt, or none when the run has no input file.
  std::optional<std::string> input() const { return file("input.txt"); }
  // The words of `args`, or those of `fallback` when it is absent.
  std::vector<std::string> args(const std::string& fallback) const {
    std::vector<std::string> words;
    std::istringstream text(file("args").value_or(fallback));
    for (std::string word; text >> word;) words.push_back(word);
    return words;
  }
  // The expected exit status: `status`, or 0.
  int status() const { return std::stoi(file("status").value_or("0")); }
  // The expected standard error: `stderr`, or nothing.
  std::string expectedStderr() const { return file("stderr").value_or(""); }

 private:
  std::string name_;
  std::filesystem::path path_;
};

// The case folders directly under each of `dirs` (paths from the source
// folder), by their paths from the source folder, in order. Every test
// process lists them as it starts, so the names are joined as text:
// std::filesystem::relative would resolve each part of every path.
inline std::vector<std::string> caseNames(std::initializer_list<const char*> dirs) {
  std::vector<std::string> names;
  for (const char* dir : dirs)
    for (const auto& entry : std::filesystem::directory_iterator(sourceDir() / dir))
      if (entry.is_directory())
        names.push_back(std::string(dir) + "/" + entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}
