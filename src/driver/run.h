#pragma once

#include <ostream>
#include <string>
#include <vector>

// One whole run of the program: `args` are the command-line arguments after
// the program name (input path, output path, anything further ignored).
// Messages go to `err`, in colour when `colour` is set (for a terminal).
// Returns the exit status: 0 after a complete run, 1 for a usage or file
// problem, 2 for an error in the input.
int run(const std::vector<std::string>& args, std::ostream& err, bool colour = false);

// The run after the input file has been read: `contents` is the whole
// input, released once the tables are loaded; `inputName` is the path that
// messages name.
int runOn(std::string contents, const std::string& inputName, const std::string& outputPath,
          std::ostream& err, bool colour = false);
