// Runs whole runs of the program with the Nth allocation failing, for N = 1,
// 2, 3, ... until a run makes fewer than N allocations, over inputs that
// reach every operator and every kind of error. Whatever allocation fails,
// the run must end cleanly: status 2 with exactly "relalg: out of memory"
// after whatever warnings came before it (or the input's own error, when
// that came first), and the output file
// untouched when loading had not finished, or holding exactly the query
// line, the empty line and every loaded table, never a table cut short and
// never part of a result. Built with the sanitizers, the sweep also shows
// that no failure leaks, reads freed memory or frees twice.
//
// RELALG_OOM_STRIDE=K tries only every Kth N, besides the first and last
// hundred; 1 tries every N. Unset, each input gets about 300 sampled points.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "../whole_run.h"
#include "failing_allocator.h"

namespace fs = std::filesystem;

namespace {

const std::string outOfMemory = "relalg: out of memory\n";

// An error stream that never allocates: the messages of a run that has run
// out of memory must reach it whole.
class fixedBuffer : public std::streambuf {
 public:
  fixedBuffer() { setp(room, room + sizeof room); }
  std::string text() const { return {pbase(), pptr()}; }

 private:
  char room[1 << 16];
};

// One run over `input` in `dir` with allocation `failing` failing (0:
// none); sets `allocations` to how many the run made.
runOutcome runWith(const fs::path& dir, const std::string& input, std::size_t failing,
                   std::size_t& allocations) {
  auto buffer = std::make_unique<fixedBuffer>();
  std::ostream err(buffer.get());
  runSetup setup;
  setup.input = input;
  setup.folder = &dir;
  setup.err = &err;
  setup.beforeRun = [failing] { failingAllocator::failAt(failing); };
  setup.afterRun = [&allocations] {
    allocations = failingAllocator::counted();
    failingAllocator::stop();
  };
  runOutcome o = runWhole(setup);
  o.err = buffer->text();
  return o;
}

struct sweepCase {
  std::string name;
  std::string input;
};

std::string rows(std::size_t n, std::size_t distinct) {
  std::string text;
  for (std::size_t i = 0; i < n; ++i)
    text += std::to_string(i % distinct) + ",'v" + std::to_string(i % 7) + "'\n";
  return text;
}

const std::string company =
    "\n"
    "emp(id int, name char(10), dept int)\n1,'ann',10\n2,'bob',20\n3,'ann',10\n2,'bob',20\n\n"
    "dept(no int, title char)\n10,'sales'\n20,'labs'\n30,'none'\n\n"
    "ids(id int, who char)\n2,'bob'\n4,'dan'\n";

void PrintTo(const sweepCase& c, std::ostream* out) { *out << c.name; }

std::vector<sweepCase> cases() {
  std::string wideHeader = "w(";
  std::string wideRow;
  for (int i = 0; i < 300; ++i) {
    wideHeader += i > 0 ? ", c" : "c";
    wideHeader += std::to_string(i);
    wideHeader += " int";
    if (i > 0) wideRow += ',';
    wideRow += std::to_string(i);
  }
  wideHeader += ")\n";
  // The second column falls as the first rises: a project of it is built
  // out of order, in leaves split in halves, which a select then filters.
  std::string falling;
  for (int i = 0; i < 600; ++i) falling += std::to_string(i) + "," + std::to_string(600 - i) + "\n";
  std::string deep = "t";
  for (int i = 0; i < 200; ++i) {
    deep.insert(0, "select(");
    deep += ",NOT(NEQ(a,a)))";
  }
  return {
      {"select", "select(emp,AND(EQ(name,'ann'),GT(id,1)))\n" + company},
      {"project", "project(emp,name,dept)\n" + company},
      {"product", "product(emp,dept)\n" + company},
      {"union", "union(project(emp,id,name),ids)\n" + company},
      {"minus", "minus(project(emp,id,name),ids)\n" + company},
      {"rename", "rename(product(emp,emp),pair(a,b,c,d,e,f))\n" + company},
      {"nested",
       "rename(project(select(product(emp,dept),OR(EQ(dept,no),LT(no,0))),name,title),r(n,t))\n" +
           company},
      {"large copy", "t\n\nt(a int, b char)\n" + rows(3000, 3000)},
      {"large select with duplicates",
       "select(t,GTE(a,500))\n\nt(a int, b char)\n" + rows(3000, 1000)},
      {"select over an unsorted project",
       "select(project(t,b),GT(b,100))\n\nt(a int, b int)\n" + falling},
      {"wide header", "project(w,c299,c0)\n\n" + wideHeader + wideRow + "\n"},
      {"deep query", deep + "\n\nt(a int)\n1\n2\n"},
      {"query only", "t"},
      {"empty query", "\n" + company},
      {"replaced table", "t\n\nt(a int)\n1\n\nt(b char)\nx\n"},
      {"warning: unknown type without rows", "emp\n\nemp(id int name char)\n"},
      {"error: not a number", "emp\n\nemp(id int)\n1\nabc\n"},
      {"error: row does not fit", "emp\n\nemp(id int)\n1\n1,2\n"},
      {"error: unknown type", "emp\n\nemp(id integer)\n1\n"},
      {"error: header names no table", "emp\n\n,,,\n1\n"},
      {"error: unknown table", "select(emps,EQ(id,1))\n" + company},
      {"error: compared types", "select(emp,EQ(name,1))\n" + company},
      {"error: project column", "project(emp,dept,id)\n" + company},
      {"error: union types", "union(emp,dept)\n" + company},
      {"error: missing operand", "product(emp)\n" + company},
  };
}

std::size_t stride(std::size_t allocations) {
  if (const char* given = std::getenv("RELALG_OOM_STRIDE")) {
    const long k = std::strtol(given, nullptr, 10);
    if (k >= 1) return static_cast<std::size_t>(k);
  }
  return std::max<std::size_t>(1, allocations / 300);
}

class Sweep : public testing::TestWithParam<sweepCase> {};

TEST_P(Sweep, EveryFailingAllocationEndsCleanly) {
  const sweepCase& c = GetParam();
  const scratchFolder scratch("oom");
  const fs::path& dir = scratch.path();

  std::size_t allocations = 0;
  const runOutcome baseline = runWith(dir, c.input, 0, allocations);
  ASSERT_NE(baseline.err, outOfMemory);
  // What the output holds once the tables are loaded: the same input with
  // a query that fails at once shows it.
  const std::size_t lineEnd = c.input.find('\n');
  const std::string query = c.input.substr(0, lineEnd);
  const std::string rest = lineEnd == std::string::npos ? "" : c.input.substr(lineEnd);
  std::size_t ignored = 0;
  const runOutcome probe = runWith(dir, "nosuchtable" + rest, 0, ignored);
  const bool loads = probe.err.find(":1:1: unknown table: nosuchtable") != std::string::npos;
  const std::string tables =
      loads ? probe.output->substr(std::string("nosuchtable\n\n").size()) : "";
  const std::string head = query + "\n\n" + tables;
  if (loads) {
    ASSERT_EQ(baseline.output->compare(0, head.size(), head), 0) << *baseline.output;
  }

  const std::size_t every = stride(allocations);
  std::size_t tried = 0;
  for (std::size_t n = 1; n <= allocations + 1; ++n) {
    if (n > 100 && n + 100 <= allocations + 1 && n % every != 0) continue;
    ++tried;
    std::size_t made = 0;
    const runOutcome o = runWith(dir, c.input, n, made);
    if (made < n) {
      // The run never reached the failing allocation: it must be the same run.
      EXPECT_EQ(o, baseline) << "allocation " << n << " of " << allocations;
      break;
    }
    if (o == baseline) continue;  // a nothrow allocation failed and the run coped
    const bool ownError = baseline.status == 2 && o.err == baseline.err;
    // Warnings written before memory ran out stay, whole.
    const std::size_t warned = o.err.size() - std::min(o.err.size(), outOfMemory.size());
    const bool outOfMemoryAfterWarnings = std::string_view(o.err).substr(warned) == outOfMemory &&
                                          baseline.err.compare(0, warned, o.err, 0, warned) == 0;
    EXPECT_EQ(o.status, 2) << "allocation " << n << ": " << o.err;
    EXPECT_TRUE(outOfMemoryAfterWarnings || ownError) << "allocation " << n << ": " << o.err;
    EXPECT_TRUE(o.output == untouchedOutput || (loads && o.output == head))
        << "allocation " << n << " left the output as:\n"
        << o.output.value_or("(no output file)");
    if (testing::Test::HasFailure()) break;
  }
  std::cout << c.name << ": " << allocations << " allocations, " << tried << " runs\n";
}

INSTANTIATE_TEST_SUITE_P(OutOfMemory, Sweep, testing::ValuesIn(cases()),
                         [](const auto& param) { return testName(param.param.name); });

}  // namespace
