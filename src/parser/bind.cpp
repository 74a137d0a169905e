#include <algorithm>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics/habits.h"
#include "diagnostics/hints.h"
#include "diagnostics/shown.h"
#include "diagnostics/slips.h"
#include "parser/parser.h"
#include "relalg/words.h"

namespace {

using relalg::errorStage;
using relalg::planStep;

[[gnu::noinline, gnu::cold]] parser::EInput unknownTable(const node& n, const catalog& tables) {
  parser::EInput e{"unknown table: " + shown(n.text), n.column, n.text.size()};
  // A name with operands was most likely meant as an operator.
  std::vector<std::string> known;
  if (n.hasChildren(1)) known = operatorWords();
  for (const auto& entry : tables) known.push_back(entry.first);
  addNameHints(e, n.text, known);
  addTableHabitHints(e, n);
  return e;
}

// What an operator reads before its inputs, in the words of its error.
const char* operandsOf(queryWord w) {
  switch (w) {
    case queryWord::select:
      return "a source and a condition";
    case queryWord::project:
      return "a source and the columns to keep";
    case queryWord::rename:
      return "a source and a new name, as in rename(source,name(column,...))";
    default:
      return "two operands";
  }
}

// How many children the operator reads before anything is evaluated: a
// project's columns may be none.
std::size_t operandCount(queryWord w) { return w == queryWord::project ? 1 : 2; }

// How many of its operands are inputs, evaluated in order.
std::size_t inputCount(queryWord w) {
  return w == queryWord::select || w == queryWord::project || w == queryWord::rename ? 1 : 2;
}

[[gnu::noinline, gnu::cold]] parser::EInput tooFewOperands(const node& n, queryWord w,
                                                           const catalog& tables) {
  parser::EInput e{n.getText() + " needs " + operandsOf(w), n.column, n.text.size()};
  if (tables.find(n.getText()) != nullptr) {
    e.notes.push_back("operator words cannot name tables, so the loaded table " + n.getText() +
                      " can never be used in a query");
    e.hints.emplace_back("give the table another name in its header line");
  }
  return e;
}

// For an error at an item of the select or project at `n` that names no
// column of its source's `columns`: the project inside the source that
// removed a column of that name.
void addRemovedColumnHints(parser::EInput& e, const node& n, const schema& columns,
                           const std::vector<planStep>& steps, std::size_t source) {
  std::vector<const node*> pending;
  for (const node* c = n.child(1); c != nullptr; c = c->nextSibling()) pending.push_back(c);
  while (!pending.empty()) {
    const node& item = *pending.back();
    pending.pop_back();
    for (const node& c : item.children()) pending.push_back(&c);
    const std::string_view name = item.text;
    if (item.column != e.column || name.size() != e.length || name.empty() || name[0] == '\'')
      continue;
    if (std::any_of(columns.begin(), columns.end(),
                    [&](const column& c) { return c.name == name; }))
      continue;
    addRemovedColumnHint(e, steps, source, name);
    return;
  }
}

// The warning for the new names of rename(source,name(column,...)) at
// `names` from `first` on, which the source has no columns for.
[[gnu::noinline, gnu::cold]] inputProblem surplusNames(const node& names, const node& first,
                                                       std::size_t columns) {
  const node* last = &first;
  while (last->nextSibling() != nullptr) last = last->nextSibling();
  const std::size_t end = last->column + last->text.size();
  std::string ignored;
  for (const node* c = &first; c != nullptr; c = c->nextSibling())
    ignored += (ignored.empty() ? "" : ",") + c->toString();
  return {"rename gives " + shown(names.text) + " " + std::to_string(names.childCount()) +
              " column names for " + std::to_string(columns) +
              (columns == 1 ? " column, so " : " columns, so ") + shown(ignored) + " is not read",
          first.column, end - first.column};
}

// Binds one query expression, walking it as evaluation does: an operator
// is checked on the way down, and its step is made once its inputs' are.
class binder {
 public:
  binder(const tree& t, const catalog& loaded) : line(t), tables(loaded) {}

  std::vector<planStep> bind(const node& expression);

 private:
  struct frame {
    const node* n;
    std::size_t depth;
    queryWord word;
    std::size_t inputs[2];
    std::size_t bound;
  };

  planStep begun(const node& n, std::size_t depth) const {
    planStep s;
    s.at = &n;
    s.column = n.column;
    s.length = line.lastColumn(n) + 1 - n.column;
    s.depth = depth;
    return s;
  }
  // Makes the step of `f` once its inputs are bound; false when its error
  // ends every evaluation.
  bool finish(const frame& f, planStep& s);
  void select(const frame& f, planStep& s);
  void project(const frame& f, planStep& s);
  void combine(const frame& f, planStep& s);
  void rename(const frame& f, planStep& s);

  const tree& line;
  const catalog& tables;
  std::vector<planStep> steps;
};

std::vector<planStep> binder::bind(const node& expression) {
  std::vector<frame> stack;
  // Enters the node at `n`: a table's step is made at once, an operator's
  // frame waits for its inputs. False when an error ends the plan.
  const auto enter = [&](const node& n, std::size_t depth) {
    const std::optional<queryWord> w = operatorWord(n.text);
    planStep s = begun(n, depth);
    if (!w) {
      // A table name opens no level of its own: only operators and
      // condition words count towards the limit.
      s.name = n.getText();
      s.loaded = tables.find(s.name);
      if (s.loaded == nullptr) {
        s.error = unknownTable(n, tables);
        s.stage = errorStage::entering;
        steps.push_back(std::move(s));
        return false;
      }
      s.columns = s.loaded->getSchema();
      steps.push_back(std::move(s));
      if (!stack.empty()) stack.back().inputs[stack.back().bound++] = steps.size() - 1;
      return true;
    }
    s.word = w;
    if (depth >= parser::maxNesting) {
      s.error = parser::tooDeep(n);
      s.stage = errorStage::entering;
    } else if (!n.hasChildren(operandCount(*w))) {
      s.error = tooFewOperands(n, *w, tables);
      s.stage = errorStage::begun;
    }
    if (s.error) {
      steps.push_back(std::move(s));
      return false;
    }
    stack.push_back({&n, depth, *w, {0, 0}, 0});
    return true;
  };
  // The operators still waiting for inputs when an error ends the plan
  // have begun: each is an unfinished step over the inputs bound so far,
  // the last of which ends in the error.
  const auto stop = [&]() {
    while (!stack.empty()) {
      const frame f = stack.back();
      stack.pop_back();
      planStep s = begun(*f.n, f.depth);
      s.word = f.word;
      s.finished = false;
      s.inputs.assign(f.inputs, f.inputs + f.bound);
      s.inputs.push_back(steps.size() - 1);
      steps.push_back(std::move(s));
    }
    return std::move(steps);
  };
  if (!enter(expression, 0)) return stop();
  while (!stack.empty()) {
    const frame f = stack.back();
    if (f.bound < inputCount(f.word)) {
      if (!enter(*f.n->child(f.bound), f.depth + 1)) return stop();
      continue;
    }
    stack.pop_back();
    planStep s = begun(*f.n, f.depth);
    s.word = f.word;
    s.inputs.assign(f.inputs, f.inputs + inputCount(f.word));
    const bool goesOn = finish(f, s);
    steps.push_back(std::move(s));
    if (!goesOn) return stop();
    if (!stack.empty()) stack.back().inputs[stack.back().bound++] = steps.size() - 1;
  }
  return std::move(steps);
}

bool binder::finish(const frame& f, planStep& s) {
  switch (f.word) {
    case queryWord::select:
      select(f, s);
      return true;
    case queryWord::project:
      project(f, s);
      return !s.error;
    case queryWord::rename:
      rename(f, s);
      return true;
    default:
      combine(f, s);
      return true;
  }
}

void binder::select(const frame& f, planStep& s) {
  const planStep& source = steps[f.inputs[0]];
  s.name = source.name;
  s.columns = source.columns;
  s.warnings = conditionWarnings(*f.n, steps, f.inputs[0]);
  s.condition = parser::bindCondition(*f.n->child(1), s.columns, f.depth + 1);
  if (s.condition.error)
    addRemovedColumnHints(*s.condition.error, *f.n, s.columns, steps, f.inputs[0]);
}

void binder::project(const frame& f, planStep& s) {
  const planStep& source = steps[f.inputs[0]];
  s.name = source.name;
  try {
    s.kept = parser::keptPositions(*f.n, source.columns);
  } catch (parser::EInput& e) {
    addRemovedColumnHints(e, *f.n, source.columns, steps, f.inputs[0]);
    s.error = std::move(e);
    return;
  }
  s.warnings = projectWarnings(*f.n, steps, f.inputs[0]);
  for (const std::size_t p : s.kept) s.columns.append(source.columns[p]);
}

void binder::combine(const frame& f, planStep& s) {
  const planStep& left = steps[f.inputs[0]];
  const planStep& right = steps[f.inputs[1]];
  if (f.word == queryWord::product) {
    s.name = left.name + "*" + right.name;
    s.columns = concat(left.columns, right.columns);
    return;
  }
  s.name = left.name;
  s.columns = left.columns;
  s.sameWidth = left.columns.size() == right.columns.size();
  const std::size_t width = std::min(left.columns.size(), right.columns.size());
  while (s.sameTypes < width && knownTypeWord(left.columns[s.sameTypes].type) ==
                                    knownTypeWord(right.columns[s.sameTypes].type))
    ++s.sameTypes;
  if (s.inputsAgree()) return;
  s.error =
      parser::EInput{mismatchMessage(f.n->text, left.name, left.columns, right.name, right.columns),
                     f.n->column, f.n->text.size()};
}

void binder::rename(const frame& f, planStep& s) {
  const planStep& source = steps[f.inputs[0]];
  const node& names = *f.n->child(1);
  s.name = names.getText();
  s.columns = source.columns;
  const node* newName = names.child(0);
  for (std::size_t i = 0; i < s.columns.size() && newName != nullptr; ++i) {
    s.columns[i].name = newName->text;
    newName = newName->nextSibling();
  }
  if (newName != nullptr) s.warnings.push_back(surplusNames(names, *newName, s.columns.size()));
}

}  // namespace

const relalg::planStep* relalg::plan::stopped() const {
  for (auto s = all.rbegin(); s != all.rend(); ++s) {
    if (!s->finished) continue;
    // Union and minus raise theirs only for rows.
    const bool forRows = s->stage == errorStage::inputs &&
                         (s->word == queryWord::unite || s->word == queryWord::minus);
    return s->error && !forRows ? &*s : nullptr;
  }
  return nullptr;
}

parser::EInput parser::tooDeep(const node& n) {
  return {"the query is nested too deeply", n.column, n.text.size()};
}

relalg::plan parser::bind(const tree& t, const node& expression, const catalog& tables) {
  return relalg::plan(binder(t, tables).bind(expression));
}
