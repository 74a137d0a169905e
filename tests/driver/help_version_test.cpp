// --help and --version, each as a program's only argument, as a user runs
// the four programs: what they print on standard output, nothing on
// standard error, status 0. relalg reads every other argument list as its
// input and output paths.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "../files.h"
#include "../whole_run.h"
#include "relalg/entry.h"

namespace {

struct programRun {
  int status = -1;
  std::string out;
  std::string err;
};

programRun runProgram(const std::string& program, const std::string& args) {
  const scratchFolder dir("help");
  const std::string line =
      "cd '" + dir.path().string() + "' && '" + program + "' " + args + " >stdout.txt 2>stderr.txt";
  const int raw = std::system(line.c_str());
  programRun r;
  r.status = raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = readOr(dir.path() / "stdout.txt", "");
  r.err = readOr(dir.path() / "stderr.txt", "");
  return r;
}

TEST(HelpAndVersion, EveryProgramPrintsItsUsageAndVersion) {
  struct program {
    const char* path;
    const char* name;
    const char* usage;
  };
  const program programs[] = {
      {RELALG_PROGRAM_RELALG, "relalg", "usage: relalg INPUT OUTPUT\n"},
      {RELALG_PROGRAM_EXPLAIN, "relalg-explain", "usage: relalg-explain "},
      {RELALG_PROGRAM_SQL, "relalg-sql", "usage: relalg-sql "},
      {RELALG_PROGRAM_CHECK, "relalg-check", "usage: relalg-check "},
  };
  for (const program& p : programs) {
    const programRun help = runProgram(p.path, "--help");
    EXPECT_EQ(help.status, 0) << p.name;
    EXPECT_TRUE(help.out.starts_with(p.usage)) << p.name << ":\n" << help.out;
    EXPECT_EQ(help.err, "") << p.name;
    const programRun version = runProgram(p.path, "--version");
    EXPECT_EQ(version.status, 0) << p.name;
    EXPECT_EQ(version.out, std::string(p.name) + " " + suiteVersion + "\n");
    EXPECT_EQ(version.err, "") << p.name;
  }
}

// With anything beside them, the words are paths as any others.
TEST(HelpAndVersion, RelalgReadsEveryOtherArgumentListAsPaths) {
  const struct {
    const char* args;
    int status;
    const char* err;
  } cases[] = {
      {"", 1, "input/output files!\n"},
      {"--help --version", 1, "cannot open this file\n"},
      {"--version out.txt", 1, "cannot open this file\n"},
      {"-h", 1, "input/output files!\n"},
  };
  for (const auto& c : cases) {
    const programRun r = runProgram(RELALG_PROGRAM_RELALG, c.args);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.err, c.err) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

}  // namespace
