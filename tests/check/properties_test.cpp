// Properties of relalg-check over generated query pairs and tables: what it
// reports as a counterexample holds up when relalg itself runs it, and what
// it reports of equivalent queries is never a difference.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "check/check.h"
#include "tests/check/checking.h"

namespace {

// Random queries over r(a int, b int) and s(a int, b int), all of whose
// results have two int columns.
class queryMaker {
 public:
  explicit queryMaker(unsigned seed) : random(seed) {}

  std::string relation(int depth) {
    switch (depth <= 0 ? pick(2) : pick(6)) {
      case 0:
        return "r";
      case 1:
        return "s";
      case 2:
        return call("select", {relation(depth - 1), condition(depth - 1)});
      case 3:
        return call("union", {relation(depth - 1), relation(depth - 1)});
      case 4:
        return call(withMinus ? "minus" : "union", {relation(depth - 1), relation(depth - 1)});
      default:
        return call("project",
                    {call("product", {relation(depth - 1), relation(depth - 1)}), "a", "b"});
    }
  }

  std::string condition(int depth) {
    static const char* const words[] = {"EQ", "NEQ", "LT", "LTE", "GT", "GTE"};
    if (depth > 0 && pick(3) == 0)
      return call(pick(2) == 0 ? "AND" : "OR", {condition(depth - 1), condition(depth - 1)});
    if (depth > 0 && pick(5) == 0) return call("NOT", {condition(depth - 1)});
    const std::string left = pick(2) == 0 ? "a" : "b";
    const std::string right = pick(2) == 0 ? std::to_string(pick(4)) : "b";
    return call(words[pick(6)], {left, right});
  }

  std::string tables() {
    std::string text;
    for (const char* name : {"r", "s"}) {
      if (!text.empty()) text += '\n';
      text += name;
      text += "(a int, b int)\n";
      for (int i = pick(5); i > 0; --i) {
        text += std::to_string(pick(4));
        text += ',';
        text += std::to_string(pick(4));
        text += '\n';
      }
    }
    return text;
  }

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

  // Whether relation() may take one table from another.
  bool withMinus = true;

 private:
  std::mt19937 random;
};

std::string withQuery(const std::string& line, const std::vector<std::string>& rest) {
  std::string text = line + "\n";
  for (const std::string& l : rest) text += l + "\n";
  return text;
}

TEST(CheckProperties, ACounterexampleIsMadeOfGivenRowsDiffersInRelalgAndLosesNoRow) {
  queryMaker make(20261220);
  std::size_t counterexamples = 0;
  for (int trial = 0; trial < 300; ++trial) {
    const std::string yours = make.relation(3);
    const std::string reference = make.relation(3);
    const std::string tables = make.tables();
    const scratchFile input("property.txt", inputOf(yours, tables));
    const scratchFile written("property-written.txt", "");
    std::ostringstream out;
    std::ostringstream err;
    const int status = checkRun({"--budget", "0.05", "--expect", reference, "--write",
                                 written.path().string(), input.path().string()},
                                out, err);
    ASSERT_TRUE(status == 0 || status == 3) << yours << " " << reference << "\n" << err.str();
    if (status == 0 || out.str().find("generated") != std::string::npos) continue;
    ++counterexamples;
    std::ostringstream trace;
    trace << yours << " against " << reference << " on\n" << tables;
    SCOPED_TRACE(trace.str());

    // Only given rows: each row line belongs to the same table in the input.
    const std::vector<std::string> lines = linesOf(readOr(written.path(), ""));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], yours);
    const std::vector<std::string> given = linesOf(tables);
    std::string header;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      if (lines[i].find('(') != std::string::npos) {
        header = lines[i];
        continue;
      }
      bool found = false;
      std::string at;
      for (const std::string& g : given) {
        if (g.find('(') != std::string::npos) at = g;
        found = found || (at == header && g == lines[i]);
      }
      EXPECT_TRUE(found) << lines[i] << " is not a row of " << header;
    }

    // relalg gives different results for the two queries on it.
    const std::vector<std::string> rest(lines.begin() + 1, lines.end());
    EXPECT_NE(relalgGives(withQuery(yours, rest)), relalgGives(withQuery(reference, rest)));

    // Without any one of its rows, the two agree; or, for one chosen to
    // show the difference the way the given tables show it, that side
    // no longer has a row the other lacks.
    const bool yoursAlone = out.str().find("on which yours has a row") != std::string::npos;
    const bool referenceAlone =
        out.str().find("on which the reference has a row") != std::string::npos;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      if (rest[i].empty() || rest[i].find('(') != std::string::npos) continue;
      std::vector<std::string> fewer = rest;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
      if (yoursAlone || referenceAlone) {
        const loadedInput cut(withQuery(yours, fewer));
        ASSERT_NE(cut.yours, nullptr);
        const query other(reference, "--expect");
        EXPECT_FALSE(aloneOn(*cut.yours, other, cut.db, cut.db.everything(), yoursAlone))
            << "without " << rest[i];
        continue;
      }
      EXPECT_EQ(relalgGives(withQuery(yours, fewer)), relalgGives(withQuery(reference, fewer)))
          << "without " << rest[i];
    }
  }
  // The pairs are random, but most of them differ on the given rows.
  EXPECT_GT(counterexamples, 100U);
}

// Whenever the report calls a counterexample of the given rows smallest,
// no set of fewer given rows differs: brute force over every subset
// agrees, whichever search found it.
TEST(CheckProperties, ASmallestCounterexampleOfGivenRowsIsSmallestByBruteForce) {
  queryMaker make(20270104);
  std::size_t claims = 0;
  for (int trial = 0; trial < 400; ++trial) {
    // Every other trial, a pair whose one-row counterexamples lie apart
    // from its two-row ones, so that a search that skips sets of one row
    // says smallest of two.
    const bool fixed = trial % 2 == 0;
    const std::string yours =
        fixed ? "minus(minus(union(r,s),select(r,NEQ(a,b))),minus(project(product(s,r),a,b),r))"
              : make.relation(3);
    const std::string reference = fixed ? "s" : make.relation(3);
    const std::string tables = make.tables();
    const scratchFile input("smallest.txt", inputOf(yours, tables));
    std::ostringstream out;
    std::ostringstream err;
    if (checkRun({"--budget", "0.05", "--expect", reference, input.path().string()}, out, err) != 3)
      continue;
    const std::string report = out.str();
    const loadedInput in(inputOf(yours, tables));
    ASSERT_NE(in.yours, nullptr);
    const query other(reference, "--expect");
    // The claim, and the test brute force holds it to: any difference, or
    // one side's rows alone where the report chose that side.
    const struct {
      const char* words;
      differs test;
    } kinds[] = {
        {"Smallest counterexample: ", differsOn(in.db, *in.yours, other)},
        {"Smallest counterexample on which yours has a row the reference lacks: ",
         [&](const choice& c) { return aloneOn(*in.yours, other, in.db, c, true); }},
        {"Smallest counterexample on which the reference has a row yours lacks: ",
         [&](const choice& c) { return aloneOn(*in.yours, other, in.db, c, false); }},
    };
    for (const auto& claim : kinds) {
      const std::size_t at = report.find(claim.words);
      if (at == std::string::npos || report.find(" of the given tables", at) == std::string::npos)
        continue;
      ++claims;
      const std::size_t rows = std::stoul(report.substr(at + std::strlen(claim.words)));
      EXPECT_EQ(smallestByBruteForce(in.db, claim.test), rows)
          << yours << " against " << reference << " on\n"
          << tables << report;
    }
  }
  EXPECT_GT(claims, 100U);
}

// Pairs of selects over text columns whose constants sit next to bytes a
// row line cannot hold in their place (a quote, a line feed, a comma, a
// bracket), over tables of empty texts, blanks, quotes and one-column rows:
// every counterexample written, generated or given, loads in relalg without
// a message, holds one line per row, and the two queries differ on it.
TEST(CheckProperties, EveryWrittenCounterexampleLoadsBackAndStillDiffers) {
  const std::vector<std::string> constants = {"'&'", "'('", "'*'",  "'\t'", "'\x0b'", "'\x0e'",
                                              "'+'", "'a'", "'ab'", "''",   "'x y'"};
  const std::vector<std::string> sources = {"t", "u", "project(t,a)", "union(project(t,a),u)",
                                            "minus(u,project(t,a))"};
  const char* const words[] = {"EQ", "NEQ", "LT", "LTE", "GT", "GTE"};
  const std::vector<std::string> tableSets = {
      "t(a char, b int)\n ,1\n'a',2\n\nu(a char)\n'&'\nx'y\n",
      "t(a char, b int)\n\nu(a char)\n",
      "t(a char, b int)\n'ab',1\n\nu(a char)\n()\n'x y'\n",
  };
  std::mt19937 random(2027);
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const auto condition = [&] {
    const std::string c = call(words[pick(6)], {"a", constants[pick(constants.size())]});
    return pick(4) == 0 ? call("NOT", {c}) : c;
  };
  std::size_t written = 0;
  for (int trial = 0; trial < 200; ++trial) {
    const std::string& source = sources[pick(sources.size())];
    const std::string yours = call("select", {source, condition()});
    const std::string reference = call("select", {source, condition()});
    const std::string& tables = tableSets[pick(tableSets.size())];
    std::string trace = yours;
    trace += " against ";
    trace += reference;
    trace += " on\n";
    trace += tables;
    SCOPED_TRACE(trace);
    const scratchFile input("hostile.txt", inputOf(yours, tables));
    const scratchFile file("hostile-written.txt", "");
    std::ostringstream out;
    std::ostringstream err;
    const int status = checkRun({"--budget", "0.05", "--expect", reference, "--write",
                                 file.path().string(), input.path().string()},
                                out, err);
    ASSERT_TRUE(status == 0 || status == 3) << err.str();
    if (status == 0) continue;
    ++written;
    const std::string counterexample = readOr(file.path(), "");
    const std::vector<std::string> lines = linesOf(counterexample);
    ASSERT_FALSE(lines.empty());
    const std::vector<std::string> rest(lines.begin() + 1, lines.end());
    const runOutcome loaded = runWhole(counterexample);
    EXPECT_EQ(loaded.status, 0) << loaded.err << counterexample;
    EXPECT_EQ(loaded.err, "") << counterexample;
    EXPECT_NE(relalgGives(withQuery(yours, rest)), relalgGives(withQuery(reference, rest)))
        << counterexample;
  }
  EXPECT_GT(written, 50U);
}

TEST(CheckProperties, EquivalentRewritesNeverGetACounterexample) {
  queryMaker make(7);
  for (int trial = 0; trial < 20; ++trial) {
    const std::string e = make.relation(1);
    const std::string f = make.relation(1);
    const std::string c = make.condition(1);
    const std::string d = make.condition(1);
    const std::vector<std::pair<std::string, std::string>> rewrites = {
        {call("select", {call("select", {e, c}), d}), call("select", {e, call("AND", {c, d})})},
        {call("union", {e, f}), call("union", {f, e})},
        {call("select", {call("product", {e, f}), c}),
         call("product", {call("select", {e, c}), f})},
    };
    const std::string tables = make.tables();
    for (const auto& [yours, reference] : rewrites) {
      const scratchFile input("rewrite.txt", inputOf(yours, tables));
      std::ostringstream out;
      std::ostringstream err;
      EXPECT_EQ(
          checkRun({"--budget", "0.05", "--expect", reference, input.path().string()}, out, err), 0)
          << yours << " against " << reference << " on\n"
          << tables << out.str() << err.str();
      // Proved, or, where a proof is out of reach, not told apart.
      EXPECT_TRUE(out.str().find("no difference on ") != std::string::npos ||
                  out.str().starts_with("The two queries are equivalent: proved"))
          << out.str();
    }
  }
}

// Taking rows out never makes a query fail that ran on all of them, as
// long as no minus feeds another operator: the rows that reach each step
// then only grow with the tables, and so does every error they can raise.
TEST(CheckProperties, FewerRowsNeverMakeAQueryFailThatRanOnAll) {
  queryMaker make(99);
  make.withMinus = false;
  std::mt19937 random(5);
  std::size_t ran = 0;
  for (int trial = 0; trial < 200; ++trial) {
    // Comparing the text column c with a number fails wherever rows reach it.
    std::string q = make.relation(2);
    if (make.pick(2) == 0) q = call("union", {q, "project(select(t,EQ(c,1)),a,b)"});
    if (make.pick(2) == 0) q = call("minus", {q, "t"});
    std::string tables = make.tables();
    tables += "\nt(a int, b int, c char)\n1,2,'x'\n";
    loadedInput in(inputOf(q, tables));
    ASSERT_NE(in.yours, nullptr) << in.loadError;
    const query itself(q, "input.txt");
    const contrast whole = compareOn(*in.yours, itself, in.db, in.db.everything(), false, 0);
    if (whole.yours.failed) continue;
    ++ran;
    const std::vector<place> all = placesOf(in.db.everything());
    for (int subset = 0; subset < 20; ++subset) {
      std::vector<place> kept;
      for (const place& p : all)
        if (std::bernoulli_distribution(0.5)(random)) kept.push_back(p);
      const contrast part =
          compareOn(*in.yours, itself, in.db, choiceOf(kept, in.db.tableCount()), false, 0);
      EXPECT_FALSE(part.yours.failed) << q << "\n" << part.yours.message;
    }
  }
  EXPECT_GT(ran, 50U);
}

// A minus below another operator is where fewer rows can make a query
// fail: taking rows out of its right operand gives its left operand's rows
// back to the operator above. A check reports that as a difference, with
// the message of the query that fails.
TEST(CheckProperties, FewerRowsCanMakeAQueryFailBelowWhichAMinusLies) {
  const std::string tables = "r(a int, b int)\n1,1\n\ns(a int, b int)\n1,1\n\nt(c char)\n'x'\n";
  const std::string yours = "minus(minus(s,r),t)";
  loadedInput in(inputOf(yours, tables));
  ASSERT_NE(in.yours, nullptr) << in.loadError;
  const query reference("minus(s,r)", "reference");
  const contrast whole = compareOn(*in.yours, reference, in.db, in.db.everything(), false, 0);
  EXPECT_FALSE(whole.yours.failed) << whole.yours.message;
  EXPECT_FALSE(whole.differ);
  // Without r's row, s keeps its row, which minus then compares with t's.
  const reduced found = searchGiven(in.db, *in.yours, reference, {});
  EXPECT_TRUE(found.smallest);
  EXPECT_EQ(found.rows, (choice{{}, {0}, {0}}));
  const contrast on = compareOn(*in.yours, reference, in.db, found.rows, false, 0);
  EXPECT_TRUE(on.yours.failed);
  EXPECT_FALSE(on.reference.failed);
  EXPECT_NE(on.yours.message.find("minus needs operands with the same column types"),
            std::string::npos)
      << on.yours.message;
}

}  // namespace
