#include "driver/load.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "diagnostics/shown.h"
#include "diagnostics/suggest.h"
#include "driver/input.h"
#include "driver/scratch_row.h"
#include "driver/warnings.h"
#include "parser/parser.h"
#include "relalg/failure.h"
#include "relalg/tree.h"
#include "table/filler.h"
#include "tree/items.h"

namespace {

std::string counted(std::size_t n, const char* noun) {
  return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

// A diagnostic about the item at `column` (0: the whole line) of `length`
// bytes in line `number`, whose text is `line`.
failure at(std::string_view line, std::size_t number, std::size_t column, std::size_t length,
           std::string message) {
  return failure{number, column, std::move(message), excerpt::of(line, number, column, length)};
}

void hint(failure& f, std::string text) {
  f.remarks.push_back({remark::kind::hint, std::move(text), {}});
}
void note(failure& f, std::string text, excerpt where = {}) {
  f.remarks.push_back({remark::kind::note, std::move(text), std::move(where)});
}

// Notes first: what the user may not know, then what to write instead.
void addRemarks(failure& f, const parser::EInput& e) {
  for (const std::string& n : e.notes) note(f, n);
  for (const std::string& h : e.hints) hint(f, h);
}

std::string_view trimmedRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool onlyBlanks(std::string_view line) {
  return !line.empty() && line.find_first_not_of(" \t") == std::string_view::npos;
}

// Whether `line` reads like a header, NAME(COLUMN TYPE, ...), every column
// with a type word a value can have.
bool headerShaped(std::string_view line) {
  if (line.find('(') == std::string_view::npos) return false;
  const tree parsed(line, '(', ')', ',');
  const node* top = parsed.root().child(0);
  if (top == nullptr || top->text.empty() || !top->hasChildren(1)) return false;
  const node::childRange columns = top->children();
  return std::all_of(columns.begin(), node::childRange::end(), [](const node& c) {
    const std::size_t blank = c.text.find(' ');
    return blank != std::string_view::npos && knownTypeWord(c.text.substr(blank + 1)) != nullptr;
  });
}

// The header line of the block being loaded, for notes that point back at
// the column a row's mistake comes from.
struct header {
  std::size_t number;
  // A copy: the lines that follow may be read over the header's bytes.
  std::string text;
  // Per column, where its type word starts in the line (the column's end
  // when it has none) and how long the word is.
  std::vector<std::size_t> typeColumn;
  std::vector<std::size_t> typeLength;
  // The last line that holds the rest of the query, whose rows get no
  // warnings; 0 for none.
  std::size_t continuedTo;
};

header describe(std::size_t number, std::string_view text, const node& tableNode,
                std::size_t continuedTo) {
  header h{number, std::string(text), {}, {}, continuedTo};
  for (const node& c : tableNode.children()) {
    const std::size_t blank = c.text.find(' ');
    h.typeColumn.push_back(c.column +
                           (blank == std::string_view::npos ? c.text.size() : blank + 1));
    h.typeLength.push_back(blank == std::string_view::npos ? 0 : c.text.size() - blank - 1);
  }
  return h;
}

// What a row line that failed may have meant: a text in double quotes, an
// item the parser skipped, a header that needed an empty line before it.
void addRowRemarks(failure& f, std::string_view line, std::size_t number, std::size_t separators,
                   std::size_t items) {
  if (line.find('"') != std::string_view::npos)
    hint(f,
         "texts are written in single quotes, as in 'smith, j': a comma between double quotes "
         "still separates two values");
  if (separators + 1 > items) {
    const std::size_t comma = shapeOf(line, '(', ')', ',').emptyItem;
    note(f, "an empty item between commas is skipped, not read as a value",
         excerpt::of(line, number, comma, 1));
  }
  if (onlyBlanks(line)) hint(f, "the line holds only blanks: an empty line ends a block");
  if (headerShaped(line))
    hint(f, "blocks are separated by an empty line: put one before this line to start a new table");
}

// Warnings about a row line that loaded: values with blanks at their end,
// empty items skipped, a header read as a row, a line of blanks.
void warnAboutRow(const table& t, std::string_view line, std::size_t number,
                  const std::vector<item>& items, std::size_t separators, warnings& warns) {
  if (onlyBlanks(line)) {
    failure w = at(line, number, 1, line.size(),
                   "this line holds only blanks, so it does not end the block: it is read as a row "
                   "of table " +
                       shown(t.name()));
    hint(w, "make the line empty to end the block");
    warns.add("blank line", w);
    return;
  }
  const schema& columns = t.columns();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::string_view text = items[i].text;
    if (text.empty() || text.back() != ' ' || columns[i].type != char10::typeWord) continue;
    failure w = at(line, number, items[i].column, text.size(),
                   "the value " + visible(shown(text)) + " ends with a blank, which is part of it");
    hint(w, "remove the blank, or put it inside the quotes if it is meant");
    warns.add("trailing blank", w);
  }
  // A table without columns can only be given its empty row by a line of
  // separators, so there they are meant.
  if (separators + 1 > items.size() && !columns.empty()) {
    const std::size_t comma = shapeOf(line, '(', ')', ',').emptyItem;
    failure w = at(line, number, comma, 1,
                   "an empty item between commas is skipped, so the row has " +
                       counted(items.size(), "value"));
    hint(w, "write a value between the commas, or remove the extra comma");
    warns.add("empty item", w);
  }
  if (headerShaped(line)) {
    failure w = at(line, number, 1, line.size(),
                   "this line looks like a header, but it is read as a row of table " +
                       shown(t.name()) + ", since no empty line comes before it");
    hint(w, "put an empty line before it to start a new table");
    warns.add("header as row", w);
  }
}

// What is wrong with column `c` of `t`, whose type word is neither "char"
// nor "int".
std::string typeWordProblem(const table& t, const column& c) {
  if (c.type.empty())
    return "column " + shown(c.name) + " of table " + shown(t.name()) + " has no type word";
  return "unknown column type '" + shown(c.type) + "' in table " + shown(t.name()) + " (column " +
         shown(c.name) + ")";
}

// What to write instead of column i's type word, which is neither "char"
// nor "int".
void hintTypeWord(failure& f, const table& t, const header& h, std::size_t i) {
  const column& c = t.columns()[i];
  if (!c.type.empty() && c.type.front() == ' ') {
    hint(f, "write one blank between a column's name and its type word, as in id int");
  } else if (c.type.ends_with(' ') && knownTypeWord(trimmedRight(c.type)) != nullptr) {
    const std::size_t after = h.typeColumn[i] - 1 + h.typeLength[i];
    const char next = after < h.text.size() ? h.text[after] : ')';
    hint(f, std::string("remove the blank before the ") + next + ": " + shown(c.name) + " " +
                std::string(trimmedRight(c.type)) + next);
  } else if (c.type.find(' ') != std::string::npos) {
    hint(f, "columns are separated by commas, as in " + shown(t.name()) + "(id int, name char)");
  } else if (auto guess = didYouMean(c.type, {char10::typeWord, integer::typeWord})) {
    hint(f, *guess);
  } else {
    hint(f, "a column's type word is int or char");
  }
}

// A table without rows loads whatever its type words, as no value is made
// for them; a type word that is neither "char" nor "int" is most likely a
// slip all the same, which the table's first row would have shown. A line
// where no column has a type word is more likely a query out of its place
// (its own message tells) than a header.
void warnAboutTypeWords(const table& t, const header& h, warnings& warns) {
  if (!t.rows().empty()) return;
  const schema& columns = t.columns();
  if (std::none_of(columns.begin(), columns.end(), [](const column& c) { return !c.type.empty(); }))
    return;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (knownTypeWord(columns[i].type) != nullptr) continue;
    failure w = at(h.text, h.number, h.typeColumn[i], h.typeLength[i],
                   typeWordProblem(t, columns[i]) +
                       ": the table loads because it has no rows, but a row would be rejected");
    hintTypeWord(w, t, h, i);
    warns.add("unknown type", w);
  }
}

// Checks the row of one row line for `t` against t's schema as
// table::insert does, leaving it in `scratch`. `items` is room for the
// line's items and `scratch` for its row, kept from one line to the next.
void loadRow(const table& t, const header& h, std::string_view line, std::size_t number,
             std::vector<item>& items, scratchRow& scratch, warnings& warns) {
  const std::size_t separators = topLevelItems(line, items);
  if (scratch.read(items)) {
    if (number > h.continuedTo) warnAboutRow(t, line, number, items, separators, warns);
    return;
  }
  // The row does not fit: making it with parser::makeRow raises what is
  // wrong, in the order it would arise.
  const schema& columns = t.columns();
  try {
    const std::unique_ptr<row> r = parser::makeRow(columns, items);
    // makeRow raises for every other reason read() refuses a line: what it
    // made has another number of values than the table has columns.
    assert(!t.fits(*r));
    throw table::EBadScheme();
  } catch (const table::EBadScheme&) {
    std::string message = "row does not fit table " + shown(t.name()) + " (" +
                          counted(items.size(), "value") + " for " +
                          counted(columns.size(), "column");
    if (!columns.empty()) message += ": " + shownTypes(columns);
    const std::size_t surplus = columns.size();
    const bool over = items.size() > surplus;
    failure f = at(line, number, over ? items[surplus].column : 0,
                   over ? items[surplus].text.size() : 0, message + ")");
    addRowRemarks(f, line, number, separators, items.size());
    throw f;
  } catch (parser::EUnknownType* raised) {
    delete raised;
    // Values are made in column order, so the first column with a type
    // word other than "char" and "int" is the one that raised.
    std::size_t i = 0;
    while (knownTypeWord(columns[i].type) != nullptr) ++i;
    const column& c = columns[i];
    failure f = at(line, number, items[i].column, items[i].text.size(), typeWordProblem(t, c));
    note(f, c.type.empty() ? "the column is declared here" : "its type word is written here",
         excerpt::of(h.text, h.number, h.typeColumn[i], h.typeLength[i]));
    hintTypeWord(f, t, h, i);
    throw f;
  } catch (const parser::EInput& e) {
    failure f = at(line, number, e.column, e.length, e.message);
    addRemarks(f, e);
    addRowRemarks(f, line, number, separators, items.size());
    throw f;
  }
}

// Reads lines until one is not blank or the end of the file comes first.
lineReader::line skipBlankLines(lineReader& reader) {
  lineReader::line current = reader.read();
  while (current.complete && current.text.empty()) current = reader.read();
  return current;
}

// Warnings about a header line: a line of blanks, items after the table,
// a column name given twice, a table given again.
void warnAboutHeader(std::string_view line, std::size_t number, const node& tableNode,
                     const std::map<std::string, excerpt>& headers, warnings& warns) {
  const std::string name = tableNode.getText();
  if (onlyBlanks(line)) {
    failure w = at(line, number, 1, line.size(),
                   "this line holds only blanks, so it is read as the header of a table with an "
                   "empty name");
    hint(w, "make the line empty: an empty line ends a block");
    warns.add("blank line", w);
  }
  if (const node* extra = tableNode.nextSibling()) {
    failure w =
        at(line, number, extra->column, line.size() + 1 - extra->column,
           "a header line names one table: what follows " + shown(name) + "(...) is ignored");
    hint(w, "put each table in a block of its own, after an empty line");
    warns.add("header items", w);
  }
  if (!name.empty() && name.back() == ' ' && !onlyBlanks(name)) {
    failure w =
        at(line, number, tableNode.column, name.size(),
           "the table name " + visible(shown(name)) + " ends with a blank, which is part of it");
    hint(w, "remove the blank before the (: " + std::string(trimmedRight(name)) + "(");
    warns.add("trailing blank", w);
  }
  std::map<std::string_view, const node*> seen;
  for (const node& c : tableNode.children()) {
    const std::string_view column = c.text.substr(0, c.text.find(' '));
    const auto [first, added] = seen.emplace(column, &c);
    if (added) continue;
    failure w = at(line, number, c.column, column.size(),
                   "column " + shown(column) + " appears twice in table " + shown(name) +
                       "; conditions and project see the first");
    note(w, "the first is here", excerpt::of(line, number, first->second->column, column.size()));
    warns.add("repeated column", w);
  }
  if (const auto earlier = headers.find(name); earlier != headers.end()) {
    failure w = at(line, number, tableNode.column, tableNode.text.size(),
                   "table " + shown(name) + " replaces the table " + shown(name) + " of line " +
                       std::to_string(earlier->second.line));
    note(w, "the table it replaces is here", earlier->second);
    warns.add("replaced table", w);
  }
}

// Loads the table blocks that follow the query line into `tables`. A block
// is a header line and its row lines up to a blank line; a line is used
// only when a line feed follows it. The lines up to `continuedTo` hold the
// rest of the query, which the warning about its brackets says: they get
// no warnings of their own. The lines of each table loaded go to `lines`.
void loadBlocks(lineReader& reader, catalog& tables, warnings& warns, std::size_t continuedTo,
                const lineBook& lines) {
  std::map<std::string, excerpt> headers;
  lineReader::line current = skipBlankLines(reader);
  while (current.complete) {
    const std::size_t headerNumber = reader.lineNumber();
    const tree parsed(current.text, '(', ')', ',');
    const node* tableNode = parsed.root().child(0);
    if (tableNode == nullptr) {
      failure f = at(current.text, headerNumber, 0, 0, "header line names no table");
      hint(f, "a header line names a table and its columns, as in emp(id int, name char)");
      throw f;
    }
    const bool partOfQuery = headerNumber <= continuedTo;
    if (!partOfQuery) {
      warnAboutHeader(current.text, headerNumber, *tableNode, headers, warns);
      headers[tableNode->getText()] =
          excerpt::of(current.text, headerNumber, tableNode->column, tableNode->text.size());
    }
    const header h = describe(headerNumber, current.text, *tableNode, continuedTo);
    if (lines.headers != nullptr)
      (*lines.headers)[tableNode->getText()] = {headerNumber, std::string(current.text)};
    relalg::rowLines* keptRows =
        lines.rows != nullptr ? &((*lines.rows)[tableNode->getText()] = {}) : nullptr;
    std::unique_ptr<table>& slot = tables.slot(tableNode->getText());
    slot = std::make_unique<table>(tableNode->getText(), parser::makeSchema(*tableNode));
    table& t = *slot;
    // Each row passes the check of table::insert when its line is read, so
    // errors arise at the same line as with insertion row by row, and is
    // copied into the table's storage at once; the rows are put in order
    // once the block has been read.
    tableFiller filler(t);
    std::vector<item> items;
    scratchRow scratch(t.columns());
    for (current = reader.read(); current.complete && !current.text.empty();
         current = reader.read()) {
      loadRow(t, h, current.text, reader.lineNumber(), items, scratch, warns);
      filler.add(scratch.get());
      if (keptRows != nullptr) keptRows->add(reader.lineNumber(), current.text);
    }
    filler.finish();
    if (!partOfQuery) warnAboutTypeWords(t, h, warns);
    if (current.complete) current = skipBlankLines(reader);
  }
  if (!current.text.empty()) {
    failure w = at(current.text, reader.lineNumber(), 0, 0,
                   "the last line has no line feed after it, so it is not loaded");
    hint(w, "end the file with a line feed (an empty line at its end in most editors)");
    warns.add("no line feed", w);
  }
}

// The query as one line, when the lines after the query line, up to an
// empty one, close the brackets it leaves open: the query went on there,
// up to the line `last`.
struct continuation {
  std::string whole;
  std::size_t last;
};
// The query's continuation on the lines that `reader` gives next.
std::optional<continuation> continuedQuery(lineReader& reader, std::string_view query) {
  std::string whole(query);
  for (lineReader::line l = reader.read(); !l.text.empty(); l = reader.read()) {
    whole += l.text.substr(std::min(l.text.find_first_not_of(" \t"), l.text.size()));
    const lineShape shape = shapeOf(whole, '(', ')', ',');
    if (shape.openQuote != 0 || shape.surplusClose != 0) return std::nullopt;
    if (shape.unclosed == 0) {
      if (whole.size() == query.size()) return std::nullopt;
      return continuation{whole, reader.lineNumber()};
    }
  }
  return std::nullopt;
}

// Warnings about the file as a whole and about the query line's brackets.
// `complete` tells whether a line feed ended the query line; when not, the
// line is the whole file. `rest` reads the lines after the query, which it
// is left to read again. Returns the last line of the query's continuation
// on the lines after it, 0 when it has none.
std::size_t warnAboutQuery(std::string_view query, bool complete, lineReader& rest,
                           warnings& warns) {
  if (query.substr(0, 3) == "\xEF\xBB\xBF") {
    failure w = at(query, 1, 1, 3,
                   "the file starts with a byte order mark, which is read as part of the query");
    hint(w, "save the file as UTF-8 without a byte order mark");
    warns.add("byte order mark", w);
  }
  if (!complete && query.find('\r') != std::string_view::npos) {
    failure w = at(query, 1, query.find('\r') + 1, 1,
                   "the file's lines end with a carriage return alone, so the whole file is read "
                   "as one line: the query");
    hint(w, "save the file with line feeds (LF or CR LF) at the ends of its lines");
    warns.add("carriage returns", w);
  }
  const lineShape shape = shapeOf(query, '(', ')', ',');
  if (shape.surplusClose != 0) {
    failure w = at(query, 1, shape.surplusClose, 1, "this ) closes no bracket, so it is skipped");
    hint(w, "remove it, or open the bracket it was meant to close");
    warns.add("brackets", w);
  }
  if (shape.unclosed != 0 && shape.openQuote == 0) {
    failure w = at(query, 1, shape.firstUnclosed, 1,
                   shape.unclosed == 1 ? "this ( is never closed"
                                       : counted(shape.unclosed, "bracket") +
                                             " are never closed, the first of them here");
    // Read ahead, to be read again as the tables.
    rest.mark();
    std::optional<continuation> went;
    try {
      went = continuedQuery(rest, query);
    } catch (...) {
      rest.rewind();
      throw;
    }
    rest.rewind();
    const continuation none{"", 0};
    const continuation& c = went ? *went : none;
    if (went) {
      note(w, "the query is the first line alone: the lines after it are read as tables");
      hint(w, "write the whole query on line 1: " + shown(c.whole, 4 * longestShown));
    } else {
      hint(w, "close every bracket you open; the query is read as if they closed at its end");
    }
    warns.add("brackets", w);
    return c.last;
  }
  return 0;
}

}  // namespace

std::string loadLines(lineReader& reader, catalog& tables, warnings& warns, const lineBook& lines) {
  // The query line counts even without a line feed; blocks follow only
  // after one.
  const lineReader::line queryLine = reader.read();
  std::string query(queryLine.text);
  const std::size_t continuedTo = warnAboutQuery(query, queryLine.complete, reader, warns);
  if (queryLine.complete) loadBlocks(reader, tables, warns, continuedTo, lines);
  return query;
}

std::string loadInput(std::string_view contents, catalog& tables, warnings& warns,
                      const lineBook& lines) {
  lineReader reader(contents);
  return loadLines(reader, tables, warns, lines);
}

failure queryFailure(std::string_view query, const parser::EInput& e) {
  failure f = at(query, 1, e.column, e.length, e.message);
  addRemarks(f, e);
  return f;
}

void warnAboutQuery(std::string_view query, const std::vector<inputProblem>& found,
                    const std::string& kind, warnings& warns,
                    const std::function<void(const failure&)>& also) {
  for (const inputProblem& p : found) {
    const failure w = queryFailure(query, p);
    if (also) also(w);
    warns.add(kind, w);
  }
}

failure emptyQuery(std::string_view query, std::string_view contents) {
  lineReader reader(contents);
  return emptyQuery(query, reader);
}

failure emptyQuery(std::string_view query, lineReader& reader) {
  failure f{1, 0, "the query holds no expression"};
  if (!query.empty()) return f;
  static_cast<void>(reader.read());
  for (lineReader::line l = reader.read(); !l.text.empty() || l.complete; l = reader.read()) {
    if (l.text.empty()) continue;
    if (headerShaped(l.text))
      hint(f, "write the query on the first line of the file, before the tables");
    else
      hint(f, "the first line of the file is the query: remove the empty line before " +
                  shown(l.text) + " (line " + std::to_string(reader.lineNumber()) + ")");
    break;
  }
  return f;
}

failure emptyQueryOfFile(std::string_view query, const std::string& path) {
  // Read again only when the query is empty, and then only up to the first
  // line that is not.
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
      query.empty() ? std::fopen(path.c_str(), "rb") : nullptr, &std::fclose);
  if (file) {
    try {
      lineReader reader(file.get());
      return emptyQuery(query, reader);
    } catch (const lineReader::EUnreadable&) {
    }
  }
  return emptyQuery(query, std::string_view());
}
