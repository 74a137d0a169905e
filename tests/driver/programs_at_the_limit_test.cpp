// The programs as a user runs them, in the 8 MiB stack a program gets by
// default, over queries nested to the limit and one level beyond it. Every
// build, the sanitizers' and unoptimised ones included, must evaluate
// every query within the limit, whatever its operators and conditions.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../files.h"
#include "parser/parser.h"

namespace fs = std::filesystem;

namespace {

struct programRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `program` on input.txt of `dir` (and output.txt, for relalg).
programRun runIn(const fs::path& dir, const std::string& program, bool withOutput) {
  const std::string line = "cd '" + dir.string() + "' && ulimit -s 8192 && '" + program +
                           "' input.txt" + (withOutput ? " output.txt" : "") +
                           " >stdout.txt 2>stderr.txt";
  const int raw = std::system(line.c_str());
  programRun r;
  r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readOr(dir / (withOutput ? "output.txt" : "stdout.txt"), "");
  r.err = readOr(dir / "stderr.txt", "");
  return r;
}

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// A query shape: the query that nests `n` levels along its deepest path,
// and the end of relalg's output for it.
struct shape {
  const char* name;
  std::function<std::string(std::size_t n)> query;
  std::string resultEnd;
};

const std::string tables = "\n\nt(a int, b int)\n1,2\n3,4\n\ne\n";
const std::string both = "(a int, b int)\n1,2\n3,4\n\n";
const std::string first = "(a int, b int)\n1,2\n\n";

std::string nested(const std::string& open, std::size_t n, const std::string& inner,
                   const std::string& close) {
  return repeat(open, n) + inner + repeat(close, n);
}

const shape shapes[] = {
    {"union", [](std::size_t n) { return nested("union(", n, "t", ",t)"); }, "t" + both},
    {"minus", [](std::size_t n) { return nested("minus(", n, "t", ",t)"); }, "t(a int, b int)\n\n"},
    // A select's condition is one level below it.
    {"select", [](std::size_t n) { return nested("select(", n - 1, "t", ",EQ(a,1))"); },
     "t" + first},
    {"rename", [](std::size_t n) { return nested("rename(", n, "t", ",t(a,b))"); }, "t" + both},
    // e has no columns and no rows, so that the product stays small.
    {"product", [](std::size_t n) { return nested("product(", n, "t", ",e)"); },
     "*e(a int, b int)\n\n"},
    {"project", [](std::size_t n) { return nested("project(", n, "t", ",a)"); },
     "t(a int)\n1\n3\n\n"},
    // An even count of NOTs at the limit.
    {"NOT", [](std::size_t n) { return "select(t," + nested("NOT(", n - 2, "EQ(a,1)", ")") + ")"; },
     "t" + first},
    {"AND",
     [](std::size_t n) {
       return "select(t," + nested("AND(EQ(a,1),", n - 2, "EQ(a,1)", ")") + ")";
     },
     "t" + first},
    {"OR",
     [](std::size_t n) { return "select(t," + nested("OR(", n - 2, "EQ(a,1)", ",EQ(b,4))") + ")"; },
     "t" + both},
};

void PrintTo(const shape& s, std::ostream* out) { *out << s.name; }

class ProgramsAtTheLimit : public testing::TestWithParam<shape> {
 protected:
  // Runs `program` over the query of `n` levels, in a folder of its own.
  programRun runAt(std::size_t n, const char* program, bool withOutput) {
    fs::path dir = fs::temp_directory_path() / ("relalg-programs-" + std::to_string(getpid()) +
                                                "-" + GetParam().name + std::to_string(n));
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt", std::ios::binary) << GetParam().query(n) + tables;
    folders.push_back(dir);
    return runIn(dir, program, withOutput);
  }
  // One level beyond the limit, `program` gives relalg's message.
  void expectRejectedBeyond(const char* program, bool withOutput) {
    const programRun beyond = runAt(parser::maxNesting + 1, program, withOutput);
    EXPECT_EQ(beyond.status, 2);
    EXPECT_NE(beyond.err.find(": the query is nested too deeply\n"), std::string::npos)
        << beyond.err;
  }
  void TearDown() override {
    for (const fs::path& dir : folders) fs::remove_all(dir);
  }

 private:
  std::vector<fs::path> folders;
};

TEST_P(ProgramsAtTheLimit, RelalgEvaluatesWithinAndRejectsBeyond) {
  const shape& s = GetParam();
  const programRun within = runAt(parser::maxNesting, RELALG_PROGRAM_RELALG, true);
  EXPECT_EQ(within.status, 0) << within.err;
  EXPECT_TRUE(endsWith(within.out, s.resultEnd));
  expectRejectedBeyond(RELALG_PROGRAM_RELALG, true);
}

TEST_P(ProgramsAtTheLimit, ExplainDrawsWithinAndRejectsBeyond) {
  const programRun within = runAt(parser::maxNesting, RELALG_PROGRAM_EXPLAIN, false);
  EXPECT_EQ(within.status, 0) << within.err;
  // The drawing's first step is the query's outermost word.
  const std::string query = GetParam().query(parser::maxNesting);
  EXPECT_NE(within.out.find("\n" + query.substr(0, query.find('(')) + " "), std::string::npos);
  expectRejectedBeyond(RELALG_PROGRAM_EXPLAIN, false);
}

// relalg-sql checks the query as relalg evaluates it, and only then finds
// it deeper than SQLite takes.
TEST_P(ProgramsAtTheLimit, SqlChecksWithinAndRejectsBeyond) {
  const programRun within = runAt(parser::maxNesting, RELALG_PROGRAM_SQL, false);
  EXPECT_EQ(within.status, 2);
  EXPECT_NE(within.err.find(" nested too deeply for SQLite (at most "), std::string::npos)
      << within.err;
  expectRejectedBeyond(RELALG_PROGRAM_SQL, false);
}

std::string shapeName(const testing::TestParamInfo<shape>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Shapes, ProgramsAtTheLimit, testing::ValuesIn(shapes), shapeName);

}  // namespace
