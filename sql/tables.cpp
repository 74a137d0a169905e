#include "tables.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "quote.h"
#include "relalg/shown.h"
#include "relalg/utf8.h"

namespace {

// An INSERT ends after this many rows or bytes, so that no statement grows
// without bound and the engine parses each in one go.
constexpr std::size_t rowsPerInsert = 500;
constexpr std::size_t bytesPerInsert = std::size_t{1} << 20;

bool holdsNul(std::string_view text) { return text.find('\0') != std::string_view::npos; }
bool notUtf8(std::string_view text) { return !isUtf8(text); }

void appendCreate(std::string& out, relalg::relation t, const sqlNames& names, const dialect& d) {
  out += "CREATE TABLE ";
  appendIdentifier(out, names.tableName(t));
  out += " (";
  const std::vector<std::string>& columns = names.columnNames(t);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) out += ", ";
    appendIdentifier(out, columns[i]);
    if (i < t.columns().size() && isIntegerType(t.columns()[i].type)) {
      out += " INTEGER";
    } else {
      out += " TEXT";
      if (d.declaresByteOrder) out += std::string(" COLLATE ") + d.byteOrder;
    }
  }
  out += ");\n";
}

void appendRow(std::string& out, relalg::rowRef r, const schema& columns) {
  out += '(';
  appendValues(out, r, columns, appendString);
  out += ')';
}

void writeRows(std::ostream& out, relalg::relation t, const sqlNames& names) {
  std::string statement;
  std::size_t rows = 0;
  const auto finish = [&] {
    statement += ";\n";
    out << statement;
    statement.clear();
    rows = 0;
  };
  for (const relalg::rowRef r : t.rows()) {
    if (rows == 0) {
      statement += "INSERT INTO ";
      appendIdentifier(statement, names.tableName(t));
      statement += " VALUES\n";
    } else {
      statement += ",\n";
    }
    appendRow(statement, r, t.columns());
    if (++rows == rowsPerInsert || statement.size() >= bytesPerInsert) finish();
  }
  if (rows > 0) finish();
}

// DuckDB's reader takes lines of up to this many bytes unless told more.
constexpr std::size_t duckdbLineSize = std::size_t{2} << 20;

// The command of `d` that loads `file` into the table `t`, whose file it
// is, and its line feed.
std::string loadCommand(relalg::relation t, const csvFile& file, const sqlNames& names,
                        const dialect& d) {
  const std::string& name = names.tableName(t);
  std::string command;
  switch (d.loading) {
    case csvLoading::import:
      command = ".import --csv ";
      appendShellArgument(command, file.path);
      command += ' ';
      appendShellArgument(command, name);
      break;
    case csvLoading::copy:
      command = "\\copy ";
      appendIdentifier(command, name);
      command += " FROM ";
      appendString(command, file.path);
      command += " WITH (FORMAT csv)";
      break;
    case csvLoading::readCsv: {
      // Every field as written, nothing guessed: an empty text is quoted,
      // so no field is taken for a missing value.
      command = "INSERT INTO ";
      appendIdentifier(command, name);
      command += " SELECT * FROM read_csv(";
      appendLiteralPath(command, file.path);
      command +=
          ", header = false, auto_detect = false, delim = ',', quote = '\"', escape = '\"', "
          "allow_quoted_nulls = false, max_line_size = " +
          std::to_string(std::max(file.longestLine, duckdbLineSize)) + ", columns = {";
      const std::size_t count = std::max<std::size_t>(t.columns().size(), 1);
      for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) command += ", ";
        const bool integer = i < t.columns().size() && isIntegerType(t.columns()[i].type);
        command += "'c" + std::to_string(i + 1) + (integer ? "': 'INTEGER'" : "': 'VARCHAR'");
      }
      command += "});";
      break;
    }
  }
  return command + "\n";
}

}  // namespace

std::optional<failure> tableProblem(const relalg::input& loaded, const dialect& d) {
  for (const auto& entry : loaded.tables) {
    const relalg::relation t(*entry.second);
    if (t.columns().size() > d.maxColumns) {
      return relalg::atColumn(loaded, t.name(), d.maxColumns,
                              "table " + shown(t.name()) + " has " +
                                  std::to_string(t.columns().size()) + " columns, more than " +
                                  d.engine + " takes (at most " + std::to_string(d.maxColumns) +
                                  ")");
    }
    if (std::optional<failure> f = relalg::atTextValue(
            loaded, t.name(), holdsNul,
            "a value of table " + shown(t.name()) + " holds a NUL byte, " + d.nulReason))
      return f;
    if (!d.utf8Only) continue;
    if (std::optional<failure> f = relalg::atTextValue(
            loaded, t.name(), notUtf8,
            "a value of table " + shown(t.name()) + " is not valid UTF-8, " + d.utf8Reason)) {
      f->remarks.push_back({remark::kind::hint, d.utf8Hint, {}});
      return f;
    }
  }
  return std::nullopt;
}

void writeTables(std::ostream& out, const catalog& tables, const sqlNames& names, const dialect& d,
                 const std::vector<csvFile>* files) {
  out << d.preamble << "BEGIN;\n";
  std::size_t place = 0;
  for (const auto& entry : tables) {
    const relalg::relation t(*entry.second);
    std::string create;
    appendCreate(create, t, names, d);
    out << create;
    if (files != nullptr)
      out << loadCommand(t, (*files)[place++], names, d);
    else
      writeRows(out, t, names);
  }
  out << "COMMIT;\n";
}
