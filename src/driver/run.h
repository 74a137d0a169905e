#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "driver/failure.h"
#include "parser/observer.h"
#include "table/catalog.h"
#include "tree/tree.h"

// One whole run of the program: `args` are the command-line arguments after
// the program name (input path, output path, anything further ignored).
// Messages go to `err`, in colour when `colour` is set (for a terminal).
// Returns the exit status: 0 after a complete run, 1 for a usage or file
// problem, 2 for an error in the input.
int run(const std::vector<std::string>& args, std::ostream& err, bool colour = false);

// Watches a run for a program that shows it, such as the playground page,
// beside the files that the run writes as always.
class runWatch {
 public:
  virtual ~runWatch() = default;
  // The tables are loaded and the query's tree is built; both live until
  // evaluated() returns. Returns who watches the evaluation, if anyone.
  virtual observer* evaluating(const tree& query, const catalog& tables) = 0;
  // The evaluation has ended: `failed` is the error in the query that
  // ended it, nullptr when it completed. Not called when memory runs out
  // during the evaluation: the run then ends with "relalg: out of memory",
  // and what evaluating() was given must not be used once runOn returns.
  virtual void evaluated(const failure* failed) = 0;
  // A warning about the query line, `w`, has been found; it is told
  // whether or not it is written.
  virtual void warned(const failure& w) { static_cast<void>(w); }
};

// The run after the input file has been read: `contents` is the whole
// input, released once the tables are loaded; `inputName` is the path that
// messages name. `watch`, when given, is told of the evaluation.
int runOn(std::string contents, const std::string& inputName, const std::string& outputPath,
          std::ostream& err, bool colour = false, runWatch* watch = nullptr);
