// relalg-check --grade's verdicts for answers that are no relational
// algebra, that fail on some table files only, that are nearly right, and
// how the class report groups and shows them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "relalg/utf8.h"
#include "tests/check/checking.h"
#include "tests/check/grading.h"
#include "tests/check/json_reader.h"

namespace fs = std::filesystem;

namespace {

// A class over t(a int, b int): a table file of rows, one without rows,
// the reference select(t,GT(a,1)), and each answer in a file of its own.
class smallClass {
 public:
  smallClass() : dir("verdicts") {
    write("rows.txt", "tables\n\nt(a int, b int)\n0,0\n1,7\n2,2\n3,1\n");
    write("empty.txt", "tables\n\nt(a int, b int)\n");
    write("reference.txt", "select(t,GT(a,1))\n");
  }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(dir.path() / name, std::ios::binary) << text;
  }

  gradingRun grade(const std::vector<std::string>& more,
                   const std::vector<std::string>& answers) const {
    std::vector<std::string> args = {"--grade", "--tables", "rows.txt", "--tables", "empty.txt"};
    args.insert(args.end(), more.begin(), more.end());
    args.emplace_back("reference.txt");
    args.insert(args.end(), answers.begin(), answers.end());
    return gradingIn(args, dir.path());
  }

  jsonValue json(const std::vector<std::string>& more,
                 const std::vector<std::string>& answers) const {
    std::vector<std::string> args = {"--format", "json"};
    args.insert(args.end(), more.begin(), more.end());
    const gradingRun r = grade(args, answers);
    EXPECT_EQ(r.status, 0) << r.err;
    return jsonReader::read(r.out).value_or(jsonValue{});
  }

  scratchFolder dir;
};

// An answer that is no relational algebra, and what relalg's message for
// it says.
struct notAlgebra {
  const char* name;
  const char* text;
  const char* reason;
  const char* said;
};

const notAlgebra notAlgebras[] = {
    {"sql.txt", "SELECT a, b FROM t WHERE a > 1\n", "the first line is not a query",
     "note: relalg reads relational algebra, not SQL"},
    {"sql-brackets.txt", "SELECT a, b FROM t WHERE (a > 1)\n", "the first line is not a query",
     "note: relalg reads relational algebra, not SQL"},
    {"prose.txt", "no idea\n", "the first line is not a query", "unknown table: no idea"},
    {"blank-first.txt", "\nselect(t,GT(a,1))\n", "the first line holds no query",
     "hint: the first line of the file is the query: remove the empty line before"},
};

TEST(GradeVerdicts, WhatIsNoRelationalAlgebraIsNotGradableWithRelalgsHintOnEveryPlatform) {
  const smallClass c;
  for (const notAlgebra& n : notAlgebras) {
    SCOPED_TRACE(n.name);
    c.write(n.name, n.text);
    const jsonValue v = c.json({}, {n.name});
    const jsonValue& s = v["submissions"].items.at(0);
    EXPECT_EQ(s["verdict"].text, "not gradable");
    EXPECT_EQ(s["reason"].text, n.reason);
    EXPECT_NE(s["warnings"].text.find(n.said), std::string::npos) << s["warnings"].text;
    for (const char* format : {"gradescope", "prairielearn", "coderunner", "dodona"}) {
      const gradingRun r = c.grade({"--format", format}, {n.name});
      ASSERT_EQ(r.status, 0) << r.err;
      // relalg's words reach the student in every platform's feedback.
      EXPECT_NE(r.out.find(n.said), std::string::npos) << format << ":\n" << r.out;
      if (std::string(format) == "prairielearn") {
        EXPECT_NE(r.out.find("\"gradable\": false"), std::string::npos);
      }
    }
  }
}

TEST(GradeVerdicts, AQueryOverTwoLinesGetsTheHintToWriteItOnLineOne) {
  const smallClass c;
  c.write("two.txt", "select(t,\nGT(a,1))\n");
  c.write("one.txt", "select(t,GT(a,1))\n");
  const jsonValue v = c.json({}, {"two.txt", "one.txt"});
  EXPECT_NE(v["submissions"].items[0]["warnings"].text.find(
                "hint: write the whole query on line 1: select(t,GT(a,1))"),
            std::string::npos)
      << v["submissions"].items[0]["warnings"].text;
  EXPECT_EQ(v["submissions"].items[1]["warnings"].text, "");
}

TEST(GradeVerdicts, AFailingAnswerScoresOnNoTableFileNotEvenWhereItsErrorDidNotArise) {
  const smallClass c;
  // The comparison of an int with a text fails on the rows, and is never
  // made on the file without rows, where the answer gives the reference's
  // empty result.
  c.write("char.txt", "select(t,EQ(a,'x'))\n");
  const jsonValue v = c.json({}, {"char.txt"});
  const jsonValue& s = v["submissions"].items[0];
  EXPECT_EQ(s["verdict"].text, "failed");
  EXPECT_EQ(s["score"].number, 0);
  ASSERT_EQ(s["tables"].items.size(), 2U);
  EXPECT_EQ(s["tables"].items[0]["result"].text, "failed");
  EXPECT_EQ(s["tables"].items[1]["result"].text, "passed");
  EXPECT_EQ(s["tables"].items[1]["score"].number, 0);
  EXPECT_EQ(s["tables"].items[1]["detail"].text,
            "no points, as the query fails on another table file");
}

TEST(GradeVerdicts, FailuresAreGroupedByTheirKindAndItemNotByTheirText) {
  const smallClass c;
  c.write("u1.txt", "project(emps,a)\n");
  c.write("u2.txt", "select(emps,GT(a,1))\n");
  c.write("u3.txt", "select(emps, GT(a, 2))\n");
  c.write("other.txt", "project(tt,a)\n");
  c.write("c1.txt", "select(t,EQ(a,'x'))\n");
  c.write("c2.txt", "select(t,EQ(a, 'x'))\n");
  const jsonValue v = c.json({}, {"u1.txt", "u2.txt", "u3.txt", "other.txt", "c1.txt", "c2.txt"});
  std::vector<std::vector<std::string>> groups;
  for (const jsonValue& g : v["groups"].items) {
    std::vector<std::string> files;
    for (const jsonValue& f : g["files"].items) files.push_back(f.text);
    groups.push_back(files);
  }
  EXPECT_EQ(groups, (std::vector<std::vector<std::string>>{
                        {"u1.txt", "u2.txt", "u3.txt"}, {"other.txt"}, {"c1.txt", "c2.txt"}}));
  EXPECT_EQ(v["groups"].items[0]["mistake"].text, "unknown table: emps");
  const std::string report = c.grade({"--format", "report"}, {"u1.txt", "u2.txt"}).out;
  EXPECT_NE(report.find("Group 1: 2 submissions fail the same way: unknown table: emps\n"),
            std::string::npos)
      << report;
}

TEST(GradeVerdicts, AGroupIsShownByItsShortestMemberAndALongQueryIsCut) {
  const smallClass c;
  // The same rows as select(t,GT(a,0)), nested 2,000 selects deep.
  std::string deep = "select(t,GT(a,0))";
  for (int i = 0; i < 2000; ++i) {
    deep.insert(0, "select(");
    deep += ",GT(a,0))";
  }
  c.write("deep.txt", deep + "\n");
  c.write("short.txt", "select(t,GT(a,0))\n");
  c.write("alone.txt", "select(" + deep + ",NEQ(b,7))\n");
  const std::string report =
      c.grade({"--format", "report"}, {"deep.txt", "short.txt", "alone.txt"}).out;
  EXPECT_NE(report.find("  for example short.txt, the shortest:\n    select(t,GT(a,0))\n"),
            std::string::npos)
      << report.substr(0, 2000);
  const std::string cut = "... (" + std::to_string(deep.size() + 17) + " bytes)\n";
  EXPECT_NE(report.find(cut), std::string::npos) << report.substr(0, 4000);
  EXPECT_LT(report.size(), 20000U);
  // A query is cut before a UTF-8 sequence, never inside one: here é
  // takes the 240th and 241st bytes.
  const std::string head = "rename(select(t,GT(a,1)),";
  const std::string named = head + std::string(239 - head.size(), 'x') + "\xC3\xA9(a,b))";
  ASSERT_EQ(named.substr(239, 2), "\xC3\xA9");
  c.write("named.txt", named + "\n");
  const std::string withName = c.grade({"--format", "report"}, {"named.txt"}).out;
  EXPECT_NE(
      withName.find(std::string(10, 'x') + "... (" + std::to_string(named.size()) + " bytes)"),
      std::string::npos)
      << withName;
  EXPECT_TRUE(isUtf8(withName)) << withName;
}

TEST(GradeVerdicts, TheFaultOfATreeIsShownAtEachSubmissionsOwnPlace) {
  const smallClass c;
  c.write("plain.txt", "select(t,GT(b,1))\n");
  c.write("spaced.txt", "select(t,  GT(b,   1))\n");
  const auto faultOf = [](const jsonValue& v, std::size_t n) {
    return v["submissions"].items.at(n)["tables"].items.at(0)["counterexample"]["fault"].text;
  };
  // Graded after the plain one, whose fault it shares, the spaced one gets
  // what it gets alone: its own line, the caret under its whole select.
  const std::string together = faultOf(c.json({}, {"plain.txt", "spaced.txt"}), 1);
  const std::string alone = faultOf(c.json({}, {"spaced.txt"}), 0);
  EXPECT_EQ(together, alone);
  EXPECT_NE(alone.find(" 1 | select(t,  GT(b,   1))\n   | ^" + std::string(21, '~') + "\n"),
            std::string::npos)
      << alone;
}

// The answers one edit from the reference get --partial's share where they
// differ, and the repair they are credited for agrees with the reference
// on every database of up to nine rows of t whose values are 0, 1 and 2.
TEST(GradeVerdicts, PartialCreditGoesToWhatOneCheckedRepairMakesRightByBruteForce) {
  const smallClass c;
  c.write("gte.txt", "select(t,GTE(a,1))\n");
  c.write("lt.txt", "select(t,LT(a,1))\n");
  c.write("far.txt", "product(project(t,b),project(t,b))\n");
  const std::vector<std::string> answers = {"gte.txt", "lt.txt", "far.txt"};
  const jsonValue none = c.json({}, answers);
  const jsonValue half = c.json({"--partial", "0.5"}, answers);
  const loadedInput like("t\n\nt(a int, b int)\n");
  std::vector<std::vector<std::vector<std::string>>> rows(1);
  for (const char* a : {"0", "1", "2"})
    for (const char* b : {"0", "1", "2"}) rows[0].push_back({a, b});
  const std::unique_ptr<database> all = database::generated(like.db, rows);
  const query reference("select(t,GT(a,1))", "reference.txt");
  std::size_t credited = 0;
  for (std::size_t n = 0; n < answers.size(); ++n) {
    SCOPED_TRACE(answers[n]);
    const jsonValue& s = half["submissions"].items[n];
    EXPECT_EQ(s["verdict"].text, "wrong");
    if (!s.has("repaired")) {
      EXPECT_EQ(s["score"].number, none["submissions"].items[n]["score"].number);
      continue;
    }
    EXPECT_EQ(none["submissions"].items[n]["score"].number, 1);
    ++credited;
    // Half a point on the file where it differs; on the file without rows
    // it has the reference's rows already.
    EXPECT_EQ(s["score"].number, 1.5);
    EXPECT_TRUE(s["tables"].items[0]["partial"].truth);
    const query repaired(s["repaired"].text, "repaired");
    EXPECT_FALSE(smallestByBruteForce(*all, differsOn(*all, repaired, reference)).has_value())
        << s["repaired"].text;
  }
  EXPECT_EQ(credited, 2U);
  EXPECT_FALSE(half["submissions"].items[2].has("repaired"));
  const std::string text = c.grade({"--format", "gradescope", "--partial", "0.5"}, {"gte.txt"}).out;
  EXPECT_NE(text.find("Partial credit, 0.5 of 1: the query is one checked repair away from an "
                      "accepted query."),
            std::string::npos)
      << text;
}

// A random query over t(a int, b int): some fail (an unknown table, an int
// compared with a text), most compute something.
std::string randomQuery(std::mt19937& random, int depth) {
  const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::vector<std::string> operands = {"a", "b", "0", "1", "2", "'x'"};
  const auto condition = [&] {
    const std::vector<std::string> words = {"GT", "GTE", "LT", "EQ", "NEQ"};
    return words[pick(5)] + "(" + operands[pick(2)] + "," + operands[pick(6)] + ")";
  };
  if (depth == 0) return pick(12) == 0 ? "u" : "t";
  const std::string inner = randomQuery(random, depth - 1);
  switch (pick(5)) {
    case 0:
      return "select(" + inner + "," + condition() + ")";
    case 1:
      return "select(" + inner + ",AND(" + condition() + "," + condition() + "))";
    case 2:
      return "union(" + inner + "," + randomQuery(random, depth - 1) + ")";
    case 3:
      return "minus(" + inner + "," + randomQuery(random, depth - 1) + ")";
    default:
      return "project(" + inner + (pick(2) == 0 ? ",a,b)" : ",b)");
  }
}

// Over classes of random answers: every evaluated submission is in one
// group, whose members share its verdict and score the same; a group's
// example is its shortest member; an answer whose error arose anywhere
// scores nothing; no score passes the most.
TEST(GradeVerdicts, GroupsOfRandomClassesHoldTheirMembersVerdictsAndScores) {
  const smallClass c;
  std::mt19937 random(3600);
  std::set<std::string> verdicts;
  std::size_t largest = 0;
  for (int round = 0; round < 4; ++round) {
    std::vector<std::string> answers;
    for (int n = 0; n < 40; ++n) {
      const std::string name = "r" + std::to_string(n) + ".txt";
      c.write(name, randomQuery(random, 1 + n % 3) + "\n");
      answers.push_back(name);
    }
    const jsonValue v = c.json({"--format", "json"}, answers);
    const std::vector<jsonValue>& subs = v["submissions"].items;
    ASSERT_EQ(subs.size(), answers.size());
    std::vector<int> seen(subs.size(), 0);
    for (const jsonValue& g : v["groups"].items) {
      ASSERT_FALSE(g["files"].items.empty());
      verdicts.insert(g["verdict"].text);
      largest = std::max(largest, g["files"].items.size());
      std::size_t shortest = SIZE_MAX;
      std::string example;
      for (const jsonValue& f : g["files"].items) {
        const auto n = static_cast<std::size_t>(std::stoi(f.text.substr(1)));
        ++seen[n];
        const jsonValue& s = subs[n];
        EXPECT_EQ(s["verdict"].text, g["verdict"].text) << f.text;
        EXPECT_EQ(s["group"].number, g["group"].number) << f.text;
        if (s["query"].text.size() < shortest) {
          shortest = s["query"].text.size();
          example = f.text;
        }
      }
      EXPECT_EQ(g["example"].text, example);
    }
    for (std::size_t n = 0; n < subs.size(); ++n) {
      const jsonValue& s = subs[n];
      SCOPED_TRACE(s["query"].text);
      EXPECT_EQ(seen[n], s["group"].what == jsonValue::kind::number ? 1 : 0);
      EXPECT_LE(s["score"].number, s["max_score"].number);
      bool failed = false;
      double sum = 0;
      for (const jsonValue& t : s["tables"].items) {
        failed = failed || t["result"].text == "failed";
        sum += t["score"].number;
      }
      EXPECT_EQ(sum, s["score"].number);
      if (failed) {
        EXPECT_EQ(s["score"].number, 0);
      }
      EXPECT_EQ(s["verdict"].text == "correct", s["score"].number == s["max_score"].number &&
                                                    s["group"].what == jsonValue::kind::number);
    }
  }
  // The classes reach every kind of group, and groups of several.
  EXPECT_EQ(verdicts, (std::set<std::string>{"correct", "failed", "wrong"}));
  EXPECT_GE(largest, 3U);
}

}  // namespace
