#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "relalg/core.h"
#include "relalg/failure.h"

// Warnings about input that loads but is most likely a slip, kept as data
// in the order they are found, each a `warning` problem about `inputName`.
// After a few of one kind the rest are only counted, and finish() adds one
// `moreWarnings` problem per kind that says how many. A warning never
// changes a status or a file.
class warnings {
 public:
  // Appends to `to`, which must outlive this.
  warnings(const std::string& inputName, std::vector<relalg::problem>& to)
      : name(inputName), told(to) {}

  // Keeps `w` unless `few` warnings of `kind` have been kept already.
  void add(const std::string& kind, const failure& w);
  // Tells, for each kind with warnings not kept, how many there were.
  void finish();

  static constexpr std::size_t few = 3;

 private:
  struct tally {
    std::size_t count = 0;
    std::size_t lastLine = 0;
  };

  const std::string& name;
  std::vector<relalg::problem>& told;
  std::map<std::string, tally> kinds;
};
