#include "check/grade.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <utility>

#include "check/grade_formats.h"
#include "check/grade_options.h"
#include "check/grader.h"
#include "relalg/core.h"
#include "relalg/memory_reserve.h"

namespace {

int fileProblem(std::ostream& err, const std::string& path, int error) {
  const relalg::problem p = relalg::problem::unwritable(path, std::strerror(error));
  relalg::write(err, p);
  return p.status();
}

// Loads every table file. Returns 0, or relalg's status for the first that
// does not load.
int loadTables(const gradeOptions& o, std::vector<std::unique_ptr<tableFile>>& files,
               std::ostream& err) {
  std::size_t hidden = 0;
  for (const tableFileOption& t : o.tables) {
    auto f = std::make_unique<tableFile>();
    f->path = t.path;
    f->hidden = t.hidden;
    f->label = t.hidden ? "hidden tables " + std::to_string(++hidden) : t.path;
    if (const int status = f->load(err); status != 0) return status;
    files.push_back(std::move(f));
  }
  return 0;
}

// Reads and evaluates every accepted query on every table file. Returns 0,
// or the status for the first one that cannot be read or fails.
int loadAccepted(const gradeOptions& o, const std::vector<std::unique_ptr<tableFile>>& files,
                 std::vector<acceptedQuery>& accepted, std::ostream& err) {
  for (const std::string& path : o.references) {
    const firstLine read = readFirstLine(path, longestQuery);
    if (!read.opened) {
      const relalg::problem p = relalg::problem::unopenable(path);
      relalg::write(err, p);
      return p.status();
    }
    acceptedQuery a;
    a.parsed = std::make_unique<gradedQuery>(read.text, path);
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

int graded(const gradeOptions& o, std::ostream& out, std::ostream& err) {
  std::vector<std::unique_ptr<tableFile>> files;
  if (const int status = loadTables(o, files, err); status != 0) return status;
  std::vector<acceptedQuery> accepted;
  if (const int status = loadAccepted(o, files, accepted, err); status != 0) return status;

  grader g(o, files, accepted);
  classGrades grades;
  grades.references = o.references;
  grades.maxScore = g.maxScore();
  for (std::size_t i = 0; i < o.submissions.size(); ++i) {
    submissionGrade one;
    try {
      one = g.grade(o.submissions[i], i);
    } catch (const std::bad_alloc&) {
      // Grading goes on: what this submission's grading held is gone, and
      // the next may find the memory it needs.
      memoryReserve::renew();
      one.file = o.submissions[i];
      one.what = verdict::failed;
      one.maxScore = g.maxScore();
      one.reason = "stopped at the memory there is";
    }
    grades.submissions.push_back(std::move(one));
  }
  grades.groups = g.groups();

  std::ostringstream text;
  writeGrades(text, o.format, grades);
  if (o.results.empty()) {
    out << text.str() << std::flush;
    if (!out) {
      const relalg::problem p = relalg::problem::unwritable("standard output", "cannot be written");
      relalg::write(err, p);
      return p.status();
    }
    return 0;
  }
  std::ofstream file(o.results, std::ios::binary | std::ios::trunc);
  if (!file) return fileProblem(err, o.results, errno);
  file << text.str();
  file.close();
  if (!file) return fileProblem(err, o.results, errno);
  return 0;
}

}  // namespace

int gradeRun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::optional<gradeOptions> o = readGradeOptions(args);
  if (!o) {
    err << gradeUsage << std::endl;
    return 1;
  }
  if (o->help) {
    out << gradeHelp << std::flush;
    return out ? 0 : 1;
  }
  try {
    return graded(*o, out, err);
  } catch (const std::bad_alloc&) {
    const relalg::problem p = relalg::problem::outOfMemory();
    relalg::write(err, p);
    return p.status();
  }
}
