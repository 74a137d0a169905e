#pragma once

#include <optional>
#include <string>
#include <vector>

// An exercise set: the file that the page opens and that grading reads, a
// JSON object of tables and tasks (docs/grading.md):
//
// {"version": 2, "title": TEXT, "tables": TEXT, "tables files": [PATH, ...],
//  "hidden": [PATH, ...], "show": {"reference": BOOL, "hints": BOOL},
//  "tasks": [{"title": TEXT, "text": TEXT, "reference": QUERY, "file": NAME,
//             "also": [QUERY, ...], "forbid": [WORD, ...],
//             "require": [WORD, ...], "points": NUMBER}, ...]}
//
// Version 1 has only "title", "tables" and tasks of "title", "text" and
// "reference".

// A table file the set names: a relalg input whose line 1 is not a query.
struct setTableFile {
  // As the set writes it, and as a path from where grading runs.
  std::string given;
  std::string path;
  bool hidden = false;
};

struct setTask {
  std::string title;
  std::string text;
  std::string reference;
  // The name of the submission's file for the task, in a submission's
  // folder.
  std::string file;
  std::vector<std::string> also;
  std::vector<std::string> forbid;
  std::vector<std::string> require;
  // What each test of the task is worth.
  double points = 1;
};

struct taskSet {
  int version = 2;
  std::string title;
  // The table blocks written in the set itself, the visible tables of a
  // version 1 set.
  std::optional<std::string> tables;
  // "tables files", then "hidden", in the order written.
  std::vector<setTableFile> files;
  // Whether feedback may offer repairs ("show": {"hints": false} says no).
  bool hints = true;
  std::vector<setTask> tasks;
};

// What reading a set file gave: the set, or every problem of it as a line
// that names the member and what to write.
struct setRead {
  std::optional<taskSet> set;
  bool opened = true;
  std::vector<std::string> problems;
};

// Reads the set file at `path`; the table files it names are taken
// relative to the folder that holds it. Nothing is loaded.
setRead readTaskSet(const std::string& path);
// The same for the set's text `text`, its files relative to `folder`.
setRead taskSetOf(const std::string& text, const std::string& folder);
