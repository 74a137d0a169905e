#include "relalg_result.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "../whole_run.h"
#include "relalg/core.h"
#include "table/table.h"

namespace fs = std::filesystem;

relalgOutcome relalgOn(const fs::path& dir, const std::string& input) {
  runSetup setup;
  setup.folder = &dir;
  setup.outputFile = "relalg-output.txt";
  setup.outputBefore.reset();
  setup.args = {input, "relalg-output.txt"};
  const runOutcome whole = runWhole(setup);
  relalgOutcome o;
  o.status = whole.status;
  o.err = whole.err;
  if (o.status == 0) {
    // The output holds the query line, an empty line and every loaded
    // table, each followed by an empty line, then the result: its header
    // line, its rows and an empty line.
    relalg::input loaded;
    std::ostringstream ignored;
    relalg::loadFile((dir / input).string(), loaded, ignored);
    std::string before = loaded.query + "\n\n";
    for (const auto& entry : loaded.tables) before += entry.second->toString() + "\n";
    const std::string result = whole.output.value_or("").substr(before.size());
    const std::size_t header = result.find('\n') + 1;
    o.rows = result.substr(header, result.size() - header - 1);
  }
  return o;
}
