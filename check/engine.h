#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Everything relalg-check asks of relalg's core lies behind this header:
// loading an input as relalg loads it, reading a query line, evaluating a
// query over chosen rows of the loaded tables, and the texts of what that
// gave. The search and the report see only row numbers and texts.

class catalog;
class resultPrinter;
namespace relalg {
class query;
}

// Which rows of a database take part: per table, in the database's table
// order, the numbers of the chosen rows in ascending order.
using choice = std::vector<std::vector<std::size_t>>;

// A set of loaded tables, kept for the whole check, whose rows are chosen
// by number. Row numbers follow each table's row order.
class database {
 public:
  database();
  ~database();
  database(const database&) = delete;
  database& operator=(const database&) = delete;

  // Loads the input at `path` as relalg does, warnings and messages going
  // to `err`, and keeps its query line in `query`. Returns 0 when it
  // loaded, otherwise relalg's status for the failure (1 or 2).
  int load(const std::string& path, std::string& query, std::ostream& err);
  // The same for an input already read into `contents`, which messages
  // call `name`.
  int loadText(std::string_view contents, const std::string& name, std::ostream& err);
  // Tables with the names and headers of `like`, holding the rows given as
  // value texts: rows[t] for table t, each row one text per column, each
  // text a valid value of its column's type. Equal rows are kept once.
  static std::unique_ptr<database> generated(
      const database& like, const std::vector<std::vector<std::vector<std::string>>>& rows);

  std::size_t tableCount() const;
  const std::string& name(std::size_t t) const;
  // Table t's header line, as the output file writes it.
  std::string header(std::size_t t) const;
  // The type words and the names of table t's columns, in order.
  std::vector<std::string> types(std::size_t t) const;
  std::vector<std::string> names(std::size_t t) const;
  std::size_t rowCount(std::size_t t) const;
  // The text forms of row r of table t, one per column.
  std::vector<std::string> values(std::size_t t, std::size_t r) const;
  // Every row of every table.
  choice everything() const;
  // No row of any table.
  choice nothing() const;
  // An input file that relalg reads back as this database cut to `rows`:
  // `query` on line 1, then every table (or those that `only` marks),
  // headers kept, with the chosen rows.
  std::string inputText(const std::string& query, const choice& rows,
                        const std::vector<bool>* only = nullptr) const;

  struct loaded;
  const loaded& tables() const { return *in; }
  // The loaded tables as relalg evaluates over them, for a program that
  // evaluates on the whole database itself; they live as long as this does.
  const catalog& wholeCatalog() const;

 private:
  std::unique_ptr<loaded> in;
};

// A query line, read once and evaluated as often as needed.
class query {
 public:
  // `line` is the query line; `file` is what messages about it name.
  query(std::string line, std::string file);
  ~query();
  query(const query&) = delete;
  query& operator=(const query&) = delete;

  const std::string& line() const { return text; }
  const std::string& file() const { return source; }
  // relalg's message when the line holds no expression, empty otherwise.
  std::string emptyMessage() const;
  // The text of every node of the query, operands of comparisons included.
  std::vector<std::string> words() const;
  // The two operand texts of every comparison (EQ, NEQ, LT, LTE, GT, GTE)
  // that has two operands.
  std::vector<std::pair<std::string, std::string>> comparisons() const;

  struct parsed;
  const parsed& tree() const { return *read; }
  // The line as relalg's core read it, for a program that evaluates it on
  // tables of its own; it lives as long as this does.
  const relalg::query& core() const;

 private:
  std::string text;
  std::string source;
  std::unique_ptr<parsed> read;
};

// The number an "int" text stands for, as relalg reads one.
std::optional<std::int32_t> intOf(std::string_view text);

// What a query gave on some rows: relalg's message when it failed, or the
// result's header line and column words, its row count and the texts of
// its first rows.
struct outcome {
  bool failed = false;
  std::string message;
  std::string header;
  std::vector<std::string> names;
  std::vector<std::string> types;
  std::size_t rowCount = 0;
  std::vector<std::string> rows;
  // relalg's warnings about the query on these rows, each as relalg writes
  // it, when they were asked for.
  std::vector<std::string> warnings;
};

// What two queries gave on the same rows, and the rows of one result that
// the other lacks: at most `shown` of each, with their full counts.
struct contrast {
  outcome yours;
  outcome reference;
  std::vector<std::string> onlyYours;
  std::vector<std::string> onlyReference;
  std::size_t onlyYoursCount = 0;
  std::size_t onlyReferenceCount = 0;
  // The value texts of the first row that one result lacks.
  std::vector<std::string> witness;
  // Whether both results have the same column types in the same order,
  // and, when names are compared, the same column names.
  bool sameColumns = true;
  bool differ = false;
};

// Evaluates both queries on `rows` of `db` and tells how their results
// differ, keeping the texts of the first `shown` rows of each result and of
// each difference. `names` makes column names count; `warned` keeps each
// query's warnings.
contrast compareOn(const query& yours, const query& reference, const database& db,
                   const choice& rows, bool names, std::size_t shown, bool warned = false);

// Whether the two queries differ on `rows` of `db`: different rows, or one
// query failing where the other does not. Both must give the same columns
// wherever both run. The fast path of every search.
bool differOn(const query& yours, const query& reference, const database& db, const choice& rows);
// Whether, on `rows` of `db`, both queries give no rows and no error, with
// the same column types, as their plans tell without evaluating them: a
// set of fewer rows than the tables they join has no difference to show.
// differOn() asks it first.
bool emptyOnBoth(const query& yours, const query& reference, const database& db,
                 const choice& rows);

// Whether, on `rows` of `db`, both queries run, give the same columns and
// `yours` gives a row that `reference` lacks (with `yoursAlone`) or the
// reference one that yours lacks.
bool aloneOn(const query& yours, const query& reference, const database& db, const choice& rows,
             bool yoursAlone);

// One step of a query evaluated on some rows: where it stands in the
// query line, its operator word (empty for a table), the positions of its
// inputs among the steps, its result's column types, how many rows it has
// and either its rows' texts in row order or a print of them
// (resultPrint). `evaluated` is false for a step that the evaluation did
// not finish, as after an error.
struct stepOutcome {
  std::size_t column = 0;
  std::size_t length = 0;
  std::string word;
  std::vector<std::size_t> inputs;
  std::vector<std::string> types;
  std::vector<std::string> rows;
  std::uint64_t count = 0;
  std::uint64_t print = 0;
  bool evaluated = false;
};

// Every step of `q`'s plan, inputs first, evaluated on `rows` of `db`;
// nothing for a query that holds no expression. With `texts` false, the
// steps' prints instead of their rows, so that no product under a select
// or a project is made.
std::vector<stepOutcome> stepsOn(const query& q, const database& db, const choice& rows,
                                 bool texts = true);

// stepsOn() of `q` on all the rows of `db` as prints, made once per
// database and kept with `q`: a reference's fault is looked for against
// thousands of answers on the same tables.
const std::vector<stepOutcome>& printsOnAll(const query& q, const database& db);

// The steps of `read`'s plan over `tables` as stepsOn() gives them with
// prints, from `printer`, which watched an evaluation of `read` over them.
std::vector<stepOutcome> printedSteps(const relalg::query& read, const catalog& tables,
                                      const resultPrinter& printer);

// relalg-explain's drawing of `q` evaluated on `rows` of `db`.
std::string explainOn(const query& q, const database& db, const choice& rows);
// The report of the same run as relalg-explain --json writes it, each
// step's table and each table of `db` cut to `rows` (those that `only`
// marks, when given) with its first `shownRows` rows.
std::string explainJsonOn(const query& q, const database& db, const choice& rows,
                          std::size_t shownRows, const std::vector<bool>* only = nullptr);
