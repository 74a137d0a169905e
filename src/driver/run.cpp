#include "driver/run.h"

#include <string_view>

#include "driver/input.h"
#include "driver/output.h"
#include "tree/tree.h"

namespace {

// Reads the table blocks that follow the query line. Each header and row
// line is parsed; a line is used only when a line feed follows it.
void readBlocks(lineReader& reader) {
  std::string_view line;
  bool more = true;
  while (more && line.empty()) more = reader.read(line);
  while (more) {
    const tree header(line, '(', ')', ',');
    for (;;) {
      more = reader.read(line);
      if (!more || line.empty()) break;
      const tree values(line, '(', ')', ',');
    }
    while (more && line.empty()) more = reader.read(line);
  }
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& err) {
  if (args.size() < 2) {
    err << "input/output files!" << std::endl;
    return 1;
  }
  const std::string& outputPath = args[1];
  std::string contents;
  if (!readFile(args[0], contents)) {
    err << "cannot open this file" << std::endl;
    return 1;
  }

  lineReader reader(contents);
  std::string_view query;
  if (reader.read(query)) readBlocks(reader);

  outputFile out;
  if (!out.open(outputPath)) {
    err << "relalg: " << outputPath << ": " << out.reason() << std::endl;
    return 1;
  }
  const tree queryTree(query, '(', ')', ',');
  out.write(query);
  out.endLine();
  out.endLine();
  if (!out.close()) {
    err << "relalg: " << outputPath << ": " << out.reason() << std::endl;
    return 1;
  }
  return 0;
}
