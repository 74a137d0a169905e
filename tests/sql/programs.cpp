#include "programs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The folder, removed with everything in it when the program ends.
struct scratchFolder {
  scratchFolder() : path(fs::temp_directory_path() / ("relalg-sql-" + std::to_string(getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~scratchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  scratchFolder(const scratchFolder&) = delete;
  scratchFolder& operator=(const scratchFolder&) = delete;
  const fs::path path;
};

}  // namespace

const fs::path& scratch() {
  static const scratchFolder folder;
  return folder.path;
}

std::string shellWord(const std::string& word) {
  std::string quoted = "'";
  for (const char c : word) {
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
  const std::string line = "{ " + command + "; } <" + shellWord(in.string()) + " >" +
                           shellWord(out.string()) + " 2>" + shellWord(err.string());
  const int raw = std::system(line.c_str());
  programRun r;
  r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readAll(out);
  r.err = readAll(err);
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
