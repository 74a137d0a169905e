#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "check/engine.h"
#include "check/search.h"
#include "table/table.h"
#include "tests/files.h"
#include "tests/whole_run.h"

// What the tests of relalg-check share: inputs written to scratch files,
// loaded as the program loads them, and a search over every subset of their
// rows that the program's own search is checked against.

// A file holding `contents` in a scratch folder of its own, removed with
// the object.
class scratchFile {
 public:
  scratchFile(const std::string& name, const std::string& contents)
      : folder("check"), at(folder.path() / name) {
    std::ofstream(at, std::ios::binary) << contents;
  }

  const std::filesystem::path& path() const { return at; }

 private:
  scratchFolder folder;
  std::filesystem::path at;
};

// relalg's status for `contents` and the rows of its result, each as the
// output file writes it, without the result's header, whose name says
// nothing of the rows: equal for two queries of the same column types
// exactly when they agree. For a run that fails, its status and message.
inline std::string relalgGives(const std::string& contents) {
  std::string gives;
  onProgramStack([&] {
    relalg::input in;
    relalg::load(contents, "input.txt", in);
    if (in.failure) {
      gives = std::to_string(in.failure->status()) + "\n" + relalg::formatted(*in.failure);
      return;
    }
    const relalg::query q(in.query);
    const relalg::evaluation e = relalg::evaluate(in, q);
    if (e.failure) {
      gives = std::to_string(e.failure->status()) + "\n" + relalg::formatted(*e.failure);
      return;
    }
    gives = "0\n";
    for (const row* r : e.result->rows()) gives += rowText(*r) + "\n";
  });
  return gives;
}

// What relalg writes on standard error for `contents` read as the file
// `name`, when the run ends well: its warnings.
inline std::string relalgWarnings(const std::string& contents, const std::string& name) {
  relalg::input in;
  relalg::load(contents, name, in);
  std::string text;
  for (const relalg::problem& w : in.warnings) text += relalg::formatted(w);
  const relalg::query q(in.query);
  for (const relalg::problem& w : relalg::evaluate(in, q).warnings) text += relalg::formatted(w);
  return text;
}

// A random database of `like`'s headers, up to three rows a table, each
// value drawn from `ints` or `texts` by its column's type.
inline std::unique_ptr<database> randomDatabase(const database& like, std::mt19937& random,
                                                const std::vector<std::string>& ints,
                                                const std::vector<std::string>& texts) {
  const auto pick = [&](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  std::vector<std::vector<std::vector<std::string>>> rows(like.tableCount());
  for (std::size_t t = 0; t < like.tableCount(); ++t) {
    const std::vector<std::string> types = like.types(t);
    for (std::size_t n = pick(4); n > 0; --n) {
      std::vector<std::string> row;
      row.reserve(types.size());
      for (const std::string& type : types)
        row.push_back(type == "int" ? ints[pick(ints.size())] : texts[pick(texts.size())]);
      rows[t].push_back(std::move(row));
    }
  }
  return database::generated(like, rows);
}

// The bracket form word(operand,...).
inline std::string call(const std::string& word, std::initializer_list<std::string> operands) {
  std::string text = word;
  text += '(';
  for (const std::string& o : operands) {
    if (text.back() != '(') text += ',';
    text += o;
  }
  text += ')';
  return text;
}

// The input of `query` over `tables`, the text of table blocks.
inline std::string inputOf(const std::string& query, const std::string& tables) {
  std::string text = query;
  text += "\n\n";
  text += tables;
  return text;
}

// An input loaded as relalg-check loads it, with its query.
struct loadedInput {
  database db;
  std::string line;
  std::unique_ptr<query> yours;

  explicit loadedInput(const std::string& contents) {
    const scratchFile file("input.txt", contents);
    std::ostringstream err;
    if (db.load(file.path().string(), line, err) == 0)
      yours = std::make_unique<query>(line, "input.txt");
    loadError = err.str();
  }

  std::string loadError;
};

inline differs differsOn(const database& db, const query& yours, const query& reference) {
  return [&](const choice& rows) { return differOn(yours, reference, db, rows); };
}

// The size of the smallest set of rows of `db` on which `test` holds,
// found by trying every subset: nothing when none does.
inline std::optional<std::size_t> smallestByBruteForce(const database& db, const differs& test) {
  const std::vector<place> all = placesOf(db.everything());
  std::optional<std::size_t> best;
  for (std::size_t mask = 0; mask < (std::size_t{1} << all.size()); ++mask) {
    std::vector<place> picked;
    for (std::size_t i = 0; i < all.size(); ++i)
      if ((mask >> i & 1) != 0) picked.push_back(all[i]);
    if ((!best || picked.size() < *best) && test(choiceOf(picked, db.tableCount())))
      best = picked.size();
  }
  return best;
}

// The counterexample relalg-check's search finds among the given rows.
inline reduced searchGiven(const database& db, const query& yours, const query& reference,
                           const std::vector<std::string>& witness) {
  const differs test = differsOn(db, yours, reference);
  const choice pool = rowsOf(db, namedTables(db, yours, reference));
  std::size_t tried = 0;
  const choice start = seedFor(db, pool, witness, test, tried);
  return reduce(start, pool, test, std::chrono::steady_clock::now() + std::chrono::seconds(10));
}
