#pragma once

#include <unistd.h>

#include <cassert>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "driver/stack.h"
#include "files.h"
#include "relalg/core.h"

// One whole run of relalg in this process, the way every test that runs
// the program in-process makes one: in a working folder of its own, on a
// stack of the size the program gets, with its status, messages and output
// file collected.

// What an output file holds before a run unless a test says otherwise.
inline const std::string untouchedOutput = "previous content of the output file\n";

// A folder of its own under the system's temporary folder, named after this
// process and a count, so that tests run in parallel processes or one
// after another never share one. Made empty; removed with all it holds.
class scratchFolder {
 public:
  explicit scratchFolder(const std::string& tag = "run") : path_(freshPath(tag)) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~scratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  scratchFolder(const scratchFolder&) = delete;
  scratchFolder& operator=(const scratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  static std::filesystem::path freshPath(const std::string& tag) {
    static std::size_t made = 0;
    return std::filesystem::temp_directory_path() /
           ("relalg-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(++made));
  }

  std::filesystem::path path_;
};

// What a run is given. By default `input` is the file input.txt, the file
// output.txt holds untouchedOutput, and the arguments are "input.txt
// output.txt", in a fresh folder that is the working folder for the run.
struct runSetup {
  // The bytes of input.txt; none: no input file.
  std::optional<std::string> input;
  // The file in the folder that is prepared before the run and read back
  // after it, whatever the arguments name.
  std::string outputFile = "output.txt";
  // What outputFile holds before the run; none: no such file.
  std::optional<std::string> outputBefore = untouchedOutput;
  // The command-line arguments after the program name.
  std::vector<std::string> args = {"input.txt", "output.txt"};
  // Given: told of the evaluation. Needs the default arguments.
  relalg::runWatch* watch = nullptr;
  // Given: the messages go here, and the outcome holds none.
  std::ostream* err = nullptr;
  // Called on the run's own thread right before and right after it.
  std::function<void()> beforeRun;
  std::function<void()> afterRun;
  // Given: the working folder, instead of a fresh one; input.txt and
  // outputFile are written there as above.
  const std::filesystem::path* folder = nullptr;
};

// What the run did: its exit status, what it wrote to standard error, and
// outputFile afterwards (none when there is no such file).
struct runOutcome {
  int status = -1;
  std::string err;
  std::optional<std::string> output;
  bool operator==(const runOutcome&) const = default;
};

inline runOutcome runWhole(const runSetup& setup) {
  namespace fs = std::filesystem;
  assert(setup.watch == nullptr || setup.args == runSetup{}.args);
  std::optional<scratchFolder> own;
  if (setup.folder == nullptr) own.emplace();
  const fs::path& dir = setup.folder != nullptr ? *setup.folder : own->path();
  if (setup.input) std::ofstream(dir / "input.txt", std::ios::binary) << *setup.input;
  const fs::path output = dir / setup.outputFile;
  if (setup.outputBefore)
    std::ofstream(output, std::ios::binary) << *setup.outputBefore;
  else
    fs::remove(output);

  std::ostringstream collected;
  std::ostream& err = setup.err != nullptr ? *setup.err : collected;
  runOutcome o;
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  onProgramStack([&] {
    if (setup.beforeRun) setup.beforeRun();
    if (setup.watch != nullptr)
      o.status = relalg::runOn(setup.input.value_or(""), "input.txt", "output.txt", err, false,
                               setup.watch);
    else
      o.status = relalg::run(setup.args, err);
    if (setup.afterRun) setup.afterRun();
  });
  fs::current_path(previous);
  o.output = readText(output);
  o.err = collected.str();
  return o;
}

// A run over `input` with everything else as by default.
inline runOutcome runWhole(const std::string& input) {
  runSetup setup;
  setup.input = input;
  return runWhole(setup);
}
