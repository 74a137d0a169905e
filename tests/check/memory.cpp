// A check evaluates both queries once per set of rows it tries, each time
// over tables of their own: a million evaluations must leave memory where
// the first few left it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>

#include "tests/check/checking.h"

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

}  // namespace
