#include "explain/report.h"

#include <algorithm>
#include <utility>

namespace {

// The steps of an explanation, each under the step drawn above it.
class stepCollector {
 public:
  stepCollector(const explanation& of, std::vector<reportStep>& into, std::size_t rowCount)
      : e(of), steps(into), rows(rowCount) {}

  void shown(const drawnNode& d, const std::vector<bool>& /*lastAt*/) {
    reportStep s = start(d);
    s.label = outline::label(*d.at, d.kind);
    s.kind = d.kind;
    s.state = e.stateOf(d);
    s.last = d.last;
    s.hasChildren = d.parent;
    s.column = d.at->column;
    s.length = d.at->text.size();
    s.at = d.at;
    const step* recorded = e.record().find(*d.at);
    if (s.state == explanation::state::yielded) {
      const heading& h = e.record().headings()[recorded->heading];
      s.table = reportTable{h.name,
                            h.line,
                            h.columns,
                            recorded->rows,
                            &recorded->sample,
                            shownOf(rows, recorded->sample.size(), recorded->rows)};
    }
    if (recorded != nullptr && d.kind == role::condition) {
      s.tested = recorded->tested;
      s.held = recorded->held;
      s.beforeError = e.aboveFailure(d);
    }
    add(d, std::move(s));
    inRun = false;
  }

  void hidden(const drawnNode& d, const std::vector<bool>& /*lastAt*/) {
    if (!inRun) {
      reportStep run = start(d);
      run.elided = true;
      run.kind = role::ignored;
      run.from = run.to = d.depth + 1;
      add(d, std::move(run));
      inRun = true;
    } else {
      stepAt.resize(d.depth + 1);
      stepAt[d.depth] = steps.size() - 1;
    }
    reportStep& run = steps.back();
    ++run.nodes;
    run.from = std::min(run.from, d.depth + 1);
    run.to = std::max(run.to, d.depth + 1);
  }

 private:
  reportStep start(const drawnNode& d) const {
    reportStep s;
    s.depth = d.depth;
    if (d.depth > 0) s.parent = stepAt[d.depth - 1];
    return s;
  }

  void add(const drawnNode& d, reportStep s) {
    stepAt.resize(d.depth + 1);
    stepAt[d.depth] = steps.size();
    steps.push_back(std::move(s));
  }

  const explanation& e;
  std::vector<reportStep>& steps;
  std::size_t rows;
  // The step that stands for the node at each depth of the walk so far.
  std::vector<std::size_t> stepAt;
  bool inRun = false;
};

}  // namespace

runReport::runReport(const explanation* e, const catalog* loaded, std::size_t rows,
                     std::string queryLine, const std::vector<relalg::problem>& told,
                     const relalg::problem* error)
    : query(std::move(queryLine)), warnings(told), failure(error) {
  if (e != nullptr) {
    stepCollector collect(*e, steps, rows);
    e->walk(collect);
    shownLevels = e->shownLevels().ranges();
    for (reportStep& s : steps)
      if (s.elided)
        s.label = std::to_string(s.nodes) + (s.nodes == 1 ? " node" : " nodes") + " not shown";
  }
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (steps[i].state == explanation::state::failed) failedStep = i;
  if (!steps.empty() && steps[0].state == explanation::state::yielded) result = 0;
  if (loaded == nullptr) return;
  for (const auto& [name, t] : *loaded) {
    rowSample& sample = tableSamples.emplace_back();
    const relalg::relation loadedTable(*t);
    for (const relalg::rowRef r : loadedTable.rows()) {
      if (sample.size() == rows) break;
      sample.add(r);
    }
    tables.push_back({name, loadedTable.header(), loadedTable.columns(), loadedTable.size(),
                      &sample, sample.size()});
  }
}
