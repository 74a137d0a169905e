// The step of an answer that goes wrong, and the repairs relalg-check
// offers: a table of slips with the fault and the first repair each gets,
// and a property that every repair shown agrees with the reference by brute
// force on small databases.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "check/check.h"
#include "check/fault.h"
#include "check/repair.h"
#include "tests/check/checking.h"
#include "tests/check/json_reader.h"

namespace {

const std::string company =
    "emp(id int, name char, dept int)\n1,'ann',10\n2,'bob',20\n3,'cy',30\n\n"
    "dept(no int, title char)\n10,'Sales'\n20,'Research'\n30,'HR'\n";

deadline inSeconds(int n) { return std::chrono::steady_clock::now() + std::chrono::seconds(n); }

struct slip {
  const char* answer;
  const char* reference;
  // The text the fault's range must hold, and the operator it must name.
  const char* faulty;
  const char* word;
  // The first repair's query, proved (the minus by being the reference).
  const char* repaired;
};

const slip slips[] = {
    {"project(select(emp,GT(dept,20)),name)", "project(select(emp,GTE(dept,20)),name)",
     "select(emp,GT(dept,20))", "select", "project(select(emp,GTE(dept,20)),name)"},
    {"project(select(emp,GT(dept,10)),name)", "project(select(emp,GT(dept,20)),name)",
     "select(emp,GT(dept,10))", "select", "project(select(emp,GT(dept,20)),name)"},
    {"project(product(emp,dept),name,title)",
     "project(select(product(emp,dept),EQ(dept,no)),name,title)",
     // The product gives what the reference's gives; its project does not.
     "project(product(emp,dept),name,title)", "project",
     "project(select(product(emp,dept),EQ(dept,no)),name,title)"},
    {"minus(project(emp,dept),project(dept,no))", "minus(project(dept,no),project(emp,dept))",
     "minus(project(emp,dept),project(dept,no))", "minus",
     "minus(project(dept,no),project(emp,dept))"},
    {"project(select(emp,AND(GT(dept,10),LT(id,3))),name)", "project(select(emp,GT(dept,10)),name)",
     "select(emp,AND(GT(dept,10),LT(id,3)))", "select", "project(select(emp,GT(dept,10)),name)"},
};

TEST(Hints, EachSlipGetsItsFaultAndARepairThatAgrees) {
  for (const slip& s : slips) {
    SCOPED_TRACE(s.answer);
    const loadedInput in(inputOf(s.answer, company));
    ASSERT_NE(in.yours, nullptr) << in.loadError;
    const query reference(s.reference, "--expect");
    const reduced found = searchGiven(in.db, *in.yours, reference, {});
    ASSERT_TRUE(differOn(*in.yours, reference, in.db, found.rows));
    const std::optional<fault> f = faultOn(*in.yours, reference, in.db, found.rows);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(in.line.substr(f->column - 1, f->length), s.faulty);
    EXPECT_EQ(f->word, s.word);
    EXPECT_FALSE(f->why.empty());
    // Given the answer's prints on all the rows, made elsewhere as grading
    // makes them, the fault is the same.
    const std::vector<stepOutcome> onAll = stepsOn(*in.yours, in.db, in.db.everything(), false);
    const std::optional<fault> given = faultOn(*in.yours, reference, in.db, found.rows, &onAll);
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(std::tie(given->column, given->length, given->word, given->why),
              std::tie(f->column, f->length, f->word, f->why));
    const std::vector<repair> repairs = repairsOf(
        *in.yours, reference, in.db, knownDifference{&in.db, &found.rows}, 3, inSeconds(20));
    ASSERT_FALSE(repairs.empty());
    EXPECT_EQ(repairs.front().query, s.repaired);
  }
}

// Answers one edit away from a reference: each comparison word changed,
// each constant changed to another, minus's operands swapped.
std::vector<std::string> oneEditFrom(const std::string& reference) {
  static const char* const words[] = {"EQ(", "NEQ(", "LT(", "LTE(", "GT(", "GTE("};
  static const char* const constants[] = {"10", "20", "30"};
  std::vector<std::string> answers;
  for (const char* from : words)
    for (std::size_t at = reference.find(from); at != std::string::npos;
         at = reference.find(from, at + 1)) {
      // Not the tail of a longer word: GTE( holds no GT( to change.
      if (at > 0 && std::isupper(static_cast<unsigned char>(reference[at - 1])) != 0) continue;
      for (const char* to : words)
        if (std::string(to) != from)
          answers.push_back(reference.substr(0, at) + to +
                            reference.substr(at + std::strlen(from)));
    }
  for (const char* from : constants)
    for (std::size_t at = reference.find(from); at != std::string::npos;
         at = reference.find(from, at + 1))
      for (const char* to : constants)
        if (std::string(to) != from)
          answers.push_back(reference.substr(0, at) + to + reference.substr(at + 2));
  return answers;
}

// The values of random databases of the company: the constants and
// their neighbours.
const std::vector<std::string> companyInts = {"9", "10", "11", "19", "20", "21", "30", "31"};
const std::vector<std::string> companyTexts = {"'ann'", "'bob'", "'Sales'", "'HR'"};

// Every repair relalg-check shows for an answer one edit from a reference
// gives the reference's rows on every database tried; most answers get
// one.
TEST(Hints, EveryRepairShownAgreesWithTheReferenceByBruteForce) {
  const std::vector<std::string> references = {
      "project(select(emp,GTE(dept,20)),name)",
      "project(select(product(emp,dept),AND(EQ(dept,no),GT(dept,10))),name,title)",
      "select(emp,OR(LT(dept,20),EQ(id,3)))",
      "minus(project(emp,dept),project(select(dept,EQ(title,'HR')),no))",
      // A self-join.
      "project(select(product(emp,rename(emp,e(i,n,d))),AND(EQ(dept,d),LT(id,i))),name)",
  };
  const loadedInput in(inputOf("emp", company));
  ASSERT_NE(in.yours, nullptr);
  std::mt19937 random(3);
  std::size_t answers = 0;
  std::size_t repaired = 0;
  for (const std::string& reference : references) {
    for (const std::string& answer : oneEditFrom(reference)) {
      SCOPED_TRACE(testing::Message() << answer << " against " << reference);
      const scratchFile input("hinted.txt", inputOf(answer, company));
      std::ostringstream out;
      std::ostringstream err;
      if (checkRun({"--json", "--budget", "1", "--expect", reference, input.path().string()}, out,
                   err) != 3)
        continue;
      ++answers;
      const std::optional<jsonValue> report = jsonReader::read(out.str());
      ASSERT_TRUE(report.has_value()) << out.str();
      const jsonValue& repairs = (*report)["repairs"];
      ASSERT_EQ(repairs.what, jsonValue::kind::array) << out.str();
      if (!repairs.items.empty()) ++repaired;
      const query right(reference, "--expect");
      for (const jsonValue& r : repairs.items) {
        const query fixed(r["query"].text, "input.txt");
        EXPECT_FALSE(differOn(fixed, right, in.db, in.db.everything())) << r["query"].text;
        for (int d = 0; d < 60; ++d) {
          const std::unique_ptr<database> db =
              randomDatabase(in.db, random, companyInts, companyTexts);
          ASSERT_FALSE(differOn(fixed, right, *db, db->everything()))
              << r["query"].text << " on\n"
              << db->inputText(r["query"].text, db->everything());
        }
      }
    }
  }
  std::cout << repaired << " of " << answers << " answers repaired\n";
  EXPECT_GT(answers, 40U);
  EXPECT_GT(repaired * 10, answers * 8);
}

}  // namespace
