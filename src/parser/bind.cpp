#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnostics/habits.h"
#include "diagnostics/hints.h"
#include "diagnostics/shown.h"
#include "diagnostics/slips.h"
#include "diagnostics/textbook.h"
#include "parser/parser.h"
#include "relalg/words.h"
#include "tree/scan.h"

namespace {

using relalg::errorStage;
using relalg::planStep;

[[gnu::noinline, gnu::cold]] parser::EInput unknownTable(const node& n, const catalog& tables,
                                                         std::string_view line) {
  parser::EInput e{"unknown table: " + shown(n.text), n.column, n.text.size()};
  // A query copied from a textbook is told as such, the whole of it; its
  // parts would mislead the other hints.
  if (addTextbookHints(e, line, tables)) return e;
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
  // `text` is the query line, which the hints for a line in another
  // notation read whole.
  binder(const catalog& loaded, std::string_view text) : tables(loaded), line(text) {}

  std::vector<planStep> bind(const node& expression);

 private:
  // At most how many steps the plan of `expression` has, so that the
  // steps are laid out once: a deep query has thousands.
  static std::size_t most(const node& expression);

  struct frame {
    const node* n;
    std::size_t depth;
    queryWord word;
    std::size_t inputs[2];
    std::size_t bound;
  };

  static planStep begun(const node& n, std::size_t depth) {
    // Steps without columns of their own share one empty schema.
    static const std::shared_ptr<const schema> none = std::make_shared<const schema>();
    planStep s;
    s.shape = none;
    s.at = &n;
    s.column = n.column;
    s.length = n.text.size();
    s.depth = depth;
    return s;
  }
  // Enters the node at `n`: a table's step is made at once, an operator's
  // frame waits for its inputs. False when an error ends the plan.
  bool enter(const node& n, std::size_t depth);
  bool failed(const node& n, std::size_t depth, std::optional<queryWord> w, parser::EInput e,
              errorStage stage);
  // Makes the step of `f` once its inputs are bound; false when its error
  // ends every evaluation.
  bool finish(const frame& f, planStep& s);
  void select(const frame& f, planStep& s);
  void project(const frame& f, planStep& s);
  void combine(const frame& f, planStep& s);
  void rename(const frame& f, planStep& s);
  // The operators still waiting for inputs when an error ends the plan
  // have begun: each is an unfinished step over the inputs bound so far,
  // the last of which ends in the error.
  void stop();
  void bound() {
    if (!stack.empty()) stack.back().inputs[stack.back().bound++] = steps.size() - 1;
  }

  const catalog& tables;
  std::string_view line;
  std::vector<frame> stack;
  std::vector<planStep> steps;
};

bool binder::failed(const node& n, std::size_t depth, std::optional<queryWord> w, parser::EInput e,
                    errorStage stage) {
  planStep s = begun(n, depth);
  s.word = w;
  if (!w) s.name = n.getText();
  s.error = std::make_unique<inputProblem>(std::move(e));
  s.stage = stage;
  steps.push_back(std::move(s));
  return false;
}

bool binder::enter(const node& n, std::size_t depth) {
  const std::optional<queryWord> w = operatorWord(n.text);
  if (!w) {
    // A table name opens no level of its own: only operators and
    // condition words count towards the limit.
    const table* found = tables.find(n.getText());
    if (found == nullptr)
      return failed(n, depth, w, unknownTable(n, tables, line), errorStage::entering);
    planStep s = begun(n, depth);
    s.name = found->name();
    s.loaded = found;
    s.shape = std::make_shared<const schema>(found->columns());
    steps.push_back(std::move(s));
    bound();
    return true;
  }
  if (depth >= parser::maxNesting)
    return failed(n, depth, w, parser::tooDeep(n), errorStage::entering);
  if (!n.hasChildren(operandCount(*w)))
    return failed(n, depth, w, tooFewOperands(n, *w, tables), errorStage::begun);
  stack.push_back({&n, depth, *w, {0, 0}, 0});
  return true;
}

void binder::stop() {
  while (!stack.empty()) {
    const frame f = stack.back();
    stack.pop_back();
    planStep s = begun(*f.n, f.depth);
    s.word = f.word;
    s.finished = false;
    std::copy(f.inputs, f.inputs + f.bound, s.input.begin());
    s.input[f.bound] = steps.size() - 1;
    s.inputCount = f.bound + 1;
    steps.push_back(std::move(s));
  }
}

std::size_t binder::most(const node& expression) {
  std::size_t found = 0;
  std::vector<std::pair<const node*, std::size_t>> pending{{&expression, 0}};
  while (!pending.empty()) {
    const auto [n, depth] = pending.back();
    pending.pop_back();
    ++found;
    const std::optional<queryWord> w = operatorWord(n->text);
    if (!w) continue;
    if (depth >= parser::maxNesting || !n->hasChildren(operandCount(*w))) break;
    for (std::size_t i = 0; i < inputCount(*w); ++i) pending.emplace_back(n->child(i), depth + 1);
  }
  return found;
}

std::vector<planStep> binder::bind(const node& expression) {
  steps.reserve(most(expression));
  const bool entered = enter(expression, 0);
  while (entered && !stack.empty()) {
    const frame f = stack.back();
    if (f.bound < inputCount(f.word)) {
      if (!enter(*f.n->child(f.bound), f.depth + 1)) break;
      continue;
    }
    stack.pop_back();
    planStep s = begun(*f.n, f.depth);
    s.word = f.word;
    std::copy(f.inputs, f.inputs + 2, s.input.begin());
    s.inputCount = inputCount(f.word);
    const bool goesOn = finish(f, s);
    steps.push_back(std::move(s));
    if (!goesOn) break;
    bound();
  }
  stop();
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
  s.shape = source.shape;
  s.warnings = conditionWarnings(*f.n, steps, f.inputs[0]);
  try {
    parser::bindCondition(*f.n->child(1), s.columns(), f.depth + 1, s.condition);
  } catch (parser::EInput& e) {
    addRemovedColumnHints(e, *f.n, s.columns(), steps, f.inputs[0]);
    s.error = std::make_unique<inputProblem>(std::move(e));
    s.forRows = true;
  }
}

void binder::project(const frame& f, planStep& s) {
  const planStep& source = steps[f.inputs[0]];
  s.name = source.name;
  try {
    s.kept = parser::keptPositions(*f.n, source.columns());
  } catch (parser::EInput& e) {
    addRemovedColumnHints(e, *f.n, source.columns(), steps, f.inputs[0]);
    s.error = std::make_unique<inputProblem>(std::move(e));
    return;
  }
  s.warnings = projectWarnings(*f.n, steps, f.inputs[0]);
  schema kept;
  for (const std::size_t p : s.kept) kept.append(source.columns()[p]);
  s.shape = std::make_shared<const schema>(std::move(kept));
}

void binder::combine(const frame& f, planStep& s) {
  const planStep& left = steps[f.inputs[0]];
  const planStep& right = steps[f.inputs[1]];
  const schema& l = left.columns();
  const schema& r = right.columns();
  if (f.word == queryWord::product) {
    s.name = left.name + "*" + right.name;
    s.shape = std::make_shared<const schema>(concat(l, r));
    return;
  }
  s.name = left.name;
  s.shape = left.shape;
  s.sameWidth = l.size() == r.size();
  const std::size_t width = std::min(l.size(), r.size());
  while (s.sameTypes < width &&
         knownTypeWord(l[s.sameTypes].type) == knownTypeWord(r[s.sameTypes].type))
    ++s.sameTypes;
  if (s.inputsAgree()) return;
  s.error = std::make_unique<inputProblem>(parser::EInput{
      mismatchMessage(f.n->text, left.name, l, right.name, r), f.n->column, f.n->text.size()});
  s.forRows = true;
}

void binder::rename(const frame& f, planStep& s) {
  const planStep& source = steps[f.inputs[0]];
  const node& names = *f.n->child(1);
  s.name = names.getText();
  schema renamed = source.columns();
  const node* newName = names.child(0);
  for (std::size_t i = 0; i < renamed.size() && newName != nullptr; ++i) {
    renamed[i].name = newName->text;
    newName = newName->nextSibling();
  }
  if (newName != nullptr) s.warnings.push_back(surplusNames(names, *newName, renamed.size()));
  s.shape = std::make_shared<const schema>(std::move(renamed));
}

}  // namespace

std::vector<std::size_t> relalg::boundCondition::starts() const {
  // The terms are in postfix order, a word right after its last operand.
  std::vector<std::size_t> begins(terms.size());
  std::vector<std::size_t> stack;
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const queryWord w = terms[i].word;
    const std::size_t operands = isComparison(w) ? 0 : w == queryWord::negation ? 1 : 2;
    std::size_t start = i;
    for (std::size_t k = 0; k < operands && !stack.empty(); ++k) {
      start = begins[stack.back()];
      stack.pop_back();
    }
    begins[i] = start;
    stack.push_back(i);
  }
  return begins;
}

std::vector<std::size_t> relalg::boundCondition::conjuncts() const {
  const std::vector<std::size_t> begins = starts();
  std::vector<std::size_t> found;
  std::vector<std::size_t> pending;
  if (!terms.empty()) pending.push_back(terms.size() - 1);
  while (!pending.empty()) {
    const std::size_t at = pending.back();
    pending.pop_back();
    if (terms[at].word != queryWord::both || at == 0 || begins[at - 1] == 0) {
      found.push_back(at);
      continue;
    }
    // The right operand ends just before the AND, the left one just before
    // the right one begins; the left is pushed last, to come first.
    pending.push_back(at - 1);
    pending.push_back(begins[at - 1] - 1);
  }
  return found;
}

const relalg::planStep* relalg::plan::stopped() const {
  for (std::size_t i = all.size(); i-- > 0;) {
    const planStep& s = all[i];
    if (!s.finished) continue;
    return s.error && !s.forRows ? &s : nullptr;
  }
  return nullptr;
}

parser::EInput parser::tooDeep(const node& n) {
  return {"the query is nested too deeply", n.column, n.text.size()};
}

namespace {

// Gives each step whose node opens a bracket the length of its whole text,
// through the ")" that closes it or the end of the line, found in one walk
// of the line by the parser's rules. The walk keeps only the steps' own
// brackets, so that it costs no memory per node of the tree. spanLength()
// of the diagnostics measures one item by walking it, which for every step
// of a nested query would walk the line once per level.
void measureBrackets(const tree& t, std::vector<planStep>& steps) {
  const std::string_view line = t.line();
  const node* nodes = &t.root();
  // The steps that open a bracket, by their node's place in the tree,
  // which is the order the walk meets them.
  std::vector<std::pair<std::size_t, planStep*>> opening;
  for (planStep& s : steps) {
    const std::size_t after = s.column - 1 + s.at->text.size();
    if (after < line.size() && line[after] == '(') opening.emplace_back(s.at - nodes, &s);
  }
  if (opening.empty()) return;
  std::sort(opening.begin(), opening.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  struct walker {
    std::vector<std::pair<std::size_t, planStep*>>& opening;
    std::size_t next = 0;
    std::size_t tokens = 0;
    std::size_t depth = 0;
    // The open brackets of steps, innermost last, with their depths.
    std::vector<std::pair<std::size_t, planStep*>> unclosed = {};
    void token(std::size_t /*start*/, std::size_t /*end*/) { ++tokens; }
    void open(std::size_t /*at*/) {
      ++depth;
      if (next < opening.size() && opening[next].first == tokens)
        unclosed.emplace_back(depth, opening[next++].second);
    }
    void close(std::size_t at) {
      // A surplus ")" at the root closes nothing.
      if (depth == 0) return;
      if (!unclosed.empty() && unclosed.back().first == depth) {
        planStep& s = *unclosed.back().second;
        s.length = at + 2 - s.column;
        unclosed.pop_back();
      }
      --depth;
    }
    void separator(std::size_t /*at*/) {}
  };
  walker w{opening};
  scanLine(line, '(', ')', ',', w);
  for (const auto& [depth, s] : w.unclosed) s->length = line.size() + 1 - s->column;
}

}  // namespace

relalg::plan parser::bind(const tree& t, const node& expression, const catalog& tables) {
  std::vector<planStep> steps = binder(tables, t.line()).bind(expression);
  measureBrackets(t, steps);
  return relalg::plan(std::move(steps));
}
