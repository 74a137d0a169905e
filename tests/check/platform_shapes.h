#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/check/json_reader.h"
#include "tests/files.h"

// The documented shapes of the results files that the grading platforms
// read, checked member by member and kind by kind.

inline bool isA(const jsonValue& v, const std::string& name, jsonValue::kind k) {
  return v.what == jsonValue::kind::object && v.has(name) && v[name].what == k;
}

// What a Gradescope results.json must hold: a numeric score, an output
// text, and tests each with a name, a score, a maximum, an output and a
// visibility among Gradescope's four.
inline void expectGradescopeShape(const jsonValue& v, const std::string& file) {
  SCOPED_TRACE(file);
  ASSERT_TRUE(isA(v, "score", jsonValue::kind::number));
  EXPECT_TRUE(isA(v, "output", jsonValue::kind::string));
  ASSERT_TRUE(isA(v, "tests", jsonValue::kind::array));
  double sum = 0;
  const std::set<std::string> visibilities = {"visible", "hidden", "after_due_date",
                                              "after_published"};
  for (const jsonValue& t : v["tests"].items) {
    EXPECT_TRUE(isA(t, "name", jsonValue::kind::string));
    ASSERT_TRUE(isA(t, "score", jsonValue::kind::number));
    ASSERT_TRUE(isA(t, "max_score", jsonValue::kind::number));
    EXPECT_TRUE(isA(t, "output", jsonValue::kind::string));
    ASSERT_TRUE(isA(t, "visibility", jsonValue::kind::string));
    EXPECT_TRUE(visibilities.contains(t["visibility"].text));
    EXPECT_LE(t["score"].number, t["max_score"].number);
    sum += t["score"].number;
  }
  EXPECT_EQ(sum, v["score"].number);
}

// What a PrairieLearn results.json must hold: gradable, a score from 0 to
// 1, a message, and tests each with a name, points, max_points and a
// message.
inline void expectPrairieLearnShape(const jsonValue& v, const std::string& file) {
  SCOPED_TRACE(file);
  ASSERT_TRUE(isA(v, "gradable", jsonValue::kind::boolean));
  ASSERT_TRUE(isA(v, "score", jsonValue::kind::number));
  EXPECT_GE(v["score"].number, 0);
  EXPECT_LE(v["score"].number, 1);
  EXPECT_TRUE(isA(v, "message", jsonValue::kind::string));
  ASSERT_TRUE(isA(v, "tests", jsonValue::kind::array));
  for (const jsonValue& t : v["tests"].items) {
    EXPECT_TRUE(isA(t, "name", jsonValue::kind::string));
    ASSERT_TRUE(isA(t, "points", jsonValue::kind::number));
    ASSERT_TRUE(isA(t, "max_points", jsonValue::kind::number));
    EXPECT_TRUE(isA(t, "message", jsonValue::kind::string));
    EXPECT_LE(t["points"].number, t["max_points"].number);
  }
}

// What a CodeRunner combinator template grader prints: "fraction" from 0
// to 1, "testresults" a table whose first row names its columns, one of
// them "iscorrect" with a truth in every other row, every row as long as
// the first, and the feedback's HTML before and after it.
inline void expectCodeRunnerShape(const jsonValue& v, const std::string& file) {
  SCOPED_TRACE(file);
  ASSERT_TRUE(isA(v, "fraction", jsonValue::kind::number));
  EXPECT_GE(v["fraction"].number, 0);
  EXPECT_LE(v["fraction"].number, 1);
  EXPECT_TRUE(isA(v, "prologuehtml", jsonValue::kind::string));
  EXPECT_TRUE(isA(v, "epiloguehtml", jsonValue::kind::string));
  ASSERT_TRUE(isA(v, "testresults", jsonValue::kind::array));
  const std::vector<jsonValue>& rows = v["testresults"].items;
  ASSERT_FALSE(rows.empty());
  std::size_t correct = rows[0].items.size();
  for (std::size_t c = 0; c < rows[0].items.size(); ++c) {
    ASSERT_EQ(rows[0].items[c].what, jsonValue::kind::string);
    if (rows[0].items[c].text == "iscorrect") correct = c;
  }
  ASSERT_LT(correct, rows[0].items.size()) << "no iscorrect column";
  for (std::size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].what, jsonValue::kind::array);
    ASSERT_EQ(rows[r].items.size(), rows[0].items.size());
    EXPECT_EQ(rows[r].items[correct].what, jsonValue::kind::boolean);
  }
}

// Dodona's partial judge output: one JSON object per line, each a command
// with the members the command needs, opened and closed in the nesting
// judgement, tab, context, testcase, test, from start-judgement to
// close-judgement; statuses, severities and permissions among Dodona's.
// Gives the statuses of the tests in order in `seen`.
inline void expectDodonaShape(const std::string& out, const std::string& file,
                              std::vector<std::string>& seen) {
  SCOPED_TRACE(file);
  const std::vector<std::string> levels = {"judgement", "tab", "context", "testcase", "test"};
  const std::set<std::string> statuses = {"internal error",        "compilation error",
                                          "runtime error",         "time limit exceeded",
                                          "memory limit exceeded", "wrong",
                                          "wrong answer",          "correct",
                                          "correct answer"};
  std::vector<std::string> open;
  std::size_t start = 0;
  std::size_t lines = 0;
  bool closed = false;
  while (start < out.size()) {
    const std::size_t end = out.find('\n', start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "the last line has no line feed";
      break;
    }
    const std::optional<jsonValue> read = jsonReader::read(out.substr(start, end - start));
    start = end + 1;
    ++lines;
    EXPECT_FALSE(closed) << "a line after close-judgement";
    if (!read || !isA(*read, "command", jsonValue::kind::string)) {
      ADD_FAILURE() << "not a command: " << out;
      continue;
    }
    const jsonValue& v = *read;
    const std::string command = v["command"].text;
    if (lines == 1) {
      EXPECT_EQ(command, "start-judgement");
    }
    auto message = [&](const jsonValue& m) {
      if (m.what == jsonValue::kind::string) return;
      ASSERT_TRUE(isA(m, "format", jsonValue::kind::string));
      ASSERT_TRUE(isA(m, "description", jsonValue::kind::string));
      if (m.has("permission")) {
        ASSERT_TRUE(isA(m, "permission", jsonValue::kind::string));
        EXPECT_TRUE(
            std::set<std::string>({"student", "staff", "zeus"}).contains(m["permission"].text));
      }
    };
    if (command.starts_with("start-")) {
      const std::string level = command.substr(6);
      const auto at = std::find(levels.begin(), levels.end(), level);
      ASSERT_NE(at, levels.end()) << command;
      EXPECT_EQ(open.size(), static_cast<std::size_t>(at - levels.begin())) << command;
      open.push_back(level);
      if (level == "tab") {
        EXPECT_TRUE(isA(v, "title", jsonValue::kind::string));
      }
      if (level == "testcase") message(v["description"]);
      if (level == "test") {
        EXPECT_TRUE(isA(v, "expected", jsonValue::kind::string));
      }
    } else if (command.starts_with("close-")) {
      const std::string level = command.substr(6);
      ASSERT_FALSE(open.empty()) << command;
      EXPECT_EQ(open.back(), level) << command;
      open.pop_back();
      if (level == "test") {
        EXPECT_TRUE(isA(v, "generated", jsonValue::kind::string));
        ASSERT_TRUE(isA(v, "status", jsonValue::kind::object));
        ASSERT_TRUE(isA(v["status"], "enum", jsonValue::kind::string));
        EXPECT_TRUE(statuses.contains(v["status"]["enum"].text)) << v["status"]["enum"].text;
        seen.push_back(v["status"]["enum"].text);
      }
      if (level == "judgement") closed = true;
    } else if (command == "append-message") {
      EXPECT_FALSE(open.empty());
      ASSERT_TRUE(v.has("message"));
      message(v["message"]);
    } else if (command == "annotate-code") {
      ASSERT_TRUE(isA(v, "row", jsonValue::kind::number));
      EXPECT_GE(v["row"].number, 0);
      EXPECT_TRUE(isA(v, "text", jsonValue::kind::string));
      if (v.has("column")) {
        EXPECT_GE(v["column"].number, 0);
      }
      if (v.has("type")) {
        EXPECT_TRUE(std::set<std::string>({"error", "warning", "info"}).contains(v["type"].text));
      }
    } else {
      ADD_FAILURE() << "unknown command " << command;
    }
  }
  EXPECT_GT(lines, 0U);
  EXPECT_TRUE(closed) << "no close-judgement";
  EXPECT_TRUE(open.empty());
}

// What a student may read of Dodona's output: every message that is not
// for staff, the annotations and the expected and generated texts.
inline std::string studentsPartOfDodona(const std::string& out) {
  std::string seen;
  for (const std::string& line : linesOf(out)) {
    const jsonValue v = jsonReader::read(line).value_or(jsonValue{});
    if (v.has("message") && v["message"]["permission"].text != "staff")
      seen += v["message"]["description"].text;
    for (const char* field : {"text", "expected", "generated", "description"})
      if (isA(v, field, jsonValue::kind::string)) seen += v[field].text;
  }
  return seen;
}
