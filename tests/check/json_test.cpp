// relalg-check --json: the same findings as the text report, as one JSON
// object of the shape docs/check-json.md describes, for each way a check
// can end; what it claims of a counterexample holds when relalg runs it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "check/check.h"
#include "explain/explain.h"
#include "tests/check/checking.h"
#include "tests/check/json_reader.h"

namespace {

const std::string tables =
    "emp(id int, name char, dept int)\n1,'ann',10\n2,'bob',20\n3,'cho',10\n\n"
    "dept(no int, title char)\n10,'Sales'\n20,'Research'\n";

struct checked {
  int status = -1;
  std::string text;
  // What the text run wrote on standard error.
  std::string err;
  jsonValue json;
  std::string written;
};

// The check of `yours` against `reference` on `tables`, as text and as
// JSON; the JSON run writes its counterexample with --write.
checked check(const std::string& yours, const std::string& reference,
              const std::vector<std::string>& more = {}) {
  const scratchFile input("json-input.txt", inputOf(yours, tables));
  const scratchFile written("json-written.txt", "");
  checked c;
  std::vector<std::string> args = {"--budget", "5", "--expect", reference};
  args.insert(args.end(), more.begin(), more.end());
  std::ostringstream text;
  std::ostringstream err;
  std::vector<std::string> textArgs = args;
  textArgs.push_back(input.path().string());
  c.status = checkRun(textArgs, text, err);
  c.err = err.str();
  c.text = text.str();
  args.insert(args.end(), {"--json", "--write", written.path().string(), input.path().string()});
  std::ostringstream json;
  EXPECT_EQ(checkRun(args, json, err), c.status) << json.str();
  const std::optional<jsonValue> read = jsonReader::read(json.str());
  EXPECT_TRUE(read.has_value()) << json.str();
  if (read) c.json = *read;
  c.written = readOr(written.path(), "");
  return c;
}

TEST(CheckJson, EachFindingHasItsVerdictAndItsParts) {
  const struct {
    const char* name;
    std::string yours;
    std::string reference;
    const char* verdict;
    bool otherColumns;
    const char* source;  // of the counterexample; nullptr for none
    std::vector<std::string> more;
  } cases[] = {
      {"differs on the given tables",
       "select(emp,GT(id,1))",
       "select(emp,GTE(id,1))",
       "different",
       false,
       "given tables",
       {}},
      {"differs on a generated database",
       "select(emp,GT(id,5))",
       "select(emp,GTE(id,5))",
       "different",
       false,
       "generated",
       {}},
      {"other columns", "project(emp,id)", "project(emp,name)", "different", true, nullptr, {}},
      {"equivalent",
       "select(emp,GT(id,1))",
       "select(emp,NOT(LTE(id,1)))",
       "equivalent",
       false,
       nullptr,
       {}},
      // A minus keeps the proof out of reach. A search that tries every
      // database, so that both runs try as many.
      {"no difference found",
       "minus(emp,select(emp,LTE(id,1)))",
       "select(emp,NOT(LTE(id,1)))",
       "no difference found",
       false,
       nullptr,
       {"--rows", "1", "--budget", "60"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The findings alone: the hints have a test of their own.
    std::vector<std::string> more = c.more;
    more.insert(more.end(), {"--hints", "none"});
    const checked r = check(c.yours, c.reference, more);
    EXPECT_EQ(r.err, "");
    const jsonValue& j = r.json;
    ASSERT_EQ(j.what, jsonValue::kind::object);
    EXPECT_EQ(j["version"].number, 1);
    EXPECT_EQ(j["verdict"].text, c.verdict);
    EXPECT_EQ(r.status, std::string(c.verdict) == "different" ? 3 : 0);
    if (std::string(c.verdict) == "equivalent")
      EXPECT_GT(j["proof"]["orderings"].number, 0);
    else
      EXPECT_EQ(j["proof"].what, jsonValue::kind::null);
    EXPECT_EQ(j["other_columns"].truth, c.otherColumns);
    EXPECT_EQ(j["rows_per_table"].number, c.more.empty() ? 3 : 1);
    EXPECT_EQ(j["yours"]["failed"].truth, false);
    // The report of text begins with the headline and the details, then
    // the counterexample, if there is one.
    const std::string findings = j["headline"].text + "\n" + j["details"].text;
    ASSERT_TRUE(r.text.starts_with(findings)) << r.text;
    EXPECT_EQ(std::count(j["headline"].text.begin(), j["headline"].text.end(), '\n'),
              std::string(c.source == nullptr ? "" : c.source) == "generated" ? 1 : 0);
    if (c.source == nullptr)
      EXPECT_EQ(r.text, findings);
    else
      EXPECT_TRUE(r.text.substr(findings.size()).starts_with("\n" + r.written));
    EXPECT_EQ(j["reports"].what, jsonValue::kind::null);
    EXPECT_TRUE(j["warnings"]["yours"].items.empty());
    if (c.source == nullptr) {
      EXPECT_EQ(j["counterexample"].what, jsonValue::kind::null);
      EXPECT_EQ(r.written, "");
    } else {
      const jsonValue& ce = j["counterexample"];
      EXPECT_EQ(ce["source"].text, c.source);
      // The input is what --write wrote, relalg gives each query's rows
      // on it as the report says, and the rows differ.
      EXPECT_EQ(ce["input"].text, r.written);
      std::string yoursRows;
      for (const jsonValue& row : ce["yours"]["rows"].items) yoursRows += row.text + "\n";
      std::string referenceRows;
      for (const jsonValue& row : ce["reference"]["rows"].items) referenceRows += row.text + "\n";
      const std::string rest = r.written.substr(r.written.find('\n'));
      EXPECT_EQ(relalgGives(r.written), "0\n" + yoursRows);
      EXPECT_EQ(relalgGives(c.reference + rest), "0\n" + referenceRows);
      EXPECT_NE(yoursRows, referenceRows);
      EXPECT_EQ(ce["written_to"].what, jsonValue::kind::string);
      // Only the tables a query names: dept's rows cannot change either.
      for (const jsonValue& t : ce["tables"].items) EXPECT_EQ(t["name"].text, "emp");
      EXPECT_EQ(r.written.find("dept("), std::string::npos) << r.written;
      // Its tables hold as many rows as it counts.
      double rows = 0;
      for (const jsonValue& t : ce["tables"].items)
        rows += static_cast<double>(t["rows"].items.size());
      EXPECT_EQ(ce["rows"].number, rows);
    }
    if (std::string(c.verdict) == "no difference found") {
      const jsonValue& tried = j["tried"];
      EXPECT_GT(tried["generated_databases"]["count"].number, 0);
      EXPECT_TRUE(tried["generated_databases"]["complete"].truth);
      EXPECT_EQ(tried["values"].items.at(0)["table"].text, "emp");
      // The text report says the same counts.
      EXPECT_NE(r.text.find("no difference on " +
                            std::to_string(
                                static_cast<long>(tried["generated_databases"]["count"].number)) +
                            " generated databases"),
                std::string::npos)
          << r.text;
    } else {
      EXPECT_EQ(j["tried"].what, jsonValue::kind::null);
    }
  }
}

TEST(CheckJson, TheDifferenceOnTheGivenTablesIsCountedAndShown) {
  const checked r = check("emp", "select(emp,EQ(dept,10))");
  const jsonValue& j = r.json;
  EXPECT_EQ(j["yours"]["row_count"].number, 3);
  EXPECT_EQ(j["reference"]["row_count"].number, 2);
  EXPECT_EQ(j["only_yours"]["count"].number, 1);
  ASSERT_EQ(j["only_yours"]["rows"].items.size(), 1U);
  EXPECT_EQ(j["only_yours"]["rows"].items[0].text, "2,'bob',20");
  EXPECT_EQ(j["only_reference"]["count"].number, 0);
  EXPECT_EQ(j["yours"]["columns"].items.at(1)["name"].text, "name");
  EXPECT_EQ(j["yours"]["columns"].items.at(1)["type"].text, "char");
  EXPECT_EQ(j["counterexample"]["smallest"].truth, true);
}

// What relalg-explain --json reports of a run of `contents` with each
// step's first `rows` rows.
jsonValue explainJsonOf(const std::string& contents, const std::string& rows) {
  const scratchFile input("json-explained.txt", contents);
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(explainRun({"--json", "--rows", rows, input.path().string()}, out, err), 0)
      << err.str();
  const std::optional<jsonValue> read = jsonReader::read(out.str());
  EXPECT_TRUE(read.has_value()) << out.str();
  return read.value_or(jsonValue{});
}

TEST(CheckJson, ExplainAddsBothTreesAndBothRunsAsRelalgExplainReportsThem) {
  const checked r = check("select(emp,GT(id,1))", "select(emp,GTE(id,1))", {"--explain"});
  const jsonValue& ce = r.json["counterexample"];
  EXPECT_TRUE(ce["yours_tree"].text.starts_with("select(emp,GT(id,1))\n")) << ce["yours_tree"].text;
  EXPECT_TRUE(ce["reference_tree"].text.starts_with("select(emp,GTE(id,1))\n"));
  const jsonValue& runs = r.json["reports"];
  EXPECT_EQ(runs["on"].text, "counterexample");
  const std::string rest = r.written.substr(r.written.find('\n'));
  EXPECT_EQ(runs["yours"], explainJsonOf(r.written, "100"));
  EXPECT_EQ(runs["reference"], explainJsonOf("select(emp,GTE(id,1))" + rest, "100"));

  // Columns that differ: both runs on the given tables, each step with
  // the rows --tree-rows asks for.
  const checked other =
      check("project(emp,id)", "project(emp,name)", {"--explain", "--tree-rows", "1"});
  const jsonValue& given = other.json["reports"];
  EXPECT_EQ(given["on"].text, "given tables");
  EXPECT_EQ(given["yours"], explainJsonOf(inputOf("project(emp,id)", tables), "1"));
  EXPECT_EQ(given["reference"], explainJsonOf(inputOf("project(emp,name)", tables), "1"));
}

TEST(CheckJson, EachQuerysWarningsAreThereAsRelalgWritesThem) {
  const checked r = check("select(emp,EQ(id,id))", "select(emp,AND(GT(id,0),GT(id,0),GT(id,9)))");
  const jsonValue& w = r.json["warnings"];
  ASSERT_EQ(w["yours"].items.size(), 1U);
  EXPECT_TRUE(w["yours"].items[0].text.starts_with("relalg: ")) << w["yours"].items[0].text;
  EXPECT_NE(w["yours"].items[0].text.find("compares column id with itself"), std::string::npos);
  EXPECT_EQ(w["reference"].items.size(), 1U);
  EXPECT_TRUE(w["reference"].items.at(0).text.starts_with("relalg: --expect:1:"))
      << w["reference"].items.at(0).text;
  // Standard error holds them too, in the same order.
  EXPECT_EQ(r.err, w["yours"].items[0].text + w["reference"].items.at(0).text);
}

TEST(CheckJson, TheFaultAndTheRepairsAreThere) {
  const checked r = check("select(emp,GT(id,1))", "select(emp,GTE(id,1))");
  const jsonValue& f = r.json["fault"];
  EXPECT_EQ(f["column"].number, 1);
  EXPECT_EQ(f["length"].number, 20);
  EXPECT_EQ(f["operator"].text, "select");
  EXPECT_NE(f["why"].text.find("this select does not give the row 1,'ann',10"), std::string::npos)
      << f["why"].text;
  const jsonValue& repairs = r.json["repairs"];
  ASSERT_FALSE(repairs.items.empty());
  const jsonValue& first = repairs.items[0];
  EXPECT_EQ(first["query"].text, "select(emp,GTE(id,1))");
  EXPECT_EQ(first["verdict"].text, "equivalent");
  ASSERT_EQ(first["edits"].items.size(), 1U);
  EXPECT_EQ(first["edits"].items[0]["column"].number, 12);
  EXPECT_EQ(first["edits"].items[0]["text"].text, "GTE");
  // The text report says the same, as relalg writes a message.
  EXPECT_NE(r.text.find("fault: this select does not give the row 1,'ann',10"), std::string::npos)
      << r.text;
  EXPECT_NE(r.text.find("hint: change GT to GTE at 1:12: select(emp,GTE(id,1)) agrees with the "
                        "reference (proved)"),
            std::string::npos)
      << r.text;
  // --hints none and fault leave out what they say they do.
  const checked none = check("select(emp,GT(id,1))", "select(emp,GTE(id,1))", {"--hints", "none"});
  EXPECT_EQ(none.json["fault"].what, jsonValue::kind::null);
  EXPECT_EQ(none.json["repairs"].what, jsonValue::kind::null);
  const checked fault =
      check("select(emp,GT(id,1))", "select(emp,GTE(id,1))", {"--hints", "fault"});
  EXPECT_EQ(fault.json["fault"]["operator"].text, "select");
  EXPECT_EQ(fault.json["repairs"].what, jsonValue::kind::null);
}

TEST(CheckJson, TreeRowsIsACount) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(checkRun({"--json", "--tree-rows", "many", "a", "b"}, out, err), 1);
  EXPECT_TRUE(err.str().starts_with("usage: relalg-check")) << err.str();
}

}  // namespace
