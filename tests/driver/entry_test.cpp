/*
 * Runs programMain around small work functions that return, run out of memory, or throw a standard
 * exception or a plain int. Each case checks the status returned and the exact text on standard
 * error, so an exception that escaped would fail the test.
 */
#include "relalg/entry.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Writable arrays, because argv holds char* and string literals are const. The closing nullptr is
// not counted in the 2 passed below.
char programName[] = "relalg-check";
char firstArgument[] = "--expect";
char* argv[] = {programName, firstArgument, nullptr};

// What a program's main returns and writes to standard error around work
// that ends in each way.
TEST(ProgramMain, EveryWayTheWorkEndsGivesAStatusAndNoAbort) {
  struct outcome {
    int (*work)(const std::vector<std::string>&);
    int status;
    std::string err;
  };
  const outcome cases[] = {
      {[](const std::vector<std::string>& args) {
         // Gives 3 only if the program's name was dropped from the arguments.
         return args == std::vector<std::string>{"--expect"} ? 3 : 9;
       },
       3, ""},
      {[](const std::vector<std::string>&) -> int { throw std::bad_alloc(); }, 2,
       "relalg: out of memory\n"},
      {[](const std::vector<std::string>&) -> int { throw std::logic_error("x"); }, 2,
       "relalg: internal error: the run stopped on an unexpected exception\n"},
      {[](const std::vector<std::string>&) -> int { throw 42; }, 2,
       "relalg: internal error: the run stopped on an unexpected exception\n"},
  };
  for (const outcome& c : cases) {
    testing::internal::CaptureStderr();
    const int status = programMain(2, argv, "relalg-check", c.work);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
    EXPECT_EQ(status, c.status) << c.err;
  }
}

}  // namespace
