/*
 * Turns a finished checkReport into relalg-check's output, either as text for a reader or as one
 * JSON object. Both forms take their wording from writeFindings: the text form sends it straight
 * to the stream, while the JSON form captures it and splits it into a headline and details, so a
 * change of wording there reaches both. The writers share nothing but the stream and the report,
 * which they only read. The JSON is put together by hand in order: a piece that follows another
 * member writes its own leading comma, so members cannot be moved without minding the commas and
 * the closing brackets.
 */
#include "check/check_report.h"

#include <sstream>
#include <string>
#include <utility>

#include "check/report.h"
#include "explain/escape.h"
#include "relalg/failure.h"

namespace {

using source = counterexampleReport::source;

// What a counterexample of `c.rows` rows can claim of smaller sets: none
// differs, or none of up to the rows per table does.
std::string fewest(const counterexampleReport& c, std::size_t rowsPerTable,
                   const std::string& what) {
  // With 2 rows per table, a counterexample of 3 rows gets this plain claim, since any smaller set
  // has at most 2 rows and so was within the limit. One of 4 rows gets the limited claim below,
  // because 3 rows in a single table were not tried.
  if (!c.withinLimit) return "no " + what + " of fewer rows differs";
  return "no " + what + " of fewer rows, up to " + rowCount(rowsPerTable) + " per table, differs";
}

// Gives only yours's row count for both queries, so it may be called only where the given tables
// agree. Its output is exactly one line, which headlineAndDetails counts on.
void writeAgreement(std::ostream& out, const checkReport& r) {
  out << "The two queries agree on the given tables: both give " << rowCount(r.given.yours.rowCount)
      << ".\n";
}

void writeCounterexample(std::ostream& out, const counterexampleReport& c) {
  // The input comes first, so that the rows can be read before what each query makes of them.
  out << '\n' << c.input << '\n';
  writeOutcome(out, "yours", c.yours);
  out << '\n';
  writeOutcome(out, "the reference", c.reference);
  if (c.explained) {
    out << "\nyours on it:\n" << c.yoursDrawing;
    out << "\nthe reference on it:\n" << c.referenceDrawing;
  }
  // The path is set only after the file was written and closed without error, so a failed --write
  // leaves this line out. The file must be written before the report is.
  if (!c.writtenTo.empty()) out << "\nwritten to " << c.writtenTo << '\n';
}

// `one` and `many` are the singular and plural of the thing tried, chosen by the count. With 1
// tried, a complete search and a limit of 2 rows, the line reads "no difference on 1 generated
// database of up to 2 rows per table, every one there is". An incomplete search says instead that
// its time ended it.
void writeTried(std::ostream& out, const std::string& one, const std::string& many,
                const searchReport& s, std::size_t rowsPerTable) {
  out << "no difference on " << s.tried << ' ' << (s.tried == 1 ? one : many) << " of up to "
      << rowCount(rowsPerTable) << " per table"
      << (s.complete ? ", every one there is" : ", when its time ended the search") << '\n';
}

// Puts all tables on one line, as in "values tried: R(a: 1 2; b: x), S(c: 3)": commas part the
// tables, semicolons the columns and spaces the values. The values are written as they are,
// without quotes.
void writeValues(std::ostream& out, const std::vector<valuesReport>& values) {
  out << "values tried: ";
  for (std::size_t t = 0; t < values.size(); ++t) {
    out << (t == 0 ? "" : ", ") << values[t].table << '(';
    for (std::size_t c = 0; c < values[t].columns.size(); ++c) {
      out << (c == 0 ? "" : "; ") << values[t].columns[c].name << ':';
      for (const std::string& v : values[t].columns[c].values) out << ' ' << v;
    }
    out << ')';
  }
  out << '\n';
}

// Writes a JSON array of strings, each escaped by jsonString. An empty list gives [], so callers
// need no case of their own for it.
void writeStrings(std::ostream& out, const std::vector<std::string>& texts) {
  out << '[';
  for (std::size_t i = 0; i < texts.size(); ++i)
    out << (i == 0 ? "" : ", ") << jsonString(texts[i]);
  out << ']';
}

// A query's result: relalg's message, or its header, its count and the
// rows shown, as the output file writes them.
void writeOutcomeJson(std::ostream& out, const outcome& o) {
  // A failed outcome has only these two members, so a reader of the JSON must look at "failed"
  // before it asks for the header or the rows.
  if (o.failed) {
    out << R"({"failed": true, "message": )" << jsonString(o.message) << '}';
    return;
  }
  out << R"({"failed": false, "header": )" << jsonString(o.header) << R"(, "columns": [)";
  // `types` is read by the index of `names`, so the two must run in parallel, one type for each
  // column name.
  for (std::size_t i = 0; i < o.names.size(); ++i)
    out << (i == 0 ? "" : ", ") << R"({"name": )" << jsonString(o.names[i]) << R"(, "type": )"
        << jsonString(o.types[i]) << '}';
  out << R"(], "row_count": )" << o.rowCount << R"(, "rows": )";
  writeStrings(out, o.rows);
  out << '}';
}

// The count is of the whole difference, while `rows` may hold only its first few: 12 rows that one
// side alone has can come with count 12 and 5 rows listed. The count must therefore be passed in
// and not taken from the list's size.
void writeOnlyJson(std::ostream& out, std::size_t count, const std::vector<std::string>& rows) {
  out << R"({"count": )" << count << R"(, "rows": )";
  writeStrings(out, rows);
  out << '}';
}

const char* sourceName(source s) {
  switch (s) {
    case source::givenTables:
      return "given tables";
    case source::someGivenRows:
      return "some given rows";
    case source::generated:
      return "generated";
    // Leaves the switch for the return below it, which gives the function a value on every path.
    // An enumerator added without a case here would come out as "proof" too.
    case source::proof:
      break;
  }
  return "proof";
}

// Writes the object without a newline after it, as the caller goes on with a comma. Some members
// are left out when they do not apply (databases_tried, the two trees), while others stay and are
// null (alone, written_to).
void writeCounterexampleJson(std::ostream& out, const counterexampleReport& c) {
  out << "{\n    \"source\": \"" << sourceName(c.from) << "\",\n    \"rows\": " << c.rows
      << ",\n    \"smallest\": " << jsonTruth(c.smallest)
      << ",\n    \"up_to_rows_per_table\": " << jsonTruth(c.withinLimit);
  // The count is filled in only for a generated counterexample; for the other sources it would be
  // a misleading 0.
  if (c.from == source::generated) out << ",\n    \"databases_tried\": " << c.tried;
  out << ",\n    \"alone\": ";
  if (c.alone == counterexampleReport::side::either)
    out << "null";
  else
    out << (c.alone == counterexampleReport::side::yours ? "\"yours\"" : "\"reference\"");
  out << ",\n    \"tables\": [";
  for (std::size_t t = 0; t < c.tables.size(); ++t) {
    const counterexampleReport::table& table = c.tables[t];
    out << (t == 0 ? "" : ", ") << R"({"name": )" << jsonString(table.name) << R"(, "header": )"
        << jsonString(table.header) << R"(, "rows": [)";
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
      out << (r == 0 ? "" : ", ");
      writeStrings(out, table.rows[r]);
    }
    out << "]}";
  }
  out << "],\n    \"input\": " << jsonString(c.input) << ",\n    \"yours\": ";
  writeOutcomeJson(out, c.yours);
  out << ",\n    \"reference\": ";
  writeOutcomeJson(out, c.reference);
  // Depends on the flag and not on the drawings being empty, so with --explain both members are
  // there whatever the drawings hold.
  if (c.explained)
    out << ",\n    \"yours_tree\": " << jsonString(c.yoursDrawing)
        << ",\n    \"reference_tree\": " << jsonString(c.referenceDrawing);
  out << ",\n    \"written_to\": " << (c.writtenTo.empty() ? "null" : jsonString(c.writtenTo))
      << "\n  }";
}

void writeSearchJson(std::ostream& out, const searchReport& s) {
  out << R"({"count": )" << s.tried << R"(, "complete": )" << jsonTruth(s.complete) << '}';
}

// The findings before the counterexample, as the report of text gives
// them: the verdict's lines, then the details.
void writeFindings(std::ostream& out, const checkReport& r) {
  // Must come before the counterexample is read below: when the columns differ the report has
  // none.
  if (r.what == checkReport::finding::otherColumns) {
    writeColumns(out, r.given, r.names);
    return;
  }
  if (r.what == checkReport::finding::equivalent) {
    out << "The two queries are equivalent: proved for every database of the given tables' "
           "headers.\n";
    // With no orderings there was nothing to evaluate, so a sentence about "0 orderings" would
    // hide the real reason: the conditions rule out every row.
    if (r.orderings == 0)
      out << "Neither gives a row on any database: no order of values passes their conditions.\n";
    else
      out << "The proof evaluated both on " << r.orderings
          << (r.orderings == 1 ? " ordering" : " orderings")
          << " of their values, which stand for every database.\n";
    return;
  }
  if (r.what == checkReport::finding::noDifference) {
    writeAgreement(out, r);
    writeTried(out, "set of the given rows", "sets of the given rows", r.givenSets, r.rowsPerTable);
    writeTried(out, "generated database", "generated databases", r.generated, r.rowsPerTable);
    writeValues(out, r.values);
    out << "This does not prove the queries equivalent: other tables may still tell them "
           "apart.\n";
    return;
  }
  // Only `differs` gets this far, and whoever makes the report must set `example` along with it,
  // since reading an empty optional is undefined.
  const counterexampleReport& c = *r.example;
  switch (c.from) {
    case source::givenTables:
      writeDifference(out, r.given);
      out << '\n';
      // The case where the fewest differing rows show the opposite of what the given tables show.
      // With yours as the side, 3 rows, smallest, and an otherWay of 1, it says that 3 rows are
      // the smallest set on which yours has a row the reference lacks, and that 1 row differs the
      // other way.
      if (c.alone != counterexampleReport::side::either) {
        const char* shows = c.alone == counterexampleReport::side::yours
                                ? "yours has a row the reference lacks"
                                : "the reference has a row yours lacks";
        out << (c.smallest ? "Smallest counterexample on which " : "Counterexample on which ")
            << shows << ": " << rowCount(c.rows) << " of the given tables"
            << (c.smallest ? "; no set of fewer rows shows that"
                           : ", from which no single row can be taken out without losing that")
            << "; " << rowCount(c.otherWay) << (c.otherWay == 1 ? " differs" : " differ")
            << " the other way.\n";
        break;
      }
      if (c.smallest)
        out << "Smallest counterexample: " << rowCount(c.rows)
            << " of the given tables; no set of fewer rows differs.\n";
      else
        out << "Counterexample: " << rowCount(c.rows)
            << " of the given tables, from which no single row can be taken out; a smaller one "
               "was not ruled out.\n";
      break;
    case source::someGivenRows:
      writeAgreement(out, r);
      // Together with the agreement line this makes the two-line verdict; the blank line starts
      // the details. The generated and proof cases keep the same shape, and headlineAndDetails
      // would cut in the wrong place if one of them gained or lost a line.
      out << "They differ on some of the given rows.\n\n"
          << (c.smallest ? "Smallest counterexample: " : "Counterexample: ") << rowCount(c.rows)
          << " of the given tables; " << fewest(c, r.rowsPerTable, "set") << ".\n";
      break;
    case source::generated:
      writeAgreement(out, r);
      out << "They differ on a generated database, not made of the given rows, after " << c.tried
          << (c.tried == 1 ? " database" : " databases") << " tried.\n\n"
          << (c.smallest ? "Smallest generated counterexample: " : "Generated counterexample: ")
          << rowCount(c.rows) << "; " << fewest(c, r.rowsPerTable, "generated database") << ".\n";
      break;
    case source::proof:
      writeAgreement(out, r);
      out << "They differ on a database that the proof of equivalence built, which the generated "
             "ones missed.\n\n"
          << (c.smallest ? "Smallest counterexample of its rows: " : "Counterexample: ")
          << rowCount(c.rows)
          << (c.smallest ? "; no set of fewer of them differs.\n"
                         : ", from which no single row can be taken out.\n");
      break;
  }
}

// The findings split after the verdict: its first line, or its first two
// when the given tables agree and a difference was found elsewhere.
std::pair<std::string, std::string> headlineAndDetails(const checkReport& r) {
  std::ostringstream text;
  writeFindings(text, r);
  const std::string all = text.str();
  // The test of `what` comes first because `example` may be empty for every other finding.
  const bool twoLines = r.what == checkReport::finding::differs &&
                        r.example->from != counterexampleReport::source::givenTables;
  std::size_t end = all.find('\n');
  // Searching from end + 1 skips the newline already found, so the headline keeps that one inside
  // it and ends before the second.
  if (twoLines) end = all.find('\n', end + 1);
  // The newline at `end` goes to neither part. The text must contain one: without it `end` is
  // npos, end + 1 wraps to 0 and the details would repeat the whole text.
  return {all.substr(0, end), all.substr(end + 1)};
}

// The fault, as relalg writes a message, then each repair as a hint.
void writeHints(std::ostream& out, const checkReport& r) {
  // A fault belongs to a counterexample, so there is none without one. Repairs can also be sought
  // when the columns differ, and then they are in the report itself, which is why the next two
  // lines choose between the two places.
  const std::optional<fault> f = r.example ? r.example->wrongStep : std::nullopt;
  const bool sought = r.example ? r.example->repairsSought : r.repairsSought;
  const std::vector<repair>& repairs = r.example ? r.example->repairs : r.repairs;
  std::vector<remark> hints;
  hints.reserve(repairs.size() + 1);
  for (const repair& p : repairs) hints.push_back({remark::kind::hint, hintOf(p), {}});
  // Tells a search that found nothing from one that was not asked for; the latter adds no note.
  if (sought && repairs.empty())
    hints.push_back({remark::kind::note,
                     "no edit of one or two steps was found that agrees with the reference",
                     {}});
  if (!f && hints.empty()) return;
  out << '\n';
  if (f) {
    // The line number is 1 because a query is the first line of its file. The hints travel inside
    // the failure and are written with it, so the return below keeps them from being written
    // twice.
    const failure shown{1, f->column, f->why, excerpt::of(r.line, 1, f->column, f->length), hints};
    out << formatted(r.file, false, "fault: ", shown);
    return;
  }
  // Reached without a fault to point at, as when the columns differ, so each remark gets a plain
  // line of its own.
  for (const remark& h : hints)
    out << (h.what == remark::kind::hint ? "hint: " : "note: ") << h.text << '\n';
}

void writeRepairsJson(std::ostream& out, const checkReport& r) {
  out << ",\n  \"fault\": ";
  const std::optional<fault> f = r.example ? r.example->wrongStep : std::nullopt;
  if (f)
    out << R"({"column": )" << f->column << R"(, "length": )" << f->length << R"(, "operator": )"
        << (f->word.empty() ? "null" : jsonString(f->word)) << R"(, "why": )" << jsonString(f->why)
        << '}';
  else
    out << "null";
  out << ",\n  \"repairs\": ";
  const bool sought = r.example ? r.example->repairsSought : r.repairsSought;
  const std::vector<repair>& repairs = r.example ? r.example->repairs : r.repairs;
  // null means that no repairs were looked for; an empty array means that they were and none was
  // found.
  if (!sought) {
    out << "null";
    return;
  }
  out << '[';
  for (std::size_t i = 0; i < repairs.size(); ++i) {
    const repair& p = repairs[i];
    out << (i == 0 ? "" : ", ") << R"({"query": )" << jsonString(p.query) << R"(, "edits": [)";
    for (std::size_t e = 0; e < p.edits.size(); ++e)
      out << (e == 0 ? "" : ", ") << R"({"column": )" << p.edits[e].column << R"(, "length": )"
          << p.edits[e].length << R"(, "text": )" << jsonString(p.edits[e].text) << R"(, "says": )"
          << jsonString(p.edits[e].says) << '}';
    out << R"(], "verdict": "equivalent"})";
  }
  out << ']';
}

}  // namespace

// The counterexample's tables and results follow the sentences about them, and the hints come
// last. Findings without a counterexample go straight to the hints, which may write nothing.
void writeReportText(std::ostream& out, const checkReport& r) {
  writeFindings(out, r);
  if (r.example) writeCounterexample(out, *r.example);
  writeHints(out, r);
}

// Every top-level member is written on every run, with null where it does not apply, so that a
// reader can count on the names being there.
void writeReportJson(std::ostream& out, const checkReport& r) {
  // Other columns count as a difference here, as they do for the exit status; "other_columns"
  // tells the two kinds apart.
  const bool differ =
      r.what != checkReport::finding::noDifference && r.what != checkReport::finding::equivalent;
  const auto [headline, details] = headlineAndDetails(r);
  const char* verdict = differ                                       ? "different"
                        : r.what == checkReport::finding::equivalent ? "equivalent"
                                                                     : "no difference found";
  out << "{\n  \"version\": 1,\n  \"verdict\": \"" << verdict
      << "\",\n  \"headline\": " << jsonString(headline)
      << ",\n  \"details\": " << jsonString(details)
      << ",\n  \"other_columns\": " << jsonTruth(r.what == checkReport::finding::otherColumns)
      << ",\n  \"rows_per_table\": " << r.rowsPerTable << ",\n  \"yours\": ";
  writeOutcomeJson(out, r.given.yours);
  out << ",\n  \"reference\": ";
  writeOutcomeJson(out, r.given.reference);
  out << ",\n  \"only_yours\": ";
  writeOnlyJson(out, r.given.onlyYoursCount, r.given.onlyYours);
  out << ",\n  \"only_reference\": ";
  writeOnlyJson(out, r.given.onlyReferenceCount, r.given.onlyReference);
  out << ",\n  \"warnings\": {\"yours\": ";
  writeStrings(out, r.given.yours.warnings);
  out << R"(, "reference": )";
  writeStrings(out, r.given.reference.warnings);
  out << '}';
  out << ",\n  \"counterexample\": ";
  if (r.example)
    writeCounterexampleJson(out, *r.example);
  else
    out << "null";
  out << ",\n  \"tried\": ";
  // The searches' counts and values are filled in only when no difference was found. For the other
  // findings they would be defaults that look like a search of nothing.
  if (r.what != checkReport::finding::noDifference) {
    out << "null";
  } else {
    out << "{\n    \"given_row_sets\": ";
    writeSearchJson(out, r.givenSets);
    out << ",\n    \"generated_databases\": ";
    writeSearchJson(out, r.generated);
    out << ",\n    \"values\": [";
    for (std::size_t t = 0; t < r.values.size(); ++t) {
      out << (t == 0 ? "" : ", ") << R"({"table": )" << jsonString(r.values[t].table)
          << R"(, "columns": [)";
      for (std::size_t c = 0; c < r.values[t].columns.size(); ++c) {
        out << (c == 0 ? "" : ", ") << R"({"name": )" << jsonString(r.values[t].columns[c].name)
            << R"(, "values": )";
        writeStrings(out, r.values[t].columns[c].values);
        out << '}';
      }
      out << "]}";
    }
    out << "]\n  }";
  }
  writeRepairsJson(out, r);
  out << ",\n  \"proof\": ";
  if (r.what == checkReport::finding::equivalent)
    out << R"({"orderings": )" << r.orderings << '}';
  else
    out << "null";
  out << ",\n  \"reports\": ";
  // Both sides are lvalues of the same type, so this refers to the report's own runs and copies no
  // texts.
  const std::optional<runReports>& runs = r.example ? r.example->runs : r.givenRuns;
  // The runs are JSON texts already and go in as they are; passing them through jsonString would
  // turn the objects into strings. The quote opened after "on" is closed at the start of the next
  // literal.
  if (runs)
    out << R"({"on": ")" << (r.example ? "counterexample" : "given tables")
        << "\",\n    \"yours\": " << runs->yours << ",\n    \"reference\": " << runs->reference
        << '}';
  else
    out << "null";
  out << "\n}\n";
}
