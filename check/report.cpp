#include "check/report.h"

#include <vector>

std::string rowCount(std::size_t n) {
  if (n == 0) return "no row";
  return std::to_string(n) + (n == 1 ? " row" : " rows");
}

const char* jsonTruth(bool b) { return b ? "true" : "false"; }

void writeColumns(std::ostream& out, const contrast& c, bool names) {
  const bool onlyNames = names && c.yours.types == c.reference.types;
  out << (onlyNames ? "The results have different column names:\n"
                    : "The results have different columns:\n");
  out << "  yours:         " << c.yours.header << '\n';
  out << "  the reference: " << c.reference.header << '\n';
}

namespace {

void writeOnly(std::ostream& out, const std::string& who, std::size_t count,
               const std::vector<std::string>& rows) {
  out << "only " << who << " has " << rowCount(count) << (count == 0 ? "\n" : ":\n");
  for (const std::string& r : rows) out << "  " << r << '\n';
  if (count > rows.size()) out << "  ... and " << count - rows.size() << " more\n";
}

}  // namespace

void writeDifference(std::ostream& out, const contrast& c) {
  out << "The two queries differ on the given tables: yours gives " << rowCount(c.yours.rowCount)
      << ", the reference " << rowCount(c.reference.rowCount) << ".\n";
  writeOnly(out, "yours", c.onlyYoursCount, c.onlyYours);
  writeOnly(out, "the reference", c.onlyReferenceCount, c.onlyReference);
}

void writeOutcome(std::ostream& out, const std::string& who, const outcome& o) {
  if (o.failed) {
    out << who << " fails on it:\n" << o.message;
    return;
  }
  out << who << " gives on it:\n" << o.header << '\n';
  for (const std::string& r : o.rows) out << r << '\n';
}
