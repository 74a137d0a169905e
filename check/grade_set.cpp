#include "check/grade_set.h"

#include <filesystem>
#include <memory>
#include <utility>

#include "check/first_line.h"
#include "check/grade_formats.h"
#include "check/grade_platforms.h"
#include "check/grade_run.h"
#include "check/grader.h"
#include "check/task_set.h"
#include "relalg/core.h"

namespace {

// The set's table files, not yet loaded: its own tables, then "tables
// files", then "hidden", each hidden one described by its line 1.
std::vector<std::unique_ptr<tableFile>> tableFilesOf(const taskSet& set, const std::string& path) {
  std::vector<std::unique_ptr<tableFile>> files;
  if (set.tables) {
    files.push_back(tableFileAt(path + " \"tables\"", "tables", 0));
    files.back()->contents = *set.tables;
  }
  std::size_t hidden = 0;
  for (const setTableFile& t : set.files) {
    std::unique_ptr<tableFile> f = tableFileAt(t.path, t.given, t.hidden ? ++hidden : 0);
    if (t.hidden) {
      const firstLine first = readFirstLine(t.path, longestQuery);
      const std::size_t start = first.text.find_first_not_of(" \t");
      if (start != std::string::npos)
        f->description = first.text.substr(start, first.text.find_last_not_of(" \t") + 1 - start);
    }
    files.push_back(std::move(f));
  }
  return files;
}

// One task's grading: its options, its accepted queries and its grader.
struct taskRun {
  gradeOptions options;
  std::vector<acceptedQuery> accepted;
  std::unique_ptr<grader> grades;
};

}  // namespace

int gradeSet(const gradeOptions& o, std::ostream& out, std::ostream& err) {
  const setRead read = readTaskSet(o.set);
  if (!read.opened) {
    const relalg::problem p = relalg::problem::unopenable(o.set);
    relalg::write(err, p);
    return p.status();
  }
  if (!read.set) {
    for (const std::string& problem : read.problems)
      err << "relalg: " << o.set << ": " << problem << '\n';
    err << std::flush;
    return 2;
  }
  const taskSet& set = *read.set;
  const std::vector<std::unique_ptr<tableFile>> files = tableFilesOf(set, o.set);
  if (const int status = loadTableFiles(files, err); status != 0) return status;

  std::vector<taskRun> runs(set.tasks.size());
  setGrades grades;
  grades.title = set.title;
  grades.folders = o.submissions;
  for (std::size_t i = 0; i < set.tasks.size(); ++i) {
    const setTask& task = set.tasks[i];
    taskRun& run = runs[i];
    run.options = o;
    run.options.forbid = task.forbid;
    run.options.require = task.require;
    run.options.points = task.points;
    run.options.references = {};
    if (!set.hints) run.options.hints = gradeOptions::hintLevel::none;
    const std::string named = o.set + " (task " + std::to_string(i + 1) + ")";
    std::vector<acceptedSource> sources{{named, task.reference}};
    for (const std::string& q : task.also) sources.push_back({named, q});
    if (const int status = loadAccepted(sources, files, run.accepted, err); status != 0)
      return status;
    run.grades = std::make_unique<grader>(run.options, files, run.accepted);
    taskGrades t;
    t.title = task.title;
    t.file = task.file;
    t.points = task.points;
    for (const auto& f : files)
      t.tests.push_back(f->description.empty() ? f->label : f->label + ": " + f->description);
    if (o.search) t.tests.emplace_back("generated tables");
    t.grades.maxScore = run.grades->maxScore();
    for (const acceptedSource& s : sources) t.grades.references.push_back(s.name);
    grades.tasks.push_back(std::move(t));
  }
  for (std::size_t n = 0; n < o.submissions.size(); ++n)
    for (std::size_t i = 0; i < set.tasks.size(); ++i) {
      const std::string path =
          (std::filesystem::path(o.submissions[n]) / set.tasks[i].file).string();
      std::error_code missing;
      if (!std::filesystem::exists(path, missing)) {
        submissionGrade none;
        none.file = path;
        none.maxScore = runs[i].grades->maxScore();
        none.reason = "not answered: there is no " + set.tasks[i].file;
        grades.tasks[i].grades.submissions.push_back(std::move(none));
        continue;
      }
      grades.tasks[i].grades.submissions.push_back(gradeOne(*runs[i].grades, path, n));
    }
  for (std::size_t i = 0; i < set.tasks.size(); ++i) {
    classGrades& task = grades.tasks[i].grades;
    task.groups = runs[i].grades->groups();
    if (o.format == gradeFormat::report || o.format == gradeFormat::json)
      runs[i].grades->explainGroups(task);
  }
  return writeResults(
      o, [&](std::ostream& to) { writeSetGrades(to, o.format, grades); },
      [&](std::ostream& to, std::size_t n) { writePlatform(to, o.format, platformOf(grades, n)); },
      out, err);
}
