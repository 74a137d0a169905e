#include "check/task_set.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "check/grade_options.h"
#include "check/json_reader.h"

namespace {

using kind = jsonValue::kind;

constexpr int newestVersion = 2;

// The members each version knows, for the problems of a misspelt one.
const std::vector<std::string>& setMembers(int version) {
  static const std::vector<std::string> one = {"version", "title", "tables", "tasks"};
  static const std::vector<std::string> two = {"version", "title", "tables", "tables files",
                                               "hidden",  "show",  "tasks"};
  return version == 1 ? one : two;
}

const std::vector<std::string>& taskMembers(int version) {
  static const std::vector<std::string> one = {"title", "text", "reference"};
  static const std::vector<std::string> two = {"title", "text",   "reference", "file",
                                               "also",  "forbid", "require",   "points"};
  return version == 1 ? one : two;
}

std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "\"" : ", \"") + n + "\"";
  return text;
}

bool knows(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Reads the members of one object, saying its problems as `where`.
class members {
 public:
  members(const jsonValue& o, std::string w, std::vector<std::string>& p)
      : object(o), where(std::move(w)), problems(p) {}

  // Every member that `version` does not know; one that the newest
  // version knows is said to need it.
  void unknownBesides(const std::vector<std::string>& known, const std::vector<std::string>& newest,
                      int version) {
    for (const std::string& name : object.order) {
      if (knows(known, name)) continue;
      if (knows(newest, name))
        problems.push_back(where + " has \"" + name + "\", which version " +
                           std::to_string(version) +
                           " does not have: write \"version\": " + std::to_string(newestVersion));
      else
        problems.push_back(where + " has a member \"" + name + "\" that it cannot have (it has " +
                           listed(known) + ")");
    }
  }

  std::optional<std::string> text(const std::string& name, bool needed, const char* write) {
    if (!object.has(name)) {
      if (needed) problems.push_back(where + " has no \"" + name + "\": write " + write);
      return std::nullopt;
    }
    const jsonValue& v = object[name];
    if (v.what != kind::string) {
      problems.push_back(of(name) + " is not a text: write " + write);
      return std::nullopt;
    }
    return v.text;
  }

  // A query: one line that holds something.
  std::optional<std::string> query(const jsonValue& v, const std::string& said) {
    if (v.what != kind::string) {
      problems.push_back(said + " is not a text: write a query, such as \"project(emp,name)\"");
      return std::nullopt;
    }
    if (v.text.find_first_of("\r\n") != std::string::npos) {
      problems.push_back(said + " holds more than one line: write the query on one line");
      return std::nullopt;
    }
    if (v.text.find_first_not_of(" \t") == std::string::npos) {
      problems.push_back(said + " is empty: write a query, such as \"project(emp,name)\"");
      return std::nullopt;
    }
    return v.text;
  }

  std::vector<std::string> texts(const std::string& name, const char* write) {
    std::vector<std::string> got;
    if (!object.has(name)) return got;
    const jsonValue& v = object[name];
    if (v.what != kind::array) {
      problems.push_back(of(name) + " is not a list: write " + write);
      return got;
    }
    for (std::size_t i = 0; i < v.items.size(); ++i) {
      if (v.items[i].what != kind::string) {
        problems.push_back(of(name) + " item " + std::to_string(i + 1) + " is not a text: write " +
                           write);
        continue;
      }
      got.push_back(v.items[i].text);
    }
    return got;
  }

  std::optional<bool> truth(const std::string& name) {
    if (!object.has(name)) return std::nullopt;
    if (object[name].what != kind::boolean) {
      problems.push_back(of(name) + " is not true or false");
      return std::nullopt;
    }
    return object[name].truth;
  }

  std::string of(const std::string& name) const {
    return where.starts_with("task") ? where + ": \"" + name + "\"" : where + "'s \"" + name + "\"";
  }

  const jsonValue& object;
  std::string where;
  std::vector<std::string>& problems;
};

std::string pathFrom(const std::string& folder, const std::string& given) {
  const std::filesystem::path p(given);
  if (p.is_absolute() || folder.empty()) return given;
  return (std::filesystem::path(folder) / p).string();
}

// Whether `name` names a file in a folder, and nothing above or beside it.
bool plainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos;
}

void readWords(members& m, const std::string& name, std::vector<std::string>& into) {
  for (const std::string& w : m.texts(name, "operator or condition words, such as [\"minus\"]")) {
    if (isQueryWord(w))
      into.push_back(w);
    else
      m.problems.push_back(m.of(name) + " holds \"" + w +
                           "\", which is no operator or condition word: write one of select, "
                           "project, product, union, minus, rename, AND, OR, NOT, EQ, NEQ, LT, "
                           "LTE, GT, GTE");
  }
}

std::optional<setTask> readTask(const jsonValue& v, std::size_t n, int version,
                                std::vector<std::string>& problems) {
  const std::string where = "task " + std::to_string(n);
  if (v.what != kind::object) {
    problems.push_back(where +
                       " is not an object: write {\"title\": ..., \"text\": ..., "
                       "\"reference\": ...}");
    return std::nullopt;
  }
  const std::size_t before = problems.size();
  members m(v, where, problems);
  m.unknownBesides(taskMembers(version), taskMembers(newestVersion), version);
  setTask t;
  t.title = m.text("title", true, "the task's title, such as \"Third-year students\"").value_or("");
  t.text = m.text("text", true, "the question that students answer").value_or("");
  if (!v.has("reference"))
    problems.push_back(where + " has no \"reference\": write the query that answers the task");
  else
    t.reference = m.query(v["reference"], m.of("reference")).value_or("");
  t.file = "q" + std::to_string(n) + ".txt";
  if (const std::optional<std::string> file =
          m.text("file", false, "the name of the submission's file, such as \"q1.txt\"")) {
    if (plainFileName(*file))
      t.file = *file;
    else
      problems.push_back(m.of("file") +
                         " is not a file name: write a name without a folder, such as \"q1.txt\"");
  }
  if (v.has("also") && v["also"].what != kind::array) {
    problems.push_back(m.of("also") +
                       " is not a list: write the other accepted queries, such as "
                       "[\"project(emp,name)\"]");
  } else if (v.has("also")) {
    const jsonValue& also = v["also"];
    for (std::size_t i = 0; i < also.items.size(); ++i)
      if (const std::optional<std::string> q =
              m.query(also.items[i], m.of("also") + " item " + std::to_string(i + 1)))
        t.also.push_back(*q);
  }
  readWords(m, "forbid", t.forbid);
  readWords(m, "require", t.require);
  if (v.has("points")) {
    const jsonValue& p = v["points"];
    if (p.what != kind::number || !std::isfinite(p.number) || p.number < 0)
      problems.push_back(m.of("points") +
                         " is not a number of points: write what each test is worth, such as 1");
    else
      t.points = p.number;
  }
  if (problems.size() != before) return std::nullopt;
  return t;
}

void readFiles(members& m, taskSet& s, const std::string& folder) {
  for (const char* name : {"tables files", "hidden"}) {
    const bool hidden = std::string_view(name) == "hidden";
    for (const std::string& given :
         m.texts(name, "the paths of relalg inputs, such as [\"tables.txt\"]")) {
      if (given.empty() || given.find('\0') != std::string::npos) {
        m.problems.push_back(m.of(name) +
                             " holds an empty path: write a path, such as \"tables.txt\"");
        continue;
      }
      s.files.push_back({given, pathFrom(folder, given), hidden});
    }
  }
}

}  // namespace

setRead taskSetOf(const std::string& text, const std::string& folder) {
  setRead r;
  const jsonRead json = readJson(text);
  if (!json.value) {
    r.problems.push_back(std::to_string(json.line) + ":" + std::to_string(json.column) +
                         ": the exercise set is not valid JSON: " + json.problem);
    return r;
  }
  const jsonValue& v = *json.value;
  if (v.what != kind::object) {
    r.problems.emplace_back(
        "the exercise set is not a JSON object: write {\"version\": 2, \"title\": ..., "
        "\"tables\": ..., \"tasks\": [...]}");
    return r;
  }
  std::vector<std::string>& problems = r.problems;
  members m(v, "the exercise set", problems);
  taskSet s;
  if (!v.has("version")) {
    problems.emplace_back(R"(the exercise set has no "version": write "version": 2)");
  } else if (v["version"].what != kind::number ||
             (v["version"].number != 1 && v["version"].number != newestVersion)) {
    problems.emplace_back(R"(the exercise set's "version" is not 1 or 2: write "version": 2)");
  } else {
    s.version = static_cast<int>(v["version"].number);
  }
  m.unknownBesides(setMembers(s.version), setMembers(newestVersion), s.version);
  s.title = m.text("title", true, "the set's title").value_or("");
  readFiles(m, s, folder);
  bool visible = false;
  for (const setTableFile& f : s.files) visible = visible || !f.hidden;
  s.tables = m.text("tables", !visible,
                    "the table blocks of the tables students see, or list their files in "
                    "\"tables files\"");
  if (v.has("show") && v["show"].what != kind::object) {
    problems.emplace_back(
        "the exercise set's \"show\" is not an object: write {\"reference\": true, \"hints\": "
        "true}");
  } else if (v.has("show")) {
    members shown(v["show"], "the exercise set's \"show\"", problems);
    shown.unknownBesides({"reference", "hints"}, {"reference", "hints"}, newestVersion);
    static_cast<void>(shown.truth("reference"));
    s.hints = shown.truth("hints").value_or(true);
  }
  if (!v.has("tasks")) {
    problems.emplace_back("the exercise set has no \"tasks\": write a list of tasks");
  } else if (v["tasks"].what != kind::array || v["tasks"].items.empty()) {
    problems.emplace_back("the exercise set's \"tasks\" is not a list of tasks: write [{...}]");
  } else {
    std::set<std::string> files;
    const std::vector<jsonValue>& tasks = v["tasks"].items;
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      std::optional<setTask> t = readTask(tasks[i], i + 1, s.version, problems);
      if (!t) continue;
      if (!files.insert(t->file).second)
        problems.push_back("task " + std::to_string(i + 1) + R"(: "file" is ")" + t->file +
                           "\", which another task's answers are in: give each task a file of "
                           "its own");
      s.tasks.push_back(std::move(*t));
    }
  }
  if (problems.empty()) r.set = std::move(s);
  return r;
}

setRead readTaskSet(const std::string& path) {
  std::error_code ignored;
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in && !std::filesystem::is_directory(path, ignored)) text << in.rdbuf();
  if (!in || in.bad() || std::filesystem::is_directory(path, ignored)) {
    setRead r;
    r.opened = false;
    return r;
  }
  return taskSetOf(text.str(), std::filesystem::path(path).parent_path().string());
}
