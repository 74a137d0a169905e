#include "check/grade.h"

#include <new>
#include <optional>
#include <utility>

#include "check/grade_formats.h"
#include "check/grade_options.h"
#include "check/grade_platforms.h"
#include "check/grade_run.h"
#include "check/grade_set.h"
#include "check/grader.h"
#include "relalg/core.h"

namespace {

int graded(const gradeOptions& o, std::ostream& out, std::ostream& err) {
  std::vector<std::unique_ptr<tableFile>> files;
  std::size_t hidden = 0;
  for (const tableFileOption& t : o.tables)
    files.push_back(tableFileAt(t.path, t.path, t.hidden ? ++hidden : 0));
  if (const int status = loadTableFiles(files, err); status != 0) return status;
  std::vector<acceptedSource> sources;
  for (const std::string& path : o.references) sources.push_back({path, std::nullopt});
  std::vector<acceptedQuery> accepted;
  if (const int status = loadAccepted(sources, files, accepted, err); status != 0) return status;

  grader g(o, files, accepted);
  classGrades grades;
  grades.references = o.references;
  grades.maxScore = g.maxScore();
  for (std::size_t i = 0; i < o.submissions.size(); ++i)
    grades.submissions.push_back(gradeOne(g, o.submissions[i], i));
  grades.groups = g.groups();
  if (o.format == gradeFormat::report || o.format == gradeFormat::json) g.explainGroups(grades);
  return writeResults(
      o, [&](std::ostream& to) { writeGrades(to, o.format, grades); },
      [&](std::ostream& to, std::size_t n) {
        writePlatform(to, o.format, platformOf(grades.submissions[n]));
      },
      out, err);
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
    return o->set.empty() ? graded(*o, out, err) : gradeSet(*o, out, err);
  } catch (const std::bad_alloc&) {
    const relalg::problem p = relalg::problem::outOfMemory();
    relalg::write(err, p);
    return p.status();
  }
}
