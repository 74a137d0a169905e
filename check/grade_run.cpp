#include "check/grade_run.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <new>
#include <set>
#include <sstream>
#include <utility>

#include "relalg/core.h"
#include "relalg/memory_reserve.h"

namespace {

int fileProblem(std::ostream& err, const std::string& path, int error) {
  const relalg::problem p = relalg::problem::unwritable(path, std::strerror(error));
  relalg::write(err, p);
  return p.status();
}

int writeFile(const std::string& path, const std::string& text, std::ostream& err) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return fileProblem(err, path, errno);
  file << text;
  file.close();
  if (!file) return fileProblem(err, path, errno);
  return 0;
}

}  // namespace

std::unique_ptr<tableFile> tableFileAt(const std::string& path, const std::string& shown,
                                       std::size_t hidden) {
  auto f = std::make_unique<tableFile>();
  f->path = path;
  f->hidden = hidden != 0;
  f->label = hidden != 0 ? "hidden tables " + std::to_string(hidden) : shown;
  return f;
}

int loadTableFiles(const std::vector<std::unique_ptr<tableFile>>& files, std::ostream& err) {
  for (const auto& f : files)
    if (const int status = f->load(err); status != 0) return status;
  return 0;
}

int loadAccepted(const std::vector<acceptedSource>& sources,
                 const std::vector<std::unique_ptr<tableFile>>& files,
                 std::vector<acceptedQuery>& accepted, std::ostream& err) {
  for (const acceptedSource& source : sources) {
    std::string line;
    if (source.line) {
      line = *source.line;
    } else {
      const firstLine read = readFirstLine(source.name, longestQuery);
      if (!read.opened) {
        const relalg::problem p = relalg::problem::unopenable(source.name);
        relalg::write(err, p);
        return p.status();
      }
      line = read.text;
    }
    acceptedQuery a;
    a.parsed = std::make_unique<gradedQuery>(line, source.name);
    if (const std::string message = a.parsed->checked.emptyMessage(); !message.empty()) {
      err << message << std::flush;
      return 2;
    }
    for (const auto& f : files) {
      // An accepted query runs without the limits of a submission.
      result r = evaluateOn(*a.parsed, *f, std::chrono::steady_clock::time_point::max(),
                            std::numeric_limits<std::size_t>::max());
      // Without limits, only the machine's memory stops an accepted query.
      if (r.what == result::kind::stopped) {
        const relalg::problem p = relalg::problem::outOfMemory();
        relalg::write(err, p);
        return p.status();
      }
      if (r.what == result::kind::failed) {
        err << r.message << std::flush;
        return 2;
      }
      a.results.push_back(std::move(r));
    }
    accepted.push_back(std::move(a));
  }
  return 0;
}

submissionGrade gradeOne(grader& g, const std::string& path, std::size_t index) {
  try {
    return g.grade(path, index);
  } catch (const std::bad_alloc&) {
    // Grading goes on: what this submission's grading held is gone, and
    // the next may find the memory it needs.
    memoryReserve::renew();
    submissionGrade one;
    one.file = path;
    one.what = verdict::failed;
    one.maxScore = g.maxScore();
    one.reason = "stopped at the memory there is";
    return one;
  }
}

std::optional<std::vector<std::string>> resultNames(const std::vector<std::string>& submissions) {
  std::vector<std::string> names;
  std::set<std::string> taken;
  for (const std::string& s : submissions) {
    std::filesystem::path p(s);
    if (!p.has_filename()) p = p.parent_path();
    const std::string name =
        (std::filesystem::is_directory(p) ? p.filename() : p.stem()).string() + ".json";
    if (name == ".json" || name == "..json" || !taken.insert(name).second) return std::nullopt;
    names.push_back(name);
  }
  return names;
}

int writeResults(const gradeOptions& o, const std::function<void(std::ostream&)>& all,
                 const std::function<void(std::ostream&, std::size_t)>& one, std::ostream& out,
                 std::ostream& err) {
  std::error_code ignored;
  if (isPlatform(o.format) && std::filesystem::is_directory(o.results, ignored)) {
    const std::optional<std::vector<std::string>> names = resultNames(o.submissions);
    if (!names) {
      const relalg::problem p = relalg::problem::unwritable(
          o.results, "two submissions would get results files of the same name");
      relalg::write(err, p);
      return p.status();
    }
    for (std::size_t n = 0; n < names->size(); ++n) {
      std::ostringstream text;
      one(text, n);
      const std::string path = (std::filesystem::path(o.results) / (*names)[n]).string();
      if (const int status = writeFile(path, text.str(), err); status != 0) return status;
    }
    return 0;
  }
  if (isPlatform(o.format) && o.submissions.size() != 1) {
    const relalg::problem p = relalg::problem::unwritable(
        o.results, "is not a folder, for a results file per submission");
    relalg::write(err, p);
    return p.status();
  }
  std::ostringstream text;
  all(text);
  if (o.results.empty()) {
    out << text.str() << std::flush;
    if (!out) {
      const relalg::problem p = relalg::problem::unwritable("standard output", "cannot be written");
      relalg::write(err, p);
      return p.status();
    }
    return 0;
  }
  return writeFile(o.results, text.str(), err);
}
