// A check evaluates both queries once per set of rows it tries, each time
// over tables of their own: a million evaluations must leave memory where
// the first few left it. Grading releases each submission's rows before
// the next: a class of many large results needs the memory of one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check/grade.h"
#include "tests/check/checking.h"
#include "tests/driver/stack.h"
#include "tests/whole_run.h"

namespace {

// The resident memory of this process, in bytes.
std::size_t residentBytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  std::size_t resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

TEST(CheckMemory, StaysFlatOverAMillionEvaluations) {
#ifdef RELALG_SANITIZE
  GTEST_SKIP() << "the sanitizers keep freed memory in quarantine";
#endif
  loadedInput in(
      "select(product(emp,dept),GT(id,1))\n\nemp(id int, name char)\n1,'ann'\n2,'a text longer "
      "than a value holds in place'\n3,'cho'\n\ndept(no int)\n10\n20\n");
  ASSERT_NE(in.yours, nullptr) << in.loadError;
  const query reference("select(product(emp,dept),GTE(id,1))", "reference");
  const choice all = in.db.everything();
  // dept comes first, in name order.
  const choice some = {{0}, {1, 2}};
  constexpr std::size_t evaluations = 1000000;
  std::size_t differing = 0;
  std::size_t settled = 0;
  // Each call evaluates both queries, so the loop runs half as many times.
  for (std::size_t i = 0; i < evaluations / 2; ++i) {
    if (differOn(*in.yours, reference, in.db, i % 2 == 0 ? all : some)) ++differing;
    if (i == evaluations / 20) settled = residentBytes();
  }
  EXPECT_EQ(differing, evaluations / 4);
  EXPECT_LT(residentBytes(), settled + std::size_t{1024} * 1024);
}

// The most resident memory this process has had since the last
// resetPeak(), in bytes.
std::size_t peakBytes() {
  std::ifstream status("/proc/self/status");
  std::string word;
  while (status >> word)
    if (word == "VmHWM:") {
      std::size_t kib = 0;
      status >> kib;
      return kib * 1024;
    }
  return 0;
}

void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// The peak memory of grading `count` submissions, each a select that keeps
// another large part of a table of 200,000 rows, so that each one is a
// group of its own.
std::size_t peakOfGrading(const scratchFolder& dir, int count) {
  std::vector<std::string> args = {"--grade", "--tables", "tables.txt", "reference.txt"};
  for (int i = 0; i < count; ++i) {
    const std::string name = "sub" + std::to_string(i) + ".txt";
    std::ofstream(dir.path() / name) << "select(t,GT(a," << i * 1000 << "))\n";
    args.push_back((dir.path() / name).string());
  }
  args[2] = (dir.path() / "tables.txt").string();
  args[3] = (dir.path() / "reference.txt").string();
  std::ostringstream out;
  std::ostringstream err;
  resetPeak();
  int status = -1;
  onProgramStack([&] { status = gradeRun(args, out, err); });
  EXPECT_EQ(status, 0) << err.str();
  return peakBytes();
}

TEST(GradeMemory, AClassOfLargeResultsNeedsTheMemoryOfOne) {
#ifdef RELALG_SANITIZE
  GTEST_SKIP() << "the sanitizers keep freed memory in quarantine";
#endif
  const scratchFolder dir("grade-memory");
  {
    std::ofstream tables(dir.path() / "tables.txt");
    tables << "tables\n\nt(a int, b int)\n";
    for (int i = 0; i < 200000; ++i) tables << i << "," << i % 97 << "\n";
    std::ofstream(dir.path() / "reference.txt") << "t\n";
  }
  peakOfGrading(dir, 2);
  const std::size_t two = peakOfGrading(dir, 2);
  const std::size_t twelve = peakOfGrading(dir, 12);
  ASSERT_GT(two, 0U) << "no peak memory to read";
  // Each result holds about 200,000 rows, some 8 MB: ten more held would
  // add 80 MB.
  EXPECT_LT(twelve, two + std::size_t{16} * 1024 * 1024) << two << " for two, " << twelve;
}

}  // namespace
