/*
 * Runs shell command lines with their standard streams in three files of the scratch folder.
 * runRelalgSql quotes its words, joins them after a cd and passes the line to runCommand. Every
 * run reuses the same three files, so runs must not overlap.
 */
#include "programs.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>

#include "../whole_run.h"

namespace fs = std::filesystem;

const fs::path& scratch() {
  static const scratchFolder folder("sql");
  return folder.path();
}

std::string shellWord(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) {
    // A single quote closes the word, adds an escaped quote and reopens it: it's becomes
    // 'it'\''s'.
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted += c;
  }
  return quoted + "'";
}

programRun runCommand(const std::string& command, const std::string& input) {
  const fs::path in = scratch() / "command-in";
  const fs::path out = scratch() / "command-out";
  const fs::path err = scratch() / "command-err";
  std::ofstream(in, std::ios::binary) << input;
  // The braces make the redirections cover the whole list, cd included.
  const std::string line = "{ " + command + "; } <" + shellWord(in.string()) + " >" +
                           shellWord(out.string()) + " 2>" + shellWord(err.string());
  const int raw = std::system(line.c_str());
  programRun r;
  r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readText(out).value_or("");
  r.err = readText(err).value_or("");
  return r;
}

programRun runRelalgSql(const fs::path& dir, const std::vector<std::string>& args) {
  std::string command = "cd " + shellWord(dir.string()) + " && " + shellWord(RELALG_SQL);
  for (const std::string& a : args) {
    command += ' ';
    command += shellWord(a);
  }
  return runCommand(command);
}
