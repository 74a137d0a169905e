#include "explain/report.h"

#include <algorithm>
#include <utility>

namespace {

// The steps of an explanation, each under the step drawn above it.
class stepCollector {
 public:
  stepCollector(const explanation& of, std::vector<reportStep>& into, std::size_t rowCount)
      : e(of), steps(into), rows(rowCount) {}

  void shown(const drawnNode& d, const std::vector<bool>& /*lastAt*/) { add(d, true); }
  void hidden(const drawnNode& d, const std::vector<bool>& /*lastAt*/) { add(d, false); }

 private:
  void add(const drawnNode& d, bool onShownLevel) {
    reportStep s;
    s.label = outline::label(*d.at, d.kind);
    s.kind = d.kind;
    s.state = e.stateOf(d);
    s.depth = d.depth;
    above.resize(d.depth);
    if (d.depth > 0) s.parent = above[d.depth - 1];
    s.last = d.last;
    s.hasChildren = d.parent;
    s.onShownLevel = onShownLevel;
    s.column = d.at->column;
    s.length = d.at->text.size();
    const step* recorded = e.record().find(*d.at);
    if (s.state == explanation::state::yielded) {
      const heading& h = e.record().headings()[recorded->heading];
      s.table = reportTable{h.name,
                            h.line,
                            h.columns,
                            recorded->rows,
                            &recorded->sample,
                            std::min({rows, recorded->sample.size(), recorded->rows})};
    }
    if (recorded != nullptr && d.kind == role::condition) {
      s.tested = recorded->tested;
      s.held = recorded->held;
      s.beforeError = e.aboveFailure(d);
    }
    above.push_back(steps.size());
    steps.push_back(std::move(s));
  }

  const explanation& e;
  std::vector<reportStep>& steps;
  std::size_t rows;
  // The index of the step at each depth above the one being added.
  std::vector<std::size_t> above;
};

}  // namespace

runReport::runReport(const explanation* e, const catalog& loaded, std::size_t rows,
                     std::string queryLine, const std::vector<relalg::problem>& told,
                     const relalg::problem* error)
    : query(std::move(queryLine)), warnings(told), failure(error) {
  if (e != nullptr) {
    stepCollector collect(*e, steps, rows);
    e->walk(collect);
  }
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (steps[i].state == explanation::state::failed) failedStep = i;
  if (!steps.empty() && steps[0].state == explanation::state::yielded) result = 0;
  for (const auto& [name, t] : loaded) {
    rowSample& sample = tableSamples.emplace_back();
    for (const row* r : t->rows()) {
      if (sample.size() == rows) break;
      sample.add(*r);
    }
    tables.push_back({name, t->name() + "(" + schemaText(t->columns()) + ")", t->getSchema(),
                      t->rows().size(), &sample, sample.size()});
  }
}
