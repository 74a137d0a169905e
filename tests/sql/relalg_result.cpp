#include "relalg_result.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "../driver/stack.h"
#include "driver/run.h"
#include "relalg.h"

namespace fs = std::filesystem;

relalgOutcome relalgOn(const fs::path& dir, const std::string& input) {
  const fs::path output = dir / "relalg-output.txt";
  fs::remove(output);
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  relalgOutcome o;
  std::ostringstream err;
  onProgramStack([&] { o.status = run({input, output.string()}, err); });
  o.err = err.str();
  if (o.status == 0) {
    // The output holds the query line, an empty line and every loaded
    // table, each followed by an empty line, then the result: its header
    // line, its rows and an empty line.
    relalg::input loaded;
    std::ostringstream ignored;
    relalg::loadFile(input, loaded, ignored);
    std::string before = loaded.query + "\n\n";
    for (const auto& entry : loaded.tables) before += entry.second->toString() + "\n";
    std::ifstream in(output, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    const std::string result = text.str().substr(before.size());
    const std::size_t header = result.find('\n') + 1;
    o.rows = result.substr(header, result.size() - header - 1);
  }
  fs::current_path(previous);
  return o;
}
