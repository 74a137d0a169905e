#include "diagnostics/textbook.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics/textbook_pieces.h"
#include "relalg/shown.h"
#include "relalg/words.h"
#include "table/table.h"

namespace {

using textbook::piece;
using textbook::stopped;
using textbook::token;

// A part of the query read: relalg's text of it, and, where they are
// known, the name and the column names of the table it gives.
struct readPart {
  std::string text;
  std::string name;
  std::optional<std::vector<std::string>> columns;
};

// One arrow of ρ[a → b]: the old column name, the new one, and the piece
// of the old one.
struct columnRename {
  std::string from;
  std::string to;
  std::size_t token;
};

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

std::string call(queryWord w, const std::string& operands) {
  return spelled(w) + "(" + operands + ")";
}

// How deep brackets and operators may nest before reading gives up, so
// that a line of any depth is read in a bounded stack.
constexpr std::size_t deepest = 500;

// Reads the pieces of a line as a query; each reader returns nothing once
// reading has stopped, and `fault` says where.
class reader {
 public:
  reader(const std::vector<token>& all, const catalog& loaded) : tokens(all), tables(loaded) {}

  std::optional<std::string> query() {
    std::optional<readPart> whole = setTerm();
    if (!whole) return std::nullopt;
    if (here().kind != piece::end) return fail<std::string>("it follows the whole expression");
    return whole->text;
  }
  const std::optional<stopped>& failure() const { return fault; }

 private:
  const token& here() const { return tokens[std::min(at, limit)]; }
  bool is(piece kind) const { return at < limit && tokens[at].kind == kind; }

  template <class result = readPart>
  std::optional<result> fail(std::string why, std::size_t first, std::size_t last) {
    if (!fault) fault = stopped{tokens[first].start, tokens[last].stop, std::move(why)};
    return std::nullopt;
  }
  // At the current piece; at the end of the line, at the last piece.
  template <class result = readPart>
  std::optional<result> fail(std::string why) {
    std::size_t i = std::min(at, limit);
    if (tokens[i].kind == piece::end && i > 0) --i;
    return fail<result>(std::move(why), i, i);
  }

  // Guards the depth of one nested reading.
  struct nested {
    explicit nested(std::size_t& d) : depth(++d) {}
    ~nested() { --depth; }
    nested(const nested&) = delete;
    nested& operator=(const nested&) = delete;
    std::size_t& depth;
  };

  // ∪, − and ∩ over terms of ×, ⋈ and ÷.
  std::optional<readPart> setTerm() {
    std::optional<readPart> left = joinTerm();
    while (left && (is(piece::unite) || is(piece::minus) || is(piece::intersect))) {
      const piece op = tokens[at++].kind;
      const std::optional<readPart> right = joinTerm();
      if (!right) return std::nullopt;
      const std::string both = left->text + "," + right->text;
      if (op == piece::unite)
        left->text = call(queryWord::unite, both);
      else if (op == piece::minus)
        left->text = call(queryWord::minus, both);
      else
        left->text = call(queryWord::minus, left->text + "," + call(queryWord::minus, both));
    }
    return left;
  }

  std::optional<readPart> joinTerm() {
    std::optional<readPart> left = unary();
    while (left && (is(piece::product) || is(piece::join) || is(piece::divide))) {
      const std::size_t op = at++;
      std::optional<std::string> on;
      std::vector<qualifiedName> named;
      if (tokens[op].kind == piece::join && (is(piece::underscore) || is(piece::openSquare))) {
        on = qualifiedSubscript(piece::join, named);
        if (!on) return std::nullopt;
      }
      const std::optional<readPart> right = unary();
      if (!right) return std::nullopt;
      if (tokens[op].kind == piece::divide)
        left = divided(*left, *right, op);
      else if (tokens[op].kind == piece::join && !on)
        left = naturalJoin(*left, *right, op);
      else
        left = product(*left, *right, on);
      if (!left || !unambiguous(named, *left)) return std::nullopt;
    }
    return left;
  }

  static readPart product(const readPart& l, const readPart& r,
                          const std::optional<std::string>& on) {
    readPart p{call(queryWord::product, l.text + "," + r.text), l.name + "*" + r.name, {}};
    if (l.columns && r.columns) {
      p.columns = l.columns;
      p.columns->insert(p.columns->end(), r.columns->begin(), r.columns->end());
    }
    if (on) p.text = call(queryWord::select, p.text + "," + *on);
    return p;
  }

  // R ⋈ S on the columns they share by name: the select over the product
  // with S's shared columns renamed, then a project that keeps each once.
  std::optional<readPart> naturalJoin(const readPart& l, const readPart& r, std::size_t op) {
    if (!l.columns || !r.columns)
      return fail(
          "a join without a condition pairs the columns of one name on both sides, "
          "which are known only for loaded tables",
          op, op);
    std::vector<std::string> all = *l.columns;
    all.insert(all.end(), r.columns->begin(), r.columns->end());
    std::vector<std::string> renamed;
    std::vector<std::string> kept = *l.columns;
    std::string on;
    for (const std::string& c : *r.columns) {
      if (std::find(l.columns->begin(), l.columns->end(), c) == l.columns->end()) {
        renamed.push_back(c);
        kept.push_back(c);
        continue;
      }
      std::string fresh;
      for (int k = 2; fresh.empty() || std::find(all.begin(), all.end(), fresh) != all.end(); ++k)
        fresh = c + std::to_string(k);
      all.push_back(fresh);
      renamed.push_back(fresh);
      std::string pair = c;
      pair += ',';
      pair += fresh;
      const std::string equal = call(queryWord::eq, pair);
      if (on.empty()) {
        on = equal;
      } else {
        on += ',';
        on += equal;
        on = call(queryWord::both, on);
      }
    }
    if (on.empty()) return product(l, r, std::nullopt);
    std::vector<std::string> sorted = kept;
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
      return fail("a join without a condition of sides with several columns of one name", op, op);
    const readPart right{
        call(queryWord::rename, r.text + "," + r.name + "(" + joined(renamed) + ")"), r.name,
        renamed};
    readPart joinedPart = product(l, right, on);
    joinedPart.text = call(queryWord::project, joinedPart.text + "," + joined(kept));
    joinedPart.columns = kept;
    return joinedPart;
  }

  // R ÷ S: the rows of R's other columns A that go with every row of S,
  // by the recipe: π_A(R) − π_A((π_A(R) × S) − R), with S's columns last
  // in R, or first, as minus matches columns by position.
  std::optional<readPart> divided(const readPart& l, const readPart& r, std::size_t op) {
    if (!l.columns || !r.columns)
      return fail("÷ needs the columns of both sides, which are known only for loaded tables", op,
                  op);
    const std::vector<std::string>& all = *l.columns;
    const std::vector<std::string>& by = *r.columns;
    const std::size_t n = by.size();
    const auto width = static_cast<std::ptrdiff_t>(n);
    const bool last = n < all.size() && std::equal(by.begin(), by.end(), all.end() - width);
    const bool first = n < all.size() && std::equal(by.begin(), by.end(), all.begin());
    if (n == 0 || (!last && !first))
      return fail("÷ whose divisor's columns are not the dividend's last or first ones, in order",
                  op, op);
    const std::vector<std::string> rest(all.begin() + (last ? 0 : width),
                                        all.end() - (last ? width : 0));
    const std::string keptCols = "," + joined(rest);
    const std::string onRest = call(queryWord::project, l.text + keptCols);
    const std::string pairs =
        call(queryWord::product, last ? onRest + "," + r.text : r.text + "," + onRest);
    const std::string missing =
        call(queryWord::project, call(queryWord::minus, pairs + "," + l.text) + keptCols);
    return readPart{call(queryWord::minus, onRest + "," + missing), l.name, rest};
  }

  std::optional<readPart> unary() {
    const nested guard(depth);
    if (depth > deepest) return fail("it is nested too deeply to read");
    if (is(piece::select) || is(piece::project) || is(piece::rename)) {
      const piece op = tokens[at++].kind;
      std::vector<qualifiedName> named;
      const std::optional<std::string> sub = qualifiedSubscript(op, named);
      if (!sub) return std::nullopt;
      // The operand may hold a ρ of its own.
      const std::vector<columnRename> renames = std::exchange(arrows, {});
      std::optional<readPart> operand = unary();
      if (!operand || !unambiguous(named, *operand)) return std::nullopt;
      if (!renames.empty()) return renamedColumns(*operand, renames);
      return applied(op, *sub, *operand);
    }
    if (is(piece::open) || is(piece::openBrace)) {
      const piece close = is(piece::open) ? piece::close : piece::closeBrace;
      const std::size_t open = at++;
      std::optional<readPart> inner = setTerm();
      if (!inner) return std::nullopt;
      if (!is(close)) return fail("its bracket is never closed", open, open);
      ++at;
      return inner;
    }
    if (is(piece::name)) {
      readPart t{tokens[at].text, tokens[at].text, {}};
      if (const table* loaded = tables.find(t.text)) {
        t.columns.emplace();
        for (const column& c : loaded->columns()) t.columns->push_back(c.name);
      }
      ++at;
      return t;
    }
    return fail(here().kind == piece::end ? "an operand is missing at the end"
                                          : "an operand is expected there");
  }

  // σ, π or ρ with subscript `sub` over `operand`.
  static readPart applied(piece op, const std::string& sub, readPart operand) {
    if (op == piece::select) {
      operand.text = call(queryWord::select, operand.text + "," + sub);
      return operand;
    }
    if (op == piece::project) {
      operand.text = call(queryWord::project, operand.text + (sub.empty() ? "" : "," + sub));
      operand.columns.emplace();
      for (std::size_t from = 0; !sub.empty() && from <= sub.size();) {
        const std::size_t comma = std::min(sub.find(',', from), sub.size());
        operand.columns->push_back(sub.substr(from, comma - from));
        from = comma + 1;
      }
      return operand;
    }
    operand.text = call(queryWord::rename, operand.text + "," + sub);
    const std::size_t bracket = sub.find('(');
    operand.name = sub.substr(0, bracket);
    if (bracket != std::string::npos && operand.columns) {
      const std::string names = sub.substr(bracket + 1, sub.size() - bracket - 2);
      std::size_t i = 0;
      for (std::size_t from = 0; from <= names.size() && i < operand.columns->size(); ++i) {
        const std::size_t comma = std::min(names.find(',', from), names.size());
        (*operand.columns)[i] = names.substr(from, comma - from);
        from = comma + 1;
      }
    }
    return operand;
  }

  // ρ[a → b](R): R renamed to its own name, with every column as it is but
  // those the arrows name, as relalg's rename gives each new name in order.
  std::optional<readPart> renamedColumns(readPart operand,
                                         const std::vector<columnRename>& renames) {
    const columnRename& first = renames.front();
    if (!operand.columns)
      return fail(
          "relalg renames columns by giving every new name in order, as in ρ[S(a, b)], "
          "and the operand's columns are not known",
          first.token, first.token);
    // Each old name is found among the operand's columns as they were.
    const std::vector<std::string> had = *operand.columns;
    std::vector<std::string>& have = *operand.columns;
    std::vector<bool> renamed(had.size(), false);
    for (const columnRename& r : renames) {
      const auto n = std::count(had.begin(), had.end(), r.from);
      if (n != 1)
        return fail(n == 0 ? "the operand has no column of this name"
                           : "the operand has several columns of this name, which relalg "
                             "renames by giving every new name in order, as in ρ[S(a, b)]",
                    r.token, r.token);
      const auto i =
          static_cast<std::size_t>(std::find(had.begin(), had.end(), r.from) - had.begin());
      if (renamed[i]) return fail("this column is renamed twice", r.token, r.token);
      renamed[i] = true;
      have[i] = r.to;
    }
    operand.text =
        call(queryWord::rename, operand.text + "," + operand.name + "(" + joined(have) + ")");
    return operand;
  }

  // A column named with its table in a condition: where, and the column.
  struct qualifiedName {
    std::size_t token;
    std::string column;
  };

  // The subscript of `op`, with the columns it names with their tables in
  // `named`, to be checked against the operand once it is read.
  std::optional<std::string> qualifiedSubscript(piece op, std::vector<qualifiedName>& named) {
    const std::size_t before = qualified.size();
    std::optional<std::string> sub = subscript(op);
    named.assign(qualified.begin() + static_cast<std::ptrdiff_t>(before), qualified.end());
    qualified.resize(before);
    return sub;
  }

  // Whether each column of `named` is one column of `operand`, as relalg
  // finds a column by its name alone; true when its columns are not known.
  bool unambiguous(const std::vector<qualifiedName>& named, const readPart& operand) {
    if (!operand.columns) return true;
    const std::vector<std::string>& have = *operand.columns;
    const auto ambiguous = std::find_if(named.begin(), named.end(), [&](const qualifiedName& q) {
      return std::count(have.begin(), have.end(), q.column) != 1;
    });
    if (ambiguous == named.end()) return true;
    const qualifiedName& q = *ambiguous;
    const bool none = std::find(have.begin(), have.end(), q.column) == have.end();
    fail(none ? "relalg names a column without its table, and the operand has no such column"
              : "relalg names a column without its table, and the operand has several of that "
                "name: rename one side's columns first",
         q.token, q.token);
    return false;
  }

  // The position after the bracket that closes the one at `open`, within
  // the current limit; nothing when it is never closed.
  std::optional<std::size_t> closing(std::size_t open) const {
    const piece o = tokens[open].kind;
    const piece c = o == piece::open         ? piece::close
                    : o == piece::openSquare ? piece::closeSquare
                                             : piece::closeBrace;
    std::size_t level = 0;
    for (std::size_t i = open; i < limit; ++i) {
      if (tokens[i].kind == o) ++level;
      if (tokens[i].kind == c && --level == 0) return i + 1;
    }
    return std::nullopt;
  }

  bool beginsOperand(std::size_t i) const {
    if (i >= limit) return false;
    const piece k = tokens[i].kind;
    return k == piece::name || k == piece::open || k == piece::openBrace || k == piece::select ||
           k == piece::project || k == piece::rename;
  }

  // Where a subscript's pieces lie: from `from` to before `to`, and where
  // its operator's operand begins.
  struct span {
    std::size_t from;
    std::size_t to;
    std::size_t after;
  };

  // Where the subscript of `op` at the current piece lies, or nothing when
  // it cannot be told.
  std::optional<span> subscriptSpan(piece op) {
    const bool underscore = is(piece::underscore);
    if (underscore) ++at;
    if (is(piece::openSquare) || (underscore && is(piece::openBrace))) {
      const std::optional<std::size_t> closed = closing(at);
      if (!closed) return fail<span>("the subscript's bracket is never closed");
      return span{at + 1, *closed - 1, *closed};
    }
    if (op == piece::rename) {
      // A new name, and its columns when an operand follows them.
      if (!is(piece::name)) return fail<span>("ρ needs a new name");
      // Arrows without brackets, ρ a→b, c→d R: as many as follow.
      std::size_t past = at;
      while (past + 2 < limit && isArrow(past + 1) && tokens[past + 2].kind == piece::name) {
        past += 3;
        if (!(past + 1 < limit && tokens[past].kind == piece::comma &&
              tokens[past + 1].kind == piece::name && isArrow(past + 2)))
          break;
        ++past;
      }
      if (past != at) return span{at, past, past};
      if (at + 1 < limit && tokens[at + 1].kind == piece::open) {
        const std::optional<std::size_t> closed = closing(at + 1);
        if (closed && beginsOperand(*closed)) return span{at, *closed, *closed};
      }
      return span{at, at + 1, at + 1};
    }
    std::size_t to = at;
    while (to < limit && !beginsOperandAfterSubscript(to, at)) ++to;
    // Without a bracket after it, the subscript's last name is the
    // operand: σ year = 2 student.
    const bool bracketed =
        to < limit && (tokens[to].kind == piece::open || tokens[to].kind == piece::openBrace);
    if (!bracketed && to > at + 1 && tokens[to - 1].kind == piece::name) --to;
    if (to == at) return fail<span>("the operator has no subscript");
    return span{at, to, to};
  }

  // The subscript of `op` at the current piece, read as relalg writes it:
  // a condition, columns, or a new name with its columns.
  std::optional<std::string> subscript(piece op) {
    const std::optional<span> where = subscriptSpan(op);
    if (!where) return std::nullopt;
    const span& w = *where;
    const std::size_t outerLimit = limit;
    limit = w.to;
    at = w.from;
    std::optional<std::string> read = op == piece::select || op == piece::join ? condition()
                                      : op == piece::project                   ? columns()
                                                                               : newName();
    if (read && at != limit) read = fail<std::string>("the subscript cannot hold it");
    limit = outerLimit;
    at = w.after;
    return read;
  }

  // Where an unbracketed subscript that began at `from` ends: at a bracket
  // that opens the operand, or at the next operator but −, which may be a
  // number's sign.
  bool beginsOperandAfterSubscript(std::size_t i, std::size_t from) const {
    switch (tokens[i].kind) {
      case piece::open:
      case piece::openBrace:
        return i > from;
      case piece::select:
      case piece::project:
      case piece::rename:
      case piece::product:
      case piece::join:
      case piece::divide:
      case piece::unite:
      case piece::intersect:
      case piece::end:
        return true;
      default:
        return false;
    }
  }

  std::optional<std::string> condition() {
    const nested guard(depth);
    if (depth > deepest) return fail<std::string>("it is nested too deeply to read");
    std::optional<std::string> left = conjunction();
    while (left && is(piece::either)) {
      ++at;
      const std::optional<std::string> right = conjunction();
      if (!right) return std::nullopt;
      left = call(queryWord::either, *left + "," + *right);
    }
    return left;
  }

  std::optional<std::string> conjunction() {
    std::optional<std::string> left = negated();
    while (left && is(piece::both)) {
      ++at;
      const std::optional<std::string> right = negated();
      if (!right) return std::nullopt;
      left = call(queryWord::both, *left + "," + *right);
    }
    return left;
  }

  std::optional<std::string> negated() {
    const nested guard(depth);
    if (depth > deepest) return fail<std::string>("it is nested too deeply to read");
    if (is(piece::negation)) {
      ++at;
      const std::optional<std::string> inner = negated();
      if (!inner) return std::nullopt;
      return call(queryWord::negation, *inner);
    }
    if (is(piece::open) || is(piece::openBrace)) {
      const piece close = is(piece::open) ? piece::close : piece::closeBrace;
      const std::size_t open = at++;
      std::optional<std::string> inner = condition();
      if (!inner) return std::nullopt;
      if (!is(close)) return fail<std::string>("its bracket is never closed", open, open);
      ++at;
      return inner;
    }
    const std::size_t first = at;
    const std::optional<std::string> left = value();
    if (!left) return std::nullopt;
    if (!is(piece::comparison))
      return fail<std::string>("a condition compares two operands, as in year = 2", first, at - 1);
    const queryWord w = tokens[at++].word;
    const std::optional<std::string> right = value();
    if (!right) return std::nullopt;
    return call(w, *left + "," + *right);
  }

  // A comparison's operand: a column, a number, or a text.
  std::optional<std::string> value() {
    if (is(piece::name)) {
      // A column named with its table, student.id, is the column alone in
      // relalg.
      const std::string& name = tokens[at].text;
      const std::size_t dot = name.rfind('.');
      if (dot != std::string::npos && dot + 1 < name.size() &&
          tables.find(name.substr(0, dot)) != nullptr) {
        qualified.push_back({at, name.substr(dot + 1)});
        ++at;
        return qualified.back().column;
      }
      return tokens[at++].text;
    }
    if (is(piece::text)) return tokens[at++].text;
    if (is(piece::minus) && at + 1 < limit && tokens[at + 1].kind == piece::name) {
      at += 2;
      return "-" + tokens[at - 1].text;
    }
    return fail<std::string>(at < limit ? "a column or a value is expected there"
                                        : "a comparison is missing an operand");
  }

  // π's columns, separated by commas or blanks.
  std::optional<std::string> columns() {
    std::string names;
    while (at < limit) {
      if (!is(piece::name)) return fail<std::string>("a column name is expected there");
      names += (names.empty() ? "" : ",") + tokens[at++].text;
      if (is(piece::comma)) ++at;
    }
    return names;
  }

  bool isArrow(std::size_t i) const {
    return tokens[i].kind == piece::mapsTo || tokens[i].kind == piece::mapsFrom;
  }

  // ρ's subscript of arrows, a → b or b ← a, comma between, kept in
  // `arrows` for the operand's columns; returns an empty subscript.
  std::optional<std::string> columnArrows() {
    std::vector<columnRename> read;
    while (true) {
      if (!is(piece::name)) return fail<std::string>("a column name is expected there");
      const std::size_t left = at++;
      if (!(at < limit && isArrow(at)))
        return fail<std::string>("an arrow to the new name is expected there");
      const bool forwards = tokens[at++].kind == piece::mapsTo;
      if (!is(piece::name)) return fail<std::string>("a column name is expected there");
      const std::size_t right = at++;
      const std::size_t old = forwards ? left : right;
      read.push_back({tokens[old].text, tokens[forwards ? right : left].text, old});
      if (!is(piece::comma)) break;
      ++at;
    }
    arrows = std::move(read);
    return std::string();
  }

  // ρ's new name, and its new column names in brackets; or its arrows.
  std::optional<std::string> newName() {
    if (at + 1 < limit && isArrow(at + 1)) return columnArrows();
    if (!is(piece::name)) return fail<std::string>("ρ's new name is expected there");
    std::string name = tokens[at++].text;
    if (!is(piece::open)) return name;
    ++at;
    std::string names;
    while (at < limit && !is(piece::close)) {
      if (!is(piece::name)) return fail<std::string>("a new column name is expected there");
      names += (names.empty() ? "" : ",") + tokens[at++].text;
      if (is(piece::comma)) ++at;
    }
    if (!is(piece::close)) return fail<std::string>("its bracket is never closed");
    ++at;
    return name + "(" + names + ")";
  }

  const std::vector<token>& tokens;
  const catalog& tables;
  std::size_t at = 0;
  // The piece reading stops at: the end of the line, or of the subscript
  // being read.
  std::size_t limit = tokens.size() - 1;
  std::size_t depth = 0;
  // The columns named with their tables in the subscript being read.
  std::vector<qualifiedName> qualified;
  // The arrows of the ρ subscript just read, until its operand is read.
  std::vector<columnRename> arrows;
  std::optional<stopped> fault;
};

// No textbook holds a query this long; a longer line is not read, so
// that a message about a line of megabytes costs no more than the others.
constexpr std::size_t longestRead = 1U << 16U;

}  // namespace

bool isTextbook(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\'') quoted = !quoted;
    // Every sign begins with a byte beyond ASCII, every command with a
    // backslash.
    if (quoted || (static_cast<unsigned char>(line[i]) < 0x80U && line[i] != '\\')) continue;
    if (textbook::beginsWithOperator(line.substr(i))) return true;
  }
  return false;
}

textbookReading readTextbook(std::string_view line, const catalog& tables) {
  if (line.size() > longestRead) return {std::nullopt, std::string(line), "it is too long to read"};
  std::optional<stopped> fault;
  const std::optional<std::vector<token>> tokens = textbook::piecesOf(line, fault);
  textbookReading r;
  if (tokens) {
    reader read(*tokens, tables);
    r.query = read.query();
    fault = read.failure();
  }
  if (r.query) return r;
  if (fault) {
    const stopped& at = *fault;
    r.unread = std::string(line.substr(at.start, at.stop - at.start));
    r.why = at.why;
  }
  return r;
}

bool addTextbookHints(inputProblem& e, std::string_view line, const catalog& tables) {
  if (!isTextbook(line)) return false;
  e.notes.emplace_back(
      "the query is written in textbook notation; relalg reads its own form, each operator a "
      "word with its operands in brackets");
  const textbookReading r = readTextbook(line, tables);
  if (r.query) {
    // The whole query is the point of the hint, so it is cut only where
    // the line was far longer than any a textbook holds.
    e.hints.push_back("relalg writes it as " + shown(*r.query, 50 * longestShown));
    return true;
  }
  e.notes.push_back(R"(its part ")" + shown(r.unread) + R"(" cannot be read: )" + r.why);
  e.hints.emplace_back(
      "relalg writes σ[c](R) as select(R,c), π[a,b](R) as project(R,a,b), ρ[S(a,b)](R) as "
      "rename(R,S(a,b)), R × S as product(R,S), R ∪ S as union(R,S) and R − S as minus(R,S)");
  return true;
}
