#include "driver/warnings.h"

#include "table/table.h"

void warnings::add(const std::string& kind, const failure& w) {
  tally& t = kinds[kind];
  if (++t.count > few) return;
  t.lastLine = w.line;
  told.push_back({relalg::problem::kind::warning, name, w});
}

void warnings::finish() {
  for (auto& [kind, t] : kinds) {
    if (t.count <= few) continue;
    const std::size_t more = t.count - few;
    told.push_back({relalg::problem::kind::moreWarnings, name,
                    failure{t.lastLine, 0,
                            std::to_string(more) + " more of this kind after the one at line " +
                                std::to_string(t.lastLine)}});
    t.count = few;
  }
}
