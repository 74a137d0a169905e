#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "driver/output.h"
#include "relalg/core.h"
#include "table/table.h"

namespace {

// Writes `t` and the line end that follows every table in the output.
void writeTable(outputFile& out, const table& t) {
  t.render([&out](std::string_view text) { out.write(text); });
  out.endLine();
}

int outputProblem(std::ostream& err, const std::string& path, const outputFile& out) {
  const relalg::problem p = relalg::problem::unwritable(path, out.reason());
  relalg::write(err, p);
  return p.status();
}

int outOfMemory(std::ostream& err) {
  const relalg::problem p = relalg::problem::outOfMemory();
  relalg::write(err, p);
  return p.status();
}

// The run, once load(loaded) has loaded the input into `loaded`, written
// what it tells to `err` and returned its status.
template <class loading>
int runLoading(loading&& load, const std::string& outputPath, std::ostream& err, bool colour,
               relalg::runWatch* watch) {
  relalg::input loaded;
  outputFile out;
  try {
    out.reserve();
  } catch (const std::bad_alloc&) {
    return outOfMemory(err);
  }
  if (const int status = load(loaded); status != 0) {
    if (watch != nullptr && loaded.failure) watch->notEvaluated(loaded, *loaded.failure);
    return status;
  }

  // Once the tables are loaded, the output owes the query line and every
  // table, whatever happens next. Writing needs no memory, so the query's
  // tree is built before the file is touched and, if memory runs out
  // there, the file still gets what it owes before the run ends.
  std::optional<relalg::query> query;
  bool memoryLeft = true;
  try {
    query.emplace(loaded.query);
  } catch (const std::bad_alloc&) {
    memoryLeft = false;
  }
  if (!out.open(outputPath)) return outputProblem(err, outputPath, out);
  out.write(loaded.query);
  out.endLine();
  out.endLine();
  for (const auto& entry : loaded.tables) writeTable(out, *entry.second);
  if (out.failed()) return outputProblem(err, outputPath, out);
  if (!memoryLeft) return outOfMemory(err);

  try {
    const bool watched = watch != nullptr && query->expression() != nullptr;
    observer* steps = watched ? watch->evaluating(loaded, *query) : nullptr;
    relalg::warningWatch warned;
    if (watch != nullptr) warned = [watch](const failure& w) { watch->warned(w); };
    relalg::evaluation done = relalg::evaluate(loaded, *query, steps, warned);
    if (watched) watch->evaluated(loaded, *query, done);
    if (watch != nullptr && !watched) watch->notEvaluated(loaded, *done.failure);
    // Warnings about the query come before its error, if it has one.
    if (!relalg::write(err, done.warnings, colour)) return relalg::problem::outOfMemory().status();
    if (done.failure) {
      relalg::write(err, *done.failure, colour);
      return done.failure->status();
    }
    writeTable(out, *done.result);
  } catch (const std::bad_alloc&) {
    return outOfMemory(err);
  }
  if (!out.close()) return outputProblem(err, outputPath, out);
  return 0;
}

}  // namespace

int relalg::runOn(std::string contents, const std::string& inputName, const std::string& outputPath,
                  std::ostream& err, bool colour, runWatch* watch) {
  const auto reading = [&](relalg::input& loaded) {
    const int status = relalg::loadContents(contents, inputName, loaded, err, colour);
    // The tables hold copies of everything they need from the input.
    std::string().swap(contents);
    return status;
  };
  return runLoading(reading, outputPath, err, colour, watch);
}

int relalg::run(const std::vector<std::string>& args, std::ostream& err, bool colour) {
  if (args.size() < 2) {
    err << "input/output files!" << std::endl;
    return 1;
  }
  // Read as it is loaded, so that the input is never held whole.
  const auto reading = [&](relalg::input& loaded) {
    return relalg::loadFile(args[0], loaded, err, colour);
  };
  return runLoading(reading, args[1], err, colour, nullptr);
}
