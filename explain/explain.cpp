#include "explain/explain.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <optional>
#include <system_error>
#include <vector>

#include "explain/explanation.h"
#include "explain/html.h"
#include "explain/json.h"
#include "explain/notation.h"
#include "explain/options.h"
#include "explain/recorder.h"
#include "explain/report.h"
#include "explain/steps.h"
#include "explain/svg.h"
#include "explain/text.h"
#include "relalg/core.h"
#include "relalg/shown.h"

namespace {

// The query line heads the drawing; a line of megabytes is cut.
constexpr std::size_t longestQueryLine = 300;
// How many rows each step shows on the page when --rows is not given.
constexpr std::size_t pageRows = 100;

int fileProblem(std::ostream& err, const std::string& path, int error) {
  const relalg::problem p = relalg::problem::unwritable(path, std::strerror(error));
  relalg::write(err, p);
  return p.status();
}

// Writes the report of the run as JSON: of the evaluation `e` explains,
// or, without one, of an input or query that failed before it.
void writeReport(std::ostream& out, const explanation* e, const options& o,
                 const relalg::input& loaded, const relalg::problem* failed) {
  writeJson(out, runReport(e, &loaded.tables, o.rows.value_or(pageRows), loaded.query,
                           loaded.warnings, failed));
  out.flush();
}

// The query in textbook notation, for a query none of whose steps holds
// an error; otherwise relalg's message for the first, whether or not the
// rows would raise it: a query that cannot be read cannot be written. With
// --rows, each step with its first rows. Warnings go to `err` first, as
// relalg writes them: the evaluation's with --rows, else every one that
// rows do not decide.
int writeNotation(const options& o, const relalg::input& loaded, const relalg::query& q,
                  std::ostream& out, std::ostream& err) {
  const relalg::plan p = relalg::bind(q, loaded.tables);
  const auto broken = std::find_if(p.steps().begin(), p.steps().end(),
                                   [](const relalg::planStep& s) { return s.error != nullptr; });
  const notationStyle style = o.latex ? notationStyle::latex : notationStyle::unicode;
  if (o.rows && broken == p.steps().end()) {
    // The rows are those an evaluation gives, which may still fail: out of
    // memory.
    recorder record(q.parsed(), *o.rows);
    const relalg::evaluation done = relalg::evaluate(loaded, q, &record);
    if (!relalg::write(err, done.warnings)) return relalg::problem::outOfMemory().status();
    if (done.failure) {
      relalg::write(err, *done.failure);
      return done.failure->status();
    }
    writeSteps(out, p, record, *o.rows, style);
  } else {
    if (!relalg::write(err, relalg::queryWarnings(q, loaded.tables, loaded.name)))
      return relalg::problem::outOfMemory().status();
    if (broken != p.steps().end()) {
      const relalg::problem failed = relalg::queryProblem(q, loaded.name, *broken->error);
      relalg::write(err, failed);
      return failed.status();
    }
    out << notationOf(p, style) << '\n';
  }
  out.flush();
  if (!out) {
    relalg::write(err, relalg::problem::unwritable("standard output", "cannot be written"));
    return 1;
  }
  return 0;
}

int explainQuery(const options& o, const relalg::input& loaded, std::ostream& out,
                 std::ostream& err) {
  const relalg::query q(loaded.query);
  if (q.expression() == nullptr) {
    const relalg::evaluation empty = relalg::evaluate(loaded, q);
    if (o.json) writeReport(out, nullptr, o, loaded, &*empty.failure);
    relalg::write(err, *empty.failure);
    return empty.failure->status();
  }
  if (o.unicode || o.latex) return writeNotation(o, loaded, q, out, err);
  // Like relalg's output file, the page is created before the query is
  // evaluated, so that a path that cannot be written costs no evaluation.
  std::ofstream page;
  if (!o.html.empty()) {
    page.open(o.html, std::ios::binary | std::ios::trunc);
    if (!page) return fileProblem(err, o.html, errno);
  }
  std::ofstream picture;
  if (!o.svg.empty()) {
    picture.open(o.svg, std::ios::binary | std::ios::trunc);
    if (!picture) {
      const int error = errno;
      // No half-written output: the page just created goes too.
      if (page.is_open()) {
        page.close();
        std::error_code ignored;
        std::filesystem::remove(o.html, ignored);
      }
      return fileProblem(err, o.svg, error);
    }
  }
  const std::size_t textRows = o.rows.value_or(0);
  const std::size_t shownOnPage = o.rows.value_or(pageRows);
  recorder record(q.parsed(), std::max(textRows, o.html.empty() && !o.json ? 0 : shownOnPage));
  relalg::evaluation done = relalg::evaluate(loaded, q, &record);
  // The recorder kept what is shown of the result.
  done.result.reset();
  const relalg::problem* problem = done.failure ? &*done.failure : nullptr;
  const failure* failed = problem != nullptr ? &problem->where : nullptr;
  const explanation e(*q.expression(), record, failed, done.failedAt);
  // The drawing shows no loaded table, and may show more rows than a page.
  const bool drawingOnly = o.html.empty() && !o.json;
  std::vector<relalg::problem> told = loaded.warnings;
  told.insert(told.end(), done.warnings.begin(), done.warnings.end());
  const runReport report(&e, drawingOnly ? nullptr : &loaded.tables, shownOnPage, q.line(), told,
                         problem);
  if (o.json) {
    writeJson(out, report);
  } else {
    out << shown(q.line(), longestQueryLine) << '\n';
    writeText(out, report, o.ascii ? glyphs::ascii : glyphs::boxes, textRows);
  }
  out.flush();

  int status = 0;
  std::string message;
  if (!relalg::write(err, done.warnings)) return relalg::problem::outOfMemory().status();
  if (done.failure) {
    message = relalg::formatted(*done.failure);
    relalg::write(err, *done.failure);
    status = done.failure->status();
  }
  if (!out) {
    relalg::write(err, relalg::problem::unwritable("standard output", "cannot be written"));
    if (status == 0) status = 1;
  }
  if (!o.html.empty()) {
    if (!message.empty() && message.back() == '\n') message.pop_back();
    writePage(page, report, message, o.ascii ? glyphs::ascii : glyphs::boxes, textRows);
    page.close();
    if (!page) {
      const int pageStatus = fileProblem(err, o.html, errno);
      if (status == 0) status = pageStatus;
    }
  }
  if (!o.svg.empty()) {
    // The boxes of the steps that bind without error show their notation.
    const relalg::plan p = relalg::bind(q, loaded.tables);
    writeSvg(picture, report, signsOf(p, notationStyle::unicode));
    picture.close();
    if (!picture) {
      const int pictureStatus = fileProblem(err, o.svg, errno);
      if (status == 0) status = pictureStatus;
    }
  }
  return status;
}

}  // namespace

int explainRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::optional<options> o = readOptions(args);
  if (!o) {
    err << usageLine << std::endl;
    return 1;
  }
  if (o->help) {
    out << helpText << std::flush;
    return out ? 0 : 1;
  }
  relalg::input loaded;
  if (const int status = relalg::loadFile(o->input, loaded, err); status != 0) {
    if (o->json && loaded.failure) writeReport(out, nullptr, *o, loaded, &*loaded.failure);
    return status;
  }
  try {
    return explainQuery(*o, loaded, out, err);
  } catch (const std::bad_alloc&) {
    const relalg::problem p = relalg::problem::outOfMemory();
    relalg::write(err, p);
    return p.status();
  }
}
