#include "explain/sample.h"

#include <cassert>

void rowSample::add(relalg::rowRef r) {
  for (std::size_t i = 0; i < r.size(); ++i) {
    r[i].appendText(text);
    valueEnds.push_back(text.size());
  }
  rowEnds.push_back(valueEnds.size());
}

std::size_t rowSample::width(std::size_t i) const {
  assert(i < size());
  return rowEnds[i] - firstValue(i);
}

std::string_view rowSample::value(std::size_t i, std::size_t j) const {
  assert(j < width(i));
  const std::size_t v = firstValue(i) + j;
  const std::size_t begin = v == 0 ? 0 : valueEnds[v - 1];
  return std::string_view(text).substr(begin, valueEnds[v] - begin);
}

std::string rowSample::line(std::size_t i) const {
  std::string joined;
  for (std::size_t j = 0; j < width(i); ++j) {
    if (j > 0) joined += ',';
    joined += value(i, j);
  }
  return joined;
}
