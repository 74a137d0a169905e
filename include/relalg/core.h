#pragma once

// relalg's core as its programs use it: read and load an input, evaluate a
// query over loaded tables, tell what went wrong as data that any program
// writes the one way relalg writes it, and make relalg's whole run. Nothing here keeps state
// between calls, so one process may load an input once and evaluate many
// queries over many catalogs, each call owning only what it returns.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "relalg/catalog.h"
#include "relalg/failure.h"
#include "relalg/node.h"
#include "relalg/observer.h"
#include "relalg/plan.h"
#include "relalg/problem.h"
#include "relalg/relation.h"
#include "relalg/tree.h"

namespace relalg {

// Something a run tells its user: an error that ends it or a warning, with
// where it is and what can be shown of it.
struct problem {
  enum class kind {
    unreadable,    // the input cannot be read: "cannot open this file"
    input,         // a table block cannot be loaded
    query,         // the query cannot be evaluated
    memory,        // memory ran out
    output,        // a file or stream other than the input cannot be written or read
    warning,       // input that loads but is most likely a slip
    moreWarnings,  // warnings of one kind left untold after the first few
  };
  kind what;
  // The path the problem is about: the input, or the output that failed.
  std::string file;
  // The line, the item's byte column and length (in `where.shown`), the
  // message, the excerpt, hints and notes. For `output`, the message is the
  // system's reason; for `moreWarnings`, `where.line` is the line of the
  // last warning told.
  failure where;

  // The exit status of a run that this problem ends: 1 for a file that
  // cannot be read or written, 2 for an error in the input or a lack of
  // memory, 0 for a warning.
  int status() const;

  // "relalg: out of memory"; making it needs no memory.
  static problem outOfMemory();
  // "relalg: PATH: REASON", for output that cannot be written.
  static problem unwritable(const std::string& path, std::string reason);
  // "relalg: PATH: cannot open this file", for a file that a program reads
  // beside its input, such as relalg-check's reference; status 1.
  static problem unopenable(const std::string& path);
};

// `p` as relalg writes it to standard error, every line ended by a line
// feed; in colour for a terminal.
std::string formatted(const problem& p, bool colour = false);

// Writes `p` as formatted() gives it. The text is made before any of it is
// written, so that when memory runs out on the way the user reads
// "relalg: out of memory" and nothing else; the run then ends with status
// 2, and write returns false.
bool write(std::ostream& err, const problem& p, bool colour = false);
bool write(std::ostream& err, const std::vector<problem>& all, bool colour = false);

// Where a loaded table's header line is, for messages that point at it.
struct headerLine {
  std::size_t line = 0;
  std::string text;
};

// The row lines of a loaded table's block, in the order of the input: the
// line each row was read from, equal rows each with their own, though the
// table keeps one of them in row order. Their texts lie end to end in one
// string, so that keeping them costs about the input's size.
class rowLines {
 public:
  std::size_t size() const { return lines.size(); }
  // The 1-based line number and the text of the i-th row line; i < size().
  std::size_t line(std::size_t i) const {
    assert(i < size());
    return lines[i].number;
  }
  std::string_view text(std::size_t i) const;

  // Keeps a copy of `text`, read at line `number`. Raises std::bad_alloc,
  // and then keeps the lines it had.
  void add(std::size_t number, std::string_view text);

 private:
  struct kept {
    std::size_t number;
    // Where the line's text ends in `texts`.
    std::size_t end;
  };
  std::vector<kept> lines;
  std::string texts;
};

// What loading an input gave: the query line, the tables, their header
// lines, the warnings in the order they were found, and the error that
// stopped the loading, if one did (`tables` then holds what was loaded
// before it).
struct input {
  std::string name;
  std::string query;
  catalog tables;
  std::map<std::string, headerLine> headers;
  // Set before loading to have `rows` filled: each loaded table's row lines,
  // for messages that point at a value. Off, loading keeps nothing per row.
  bool keepRowLines = false;
  std::map<std::string, rowLines> rows;
  std::vector<problem> warnings;
  std::optional<problem> failure;
  // The error of a query line that holds no expression, with what the rest
  // of the input tells of where the query went.
  ::failure noExpression;
};

// Places in an input for messages about a loaded table, found from the
// lines that loading kept of it: those of the last block bearing its name.
// They are for the few runs that end in such a message.

// The failure `message` at the header item of column `position` of the
// table `name` of `in`; `position` must be one of its columns.
failure atColumn(const input& in, const std::string& name, std::size_t position,
                 std::string message);

// A test of a text value.
using textTest = bool (*)(std::string_view text);

// The failure `message` at the first value, in a row line of the table
// `name` of `in`, in a column whose type is not "int", that is `bad`;
// nothing when no value is. `in` must have been loaded with its row lines
// kept. A test that a line without a bad value never meets whole, as a NUL
// byte or a byte that is no part of UTF-8, lets most lines be passed over
// without being split into values.
std::optional<failure> atTextValue(const input& in, const std::string& name, textTest bad,
                                   const std::string& message);

// Reads the file at `path` into `contents`. Returns the problem when it
// cannot: `unreadable`, or `memory`.
std::optional<problem> readInput(const std::string& path, std::string& contents);

// Loads `contents`, whose messages name it `inputName`, into `into`. The
// tables keep copies of everything they need, so `contents` may go once
// this returns. Never raises.
void load(std::string_view contents, const std::string& inputName, input& into);

// The first steps of every program: reads the file at `path` and loads it
// into `into`, writing the warnings and the error that stops it to `err`
// as relalg writes them. The file is read a block at a time as it is
// loaded, so that it is never held whole beside its tables; a file that
// cannot be read, at its start or further on, is `unreadable`. Returns 0
// when the input loaded, otherwise the exit status the error gives.
int loadFile(const std::string& path, input& into, std::ostream& err, bool colour = false);
// The same for an input already read into `contents`.
int loadContents(std::string_view contents, const std::string& inputName, input& into,
                 std::ostream& err, bool colour = false);

// A query line read into its tree; the tree's nodes stay where they are as
// long as the query lives.
class query {
 public:
  // Raises std::bad_alloc.
  explicit query(std::string line);

  const std::string& line() const { return text; }
  const tree& parsed() const { return queryTree; }
  // The first top-level item, the expression evaluated; nullptr for a line
  // that holds none.
  const node* expression() const { return queryTree.root().child(0); }

 private:
  std::string text;
  tree queryTree;
};

// The error `e`, raised for an item of `q`'s line by evaluation or by a
// program that reads the query its own way, as a `query` problem.
problem queryProblem(const query& q, const std::string& inputName, const inputProblem& e);

// How one evaluation ended: its result, or the error and the node of the
// query the error is about, and the warnings about the query.
struct evaluation {
  // The query's result; its rows may point to values of the catalog's
  // tables, so it must go before them.
  ownedView result;
  std::optional<problem> failure;
  // The node whose item the error names, or the innermost operator that was
  // being evaluated when the error names none; nullptr for a query that
  // holds no expression or that completed.
  const node* failedAt = nullptr;
  // Parts of the query line that evaluation never reads, then what the
  // evaluation found most likely a slip, a few of each kind and then how
  // many more; they come before the error.
  std::vector<problem> warnings;
};

// Told of every warning about the query as it is found, those left out of
// evaluation::warnings after the first few of a kind too.
using warningWatch = std::function<void(const ::failure&)>;

// Evaluates `q` over `tables`, telling `watch`, when given, of every step.
// Errors in the query come back as `failure`, naming `inputName`; raises
// std::bad_alloc when memory runs out. `q` and `tables` must outlive the
// evaluation's use of failedAt and of the result.
evaluation evaluate(const query& q, const catalog& tables, const std::string& inputName,
                    observer* watch = nullptr, const warningWatch& warned = {});
// The same over the tables of `in`, naming its input, with its error for a
// query that holds no expression.
evaluation evaluate(const input& in, const query& q, observer* watch = nullptr,
                    const warningWatch& warned = {});

// The plan of `q`'s expression over `tables` (relalg/plan.h): what every
// program that reasons about the query reads. `q` must hold an expression;
// the plan points into `q` and at the tables, which must outlive it.
// Raises std::bad_alloc.
plan bind(const query& q, const catalog& tables);

// The result of `q`'s expression over `tables`, and no more: no warnings,
// and the error as evaluation raises it, for a program that evaluates one
// query many times and words its errors only when it needs them (with
// queryProblem()). Raises inputProblem for an error in the query,
// std::bad_alloc, and what `watch` raises to stop the evaluation, which
// then leaves nothing behind. `q` must hold an expression; the result's
// rows may point to values of `tables`.
ownedView resultOf(const query& q, const catalog& tables, observer* watch = nullptr);

// The names and columns of a catalog's tables, in name order: all that
// binding reads of it, never its rows.
using catalogShape = std::vector<std::pair<std::string, schema>>;
catalogShape shapeOf(const catalog& tables);
// Whether `tables` has the shape `shape`: binding over it gives what
// binding over any catalog of that shape gives, but for the tables the
// plan points at.
bool hasShape(const catalog& tables, const catalogShape& shape);
// Points the table steps of `p` at the tables of the same names in
// `tables`, over which `p` then reads as binding over them gives; `p`
// must have been bound over a catalog of the shape `tables` has.
void pointAt(plan& p, const catalog& tables);
// resultOf() for a query bound as `p` over `tables`.
ownedView resultOf(const plan& p, const catalog& tables, observer* watch = nullptr);

// The warnings about the parts of `q`'s line that evaluation never reads,
// naming `inputName`, as evaluate() gives them first; `tables` tells which
// names are tables. Raises std::bad_alloc.
std::vector<problem> unreadWarnings(const query& q, const catalog& tables,
                                    const std::string& inputName);

// Every warning about `q` that does not depend on rows, naming
// `inputName`, as evaluate() gives them, without evaluating: those about
// unread parts, then each step's, a few of each kind and then how many
// more. It leaves out only what rows decide: the note of a select whose
// source has no rows, and that evaluation stops at an error that rows
// raise before it tells the warnings of later steps. `q` must hold an
// expression. Raises std::bad_alloc.
std::vector<problem> queryWarnings(const query& q, const catalog& tables,
                                   const std::string& inputName);

// The number an "int" text stands for, as loading reads one; nothing when
// it stands for none in the signed 32-bit range.
std::optional<std::int32_t> intValue(std::string_view text);

// How many operators and condition words a query may nest along one path.
extern const std::size_t maxNesting;

// One whole run of the program: `args` are the command-line arguments after
// the program name (input path, output path, anything further ignored).
// Messages go to `err`, in colour when `colour` is set (for a terminal).
// Returns the exit status: 0 after a complete run, 1 for a usage or file
// problem, 2 for an error in the input.
int run(const std::vector<std::string>& args, std::ostream& err, bool colour = false);

// Watches a run for a program that shows it, such as the playground page,
// beside the files that the run writes as always. What it is given lives
// until the call returns, and may be read only during it.
class runWatch {
 public:
  virtual ~runWatch() = default;
  // The tables are loaded and the query's tree is built; both live until
  // evaluated() returns. Returns who watches the evaluation, if anyone.
  virtual observer* evaluating(const relalg::input& loaded, const relalg::query& q) = 0;
  // The evaluation that evaluating() announced has ended, as `done` says.
  // Not called when memory runs out during the evaluation: the run then
  // ends with "relalg: out of memory".
  virtual void evaluated(const relalg::input& loaded, const relalg::query& q,
                         const relalg::evaluation& done) = 0;
  // The run ends before any evaluation, for `why`: an input that fails to
  // load, or a query that holds no expression.
  virtual void notEvaluated(const relalg::input& loaded, const relalg::problem& why) = 0;
  // A warning about the query line, `w`, has been found; it is told
  // whether or not it is written.
  virtual void warned(const failure& w) { static_cast<void>(w); }
};

// The run after the input file has been read: `contents` is the whole
// input, released once the tables are loaded; `inputName` is the path that
// messages name. `watch`, when given, is told of the evaluation.
int runOn(std::string contents, const std::string& inputName, const std::string& outputPath,
          std::ostream& err, bool colour = false, runWatch* watch = nullptr);

}  // namespace relalg
