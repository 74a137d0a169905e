#include "driver/warnings.h"

#include <new>

void warnings::add(const std::string& kind, const failure& w) {
  tally& t = kinds[kind];
  if (++t.count > few) return;
  t.lastLine = w.line;
  style.err << formatted(style, "warning: ", w) << std::flush;
}

void warnings::finish() {
  for (auto& [kind, t] : kinds) {
    if (t.count <= few) continue;
    const std::size_t more = t.count - few;
    style.err << "relalg: " << style.inputName << ": warning: " << more
              << " more of this kind after the one at line " << t.lastLine << std::endl;
    t.count = few;
  }
}
