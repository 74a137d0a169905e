#include "check/result_print.h"

#include <functional>
#include <string_view>

#include "relalg/relation.h"
#include "relalg/words.h"

namespace {

std::uint64_t mixed(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ULL;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

// A number stands for itself, a text for a hash of its bytes, moved
// above every number.
std::uint64_t hashOf(relalg::value v) {
  if (v.isNumber()) return static_cast<std::uint32_t>(v.number());
  relalg::value::digits room;
  return std::hash<std::string_view>()(v.textIn(room)) | (std::uint64_t{1} << 63);
}

// The factor of value `v` in the column whose salt is `salt`: odd, so
// that a row's product of factors never loses a value to a zero divisor.
std::uint64_t factor(relalg::value v, std::uint64_t salt) { return mixed(hashOf(v) ^ salt) | 1U; }

// The salt of column `place`.
std::uint64_t saltOf(std::size_t place) { return mixed(place + 1) * 0xff51afd7ed558ccdULL; }

}  // namespace

void resultPrinter::begin(const node& n) {
  open.push_back(level{&n, operatorWord(n.text) == queryWord::product});
}

void resultPrinter::end(const node& n, const view& result) {
  ended(n, result, relalg::relation(result).size());
}

void resultPrinter::counted(const node& n, const view& first, std::uint64_t rows) {
  ended(n, first, rows);
}

void resultPrinter::ended(const node& n, const view& result, std::uint64_t rows) {
  const relalg::relation r(result);
  const level done = open.back();
  open.pop_back();
  resultPrint& p = kept[&n];
  p.types.clear();
  for (const column& c : r.columns()) p.types.push_back(c.type);
  p.count = rows;
  if (done.product) {
    p.print = done.sum;
  } else {
    // The places of its columns' first in itself and in each product
    // around it, innermost first.
    std::vector<std::size_t> places{0};
    std::size_t place = 0;
    for (std::size_t i = open.size(); i-- > 0 && open[i].product;) {
      place += open[i].next;
      places.push_back(place);
    }
    std::vector<std::uint64_t> sums(places.size(), 0);
    const std::size_t width = r.columns().size();
    std::vector<std::uint64_t> salts;
    for (const std::size_t at : places)
      for (std::size_t i = 0; i < width; ++i) salts.push_back(saltOf(at + i));
    for (const relalg::rowRef row : r.rows()) {
      for (std::size_t k = 0; k < places.size(); ++k) {
        std::uint64_t of = 1;
        for (std::size_t i = 0; i < width; ++i) of *= factor(row[i], salts[k * width + i]);
        sums[k] += of;
      }
    }
    p.print = sums[0];
    for (std::size_t k = 1; k < places.size(); ++k) open[open.size() - k].sum *= sums[k];
  }
  if (!open.empty() && open.back().product) open.back().next += r.columns().size();
}
