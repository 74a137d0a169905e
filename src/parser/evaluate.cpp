#include <array>
#include <memory>

#include "parser/parser.h"

std::unique_ptr<view> parser::evaluate(const plan& p, std::size_t at, const scope& in) {
  using operation = std::unique_ptr<view> (*)(const plan&, const step&, const scope&);
  // In the order of the operator words.
  static constexpr std::array<operation, 6> operations = {select, project, product,
                                                          unite,  minus,   rename};
  const step& s = p[at];
  if (s.error && s.stage == relalg::errorStage::entering) throw *s.error;
  if (in.watch != nullptr) {
    in.watch->read(*s.at);
    in.watch->begin(*s.at);
  }
  if (s.error && s.stage == relalg::errorStage::begun) throw *s.error;
  std::unique_ptr<view> result =
      s.word ? operations[static_cast<std::size_t>(*s.word)](p, s, in) : view::over(*s.loaded);
  if (in.watch != nullptr) in.watch->end(*s.at, *result);
  return result;
}
