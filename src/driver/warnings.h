#pragma once

#include <cstddef>
#include <map>
#include <new>
#include <string>

#include "driver/failure.h"

// Warnings about input that loads but is most likely a slip. Each is
// written when it is found, in the form of an error but with "warning: "
// before its message, and never changes a status or a file. After a few of
// one kind the rest are only counted, and finish() tells how many.
class warnings {
 public:
  explicit warnings(const diagnosticStyle& to) : style(to) {}

  // Writes `w` unless `few` warnings of `kind` have been written already.
  void add(const std::string& kind, const failure& w);
  // Writes one line for each kind with warnings not written.
  void finish();

  static constexpr std::size_t few = 3;

 private:
  struct tally {
    std::size_t count = 0;
    std::size_t lastLine = 0;
  };

  diagnosticStyle style;
  std::map<std::string, tally> kinds;
};

// Runs `work`, which returns a run's status, and ends a run that an error in
// the input or a lack of memory stops as every program of the suite ends
// one: the warnings not yet told and the error's report, or
// "relalg: out of memory" alone, then status 2.
template <class job>
int reportingFailures(const diagnosticStyle& style, warnings& warns, job&& work) {
  try {
    return work();
  } catch (const failure& f) {
    warns.finish();
    report(style, f);
  } catch (const std::bad_alloc&) {
    reportOutOfMemory(style.err);
  }
  return 2;
}
