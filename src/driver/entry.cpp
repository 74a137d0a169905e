#include "relalg/entry.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>

#include "driver/run_stack.h"
#include "relalg/failure.h"
#include "relalg/memory_reserve.h"

const char* const suiteVersion = RELALG_VERSION;

int programMain(int argc, char** argv, const char* program,
                int (*work)(const std::vector<std::string>& args)) {
  const memoryReserve reserve;
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    const bool written = std::printf("%s %s\n", program, suiteVersion) > 0;
    return std::fflush(stdout) == 0 && written ? 0 : 1;
  }
  // The work may have left the C++ streams half set up when memory ran out
  // (std::ios::sync_with_stdio makes their buffers), so the message goes
  // through C's stderr.
  auto whole = [&]() noexcept {
    try {
      const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
      return work(args);
    } catch (const std::bad_alloc&) {
      reportOutOfMemory(stderr);
      return 2;
    } catch (...) {
      // A fault of the program's own: the work reports every error of its
      // input itself. Saying so beats an abort, and the status is never 0.
      std::fputs("relalg: internal error: the run stopped on an unexpected exception\n", stderr);
      std::fflush(stderr);
      return 2;
    }
  };
  if (const std::optional<int> status = onRunStack(whole)) return *status;
  reportOutOfMemory(stderr);
  return 2;
}
