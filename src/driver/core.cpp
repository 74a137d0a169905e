#include "relalg/core.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <memory>
#include <new>
#include <ostream>
#include <utility>

#include "diagnostics/unread.h"
#include "driver/input.h"
#include "driver/load.h"
#include "driver/warnings.h"
#include "parser/parser.h"
#include "relalg/failure.h"
#include "table/table.h"

namespace relalg {

namespace {

problem plain(problem::kind what, std::string file, std::string message) {
  return {what, std::move(file), failure{0, 0, std::move(message)}};
}

// The node of `q` that starts at byte `column` of the query line, the one
// whose text is `length` bytes long when several start there.
const node* nodeAt(const query& q, std::size_t column, std::size_t length) {
  if (column == 0) return nullptr;
  // A tree holds its nodes in one array, in the order of the line.
  const node* nodes = &q.parsed().root();
  const node* found = nullptr;
  for (std::size_t i = 1; i < q.parsed().size(); ++i) {
    const node& n = nodes[i];
    if (n.column != column) continue;
    if (n.text.size() == length) return &n;
    if (found == nullptr) found = &n;
  }
  return found;
}

}  // namespace

std::string_view rowLines::text(std::size_t i) const {
  assert(i < size());
  const std::size_t start = i == 0 ? 0 : lines[i - 1].end;
  return std::string_view(texts).substr(start, lines[i].end - start);
}

void rowLines::add(std::size_t number, std::string_view text) {
  texts += text;
  try {
    lines.push_back({number, texts.size()});
  } catch (const std::bad_alloc&) {
    texts.resize(texts.size() - text.size());
    throw;
  }
}

int problem::status() const {
  switch (what) {
    case kind::unreadable:
    case kind::output:
      return 1;
    case kind::input:
    case kind::query:
    case kind::memory:
      return 2;
    case kind::warning:
    case kind::moreWarnings:
      break;
  }
  return 0;
}

problem problem::outOfMemory() {
  // Short enough for a string's own room: making it allocates nothing.
  return {kind::memory, {}, failure{0, 0, "out of memory"}};
}

problem problem::unwritable(const std::string& path, std::string reason) {
  return plain(kind::output, path, std::move(reason));
}

problem problem::unopenable(const std::string& path) {
  return plain(kind::output, path, "cannot open this file");
}

std::string formatted(const problem& p, bool colour) {
  switch (p.what) {
    case problem::kind::unreadable:
      return p.where.message + "\n";
    case problem::kind::memory:
      return std::string(outOfMemoryText) + "\n";
    case problem::kind::output:
    case problem::kind::moreWarnings:
      return "relalg: " + p.file + (p.what == problem::kind::moreWarnings ? ": warning: " : ": ") +
             p.where.message + "\n";
    case problem::kind::warning:
      return ::formatted(p.file, colour, "warning: ", p.where);
    case problem::kind::input:
    case problem::kind::query:
      break;
  }
  return ::formatted(p.file, colour, "", p.where);
}

bool write(std::ostream& err, const problem& p, bool colour) {
  std::string text;
  try {
    text = formatted(p, colour);
  } catch (const std::bad_alloc&) {
    err << outOfMemoryText << std::endl;
    return false;
  }
  err << text << std::flush;
  return true;
}

bool write(std::ostream& err, const std::vector<problem>& all, bool colour) {
  for (const problem& p : all)
    if (!write(err, p, colour)) return false;
  return true;
}

std::optional<problem> readInput(const std::string& path, std::string& contents) {
  try {
    if (!readFile(path, contents))
      return plain(problem::kind::unreadable, path, "cannot open this file");
  } catch (const std::bad_alloc&) {
    return problem::outOfMemory();
  }
  return std::nullopt;
}

namespace {

// Where loading `into` keeps the lines of its tables.
lineBook linesOf(input& into) { return {&into.headers, into.keepRowLines ? &into.rows : nullptr}; }

// Loads into `into` what `read` reads, telling it of warnings through the
// `warnings` it is given; `read` sets the query and the error of a query
// without an expression. An input error or a lack of memory becomes
// `into.failure`; lineReader::EUnreadable passes through.
template <class reading>
void loadWith(const std::string& inputName, input& into, reading&& read) {
  try {
    into.name = inputName;
    warnings warns(into.name, into.warnings);
    try {
      read(warns);
    } catch (failure& f) {
      into.failure = problem{problem::kind::input, inputName, std::move(f)};
    }
    warns.finish();
  } catch (const std::bad_alloc&) {
    into.failure = problem::outOfMemory();
  }
}

// Writes the warnings of a loaded input and the error that stopped it, if
// one did; returns the exit status that error gives, 0 without one.
int written(const input& loaded, std::ostream& err, bool colour) {
  if (!write(err, loaded.warnings, colour)) return problem::outOfMemory().status();
  if (!loaded.failure) return 0;
  write(err, *loaded.failure, colour);
  return loaded.failure->status();
}

}  // namespace

void load(std::string_view contents, const std::string& inputName, input& into) {
  loadWith(inputName, into, [&](warnings& warns) {
    into.query = loadInput(contents, into.tables, warns, linesOf(into));
    into.noExpression = emptyQuery(into.query, contents);
  });
}

int loadContents(std::string_view contents, const std::string& inputName, input& into,
                 std::ostream& err, bool colour) {
  load(contents, inputName, into);
  return written(into, err, colour);
}

int loadFile(const std::string& path, input& into, std::ostream& err, bool colour) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                             &std::fclose);
  try {
    if (!file) throw lineReader::EUnreadable();
    lineReader reader(file.get());
    loadWith(path, into, [&](warnings& warns) {
      into.query = loadLines(reader, into.tables, warns, linesOf(into));
      into.noExpression = emptyQueryOfFile(into.query, path);
    });
  } catch (const lineReader::EUnreadable&) {
    // The warnings of the lines read before stay, then the message.
    try {
      into.failure = plain(problem::kind::unreadable, path, "cannot open this file");
    } catch (const std::bad_alloc&) {
      into.failure = problem::outOfMemory();
    }
  } catch (const std::bad_alloc&) {
    write(err, problem::outOfMemory(), colour);
    return problem::outOfMemory().status();
  }
  return written(into, err, colour);
}

query::query(std::string line) : text(std::move(line)), queryTree(text, '(', ')', ',') {}

problem queryProblem(const query& q, const std::string& inputName, const parser::EInput& e) {
  return {problem::kind::query, inputName, queryFailure(q.line(), e)};
}

evaluation evaluate(const query& q, const catalog& tables, const std::string& inputName,
                    observer* watch, const warningWatch& warned) {
  evaluation e;
  const node* expression = q.expression();
  if (expression == nullptr) {
    e.failure = problem{problem::kind::query, inputName, {1, 0, "the query holds no expression"}};
    return e;
  }
  warnings warns(inputName, e.warnings);
  const auto tell = [&](const std::vector<inputProblem>& found, const std::string& kind) {
    warnAboutQuery(q.line(), found, kind, warns, warned);
  };
  tell(unreadParts(q.line(), q.parsed().root(), tables), "unread part");
  std::vector<inputProblem> found;
  try {
    e.result = ownedView(parser::evaluate(bind(q, tables), scope{tables, watch, &found}).release());
  } catch (const parser::EInput& error) {
    e.failure = queryProblem(q, inputName, error);
    e.failedAt = nodeAt(q, error.column, error.length);
  }
  tell(found, "query");
  warns.finish();
  return e;
}

plan bind(const query& q, const catalog& tables) {
  assert(q.expression() != nullptr);
  return parser::bind(q.parsed(), *q.expression(), tables);
}

ownedView resultOf(const query& q, const catalog& tables, observer* watch) {
  return ownedView(parser::evaluate(bind(q, tables), scope{tables, watch}).release());
}

catalogShape shapeOf(const catalog& tables) {
  catalogShape shape;
  for (const auto& [name, t] : tables) shape.emplace_back(name, t->columns());
  return shape;
}

bool hasShape(const catalog& tables, const catalogShape& shape) {
  // Binding reads the columns' names and params too, which schema's
  // equality leaves out.
  const auto same = [](const schema& a, const schema& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const column& x, const column& y) {
      return x.name == y.name && x.type == y.type && x.param == y.param;
    });
  };
  auto at = shape.begin();
  for (const auto& [name, t] : tables) {
    if (at == shape.end() || at->first != name || !same(at->second, t->columns())) return false;
    ++at;
  }
  return at == shape.end();
}

void pointAt(plan& p, const catalog& tables) {
  p.pointTables([&](const node& n) {
    const table* found = tables.find(n.getText());
    assert(found != nullptr);
    return found;
  });
}

ownedView resultOf(const plan& p, const catalog& tables, observer* watch) {
  return ownedView(parser::evaluate(p, scope{tables, watch}).release());
}

std::vector<problem> unreadWarnings(const query& q, const catalog& tables,
                                    const std::string& inputName) {
  std::vector<problem> told;
  warnings warns(inputName, told);
  warnAboutQuery(q.line(), unreadParts(q.line(), q.parsed().root(), tables), "unread part", warns);
  warns.finish();
  return told;
}

std::vector<problem> queryWarnings(const query& q, const catalog& tables,
                                   const std::string& inputName) {
  std::vector<problem> told;
  warnings warns(inputName, told);
  warnAboutQuery(q.line(), unreadParts(q.line(), q.parsed().root(), tables), "unread part", warns);
  // A step's warnings are told as it finishes its inputs, which is just
  // before it finishes: in the plan's order.
  std::vector<inputProblem> found;
  const plan bound = bind(q, tables);
  for (const planStep& s : bound.steps())
    found.insert(found.end(), s.warnings.begin(), s.warnings.end());
  warnAboutQuery(q.line(), found, "query", warns);
  warns.finish();
  return told;
}

std::optional<std::int32_t> intValue(std::string_view text) { return parser::readInt(text); }

const std::size_t maxNesting = parser::maxNesting;

evaluation evaluate(const input& in, const query& q, observer* watch, const warningWatch& warned) {
  evaluation e = evaluate(q, in.tables, in.name, watch, warned);
  if (q.expression() == nullptr) e.failure->where = in.noExpression;
  return e;
}

}  // namespace relalg
