#include "check/generate.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>

namespace {

// At most this many of the given tables' values of each column are tried.
constexpr std::size_t givenPerColumn = 2;
// A generated table holds rows of at most this many candidates.
constexpr std::size_t mostCandidates = 4096;

// The text just before `text` in byte order that a reader can still read:
// its last byte (the last one inside the quotes of a quoted text) one
// lower; and the one just after, that byte one higher.
std::optional<std::string> besideText(const std::string& text, int step) {
  const bool quoted = text.size() >= 3 && text.front() == '\'' && text.back() == '\'';
  const std::size_t at = quoted ? text.size() - 2 : text.size() - 1;
  if (text.empty() || (quoted && at == 0)) return std::nullopt;
  const auto byte = static_cast<unsigned char>(text[at]);
  if ((step < 0 && byte == 0) || (step > 0 && byte == 0xFF)) return std::nullopt;
  std::string beside = text;
  beside[at] = static_cast<char>(byte + step);
  return beside;
}

void addOnce(std::vector<std::string>& values, const std::string& v) {
  if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
}

std::string freshInt(const std::vector<std::string>& ints) {
  std::int64_t largest = 0;
  for (const std::string& v : ints) largest = std::max<std::int64_t>(largest, *intOf(v));
  if (largest < std::numeric_limits<std::int32_t>::max() - 10) return std::to_string(largest + 10);
  std::int64_t smallest = 0;
  for (const std::string& v : ints) smallest = std::min<std::int64_t>(smallest, *intOf(v));
  return std::to_string(smallest - 10);
}

std::string freshText(const std::vector<std::string>& texts) {
  const bool quoted = std::any_of(texts.begin(), texts.end(),
                                  [](const std::string& v) { return v.starts_with('\''); });
  for (int n = 0;; ++n) {
    const std::string core = n == 0 ? "new" : "new" + std::to_string(n);
    std::string v = quoted ? "'" + core + "'" : core;
    if (std::find(texts.begin(), texts.end(), v) == texts.end()) return v;
  }
}

}  // namespace

const std::vector<std::string>* valueSet::of(const std::string& type) const {
  if (type == "int") return &ints;
  if (type == "char") return &texts;
  return nullptr;
}

valueSet valuesFor(const database& given, const choice& read, const query& yours,
                   const query& reference) {
  valueSet values;
  for (const query* q : {&yours, &reference})
    for (const std::string& operand : q->comparedTexts()) {
      if (operand.starts_with('\'')) {
        if (const auto before = besideText(operand, -1)) addOnce(values.texts, *before);
        addOnce(values.texts, operand);
        if (const auto after = besideText(operand, 1)) addOnce(values.texts, *after);
      } else if (const std::optional<std::int32_t> c = intOf(operand)) {
        for (const std::int64_t v : {std::int64_t{*c} - 1, std::int64_t{*c}, std::int64_t{*c} + 1})
          if (v >= std::numeric_limits<std::int32_t>::min() &&
              v <= std::numeric_limits<std::int32_t>::max())
            addOnce(values.ints, std::to_string(v));
      }
    }
  for (std::size_t t = 0; t < given.tableCount(); ++t) {
    const std::vector<std::string> types = given.types(t);
    for (std::size_t c = 0; c < types.size(); ++c) {
      std::vector<std::string>* into = types[c] == "int"    ? &values.ints
                                       : types[c] == "char" ? &values.texts
                                                            : nullptr;
      if (into == nullptr) continue;
      std::set<std::string> taken;
      for (const std::size_t r : read[t]) {
        if (taken.size() == givenPerColumn) break;
        std::string v = given.values(t, r)[c];
        if (taken.insert(v).second) addOnce(*into, v);
      }
    }
  }
  std::sort(values.ints.begin(), values.ints.end(),
            [](const std::string& a, const std::string& b) { return *intOf(a) < *intOf(b); });
  std::sort(values.texts.begin(), values.texts.end());
  values.ints.push_back(freshInt(values.ints));
  values.texts.push_back(freshText(values.texts));
  return values;
}

std::vector<std::vector<std::vector<std::string>>> candidateRows(const database& given,
                                                                 const std::vector<bool>& named,
                                                                 const valueSet& values) {
  std::vector<std::vector<std::vector<std::string>>> rows(given.tableCount());
  for (std::size_t t = 0; t < given.tableCount(); ++t) {
    if (!named[t]) continue;
    std::vector<const std::vector<std::string>*> columns;
    bool typed = true;
    for (const std::string& type : given.types(t)) {
      const std::vector<std::string>* choices = values.of(type);
      typed = typed && choices != nullptr;
      columns.push_back(choices);
    }
    if (!typed) continue;
    // Every combination of values, the last column changing fastest.
    std::vector<std::size_t> at(columns.size(), 0);
    while (rows[t].size() < mostCandidates) {
      std::vector<std::string>& r = rows[t].emplace_back();
      for (std::size_t c = 0; c < columns.size(); ++c) r.push_back((*columns[c])[at[c]]);
      std::size_t c = columns.size();
      while (c > 0 && ++at[c - 1] == columns[c - 1]->size()) at[--c] = 0;
      if (c == 0) break;
    }
  }
  return rows;
}

generatedSearch searchGenerated(const database& pool, std::size_t perTable, const differs& test,
                                deadline until) {
  generatedSearch s;
  const std::size_t tables = pool.tableCount();
  // most[t]: the most rows table t may hold; after[t]: the most that the
  // tables from t on may hold together.
  std::vector<std::size_t> most(tables);
  std::vector<std::size_t> after(tables + 1, 0);
  for (std::size_t t = tables; t-- > 0;) {
    most[t] = std::min(perTable, pool.rowCount(t));
    after[t] = after[t + 1] + most[t];
  }
  const std::size_t largest = after[0];
  choice rows(tables);
  // Fills the tables from `t` on with `left` rows in all, each table with
  // every set of its size in turn; false once the search must stop.
  std::function<bool(std::size_t, std::size_t)> fill = [&](std::size_t t,
                                                           std::size_t left) -> bool {
    if (t == tables) {
      if (left != 0) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      ++s.tried;
      if (!test(rows)) return true;
      s.found = rows;
      return false;
    }
    for (std::size_t k = 0; k <= std::min(most[t], left); ++k) {
      if (left - k > after[t + 1]) continue;
      const bool going = forEachCombination(pool.rowCount(t), k, [&](const auto& picked) {
        rows[t] = picked;
        return fill(t + 1, left - k);
      });
      rows[t].clear();
      if (!going) return false;
    }
    return true;
  };
  for (std::size_t total = 0; total <= largest; ++total)
    if (!fill(0, total)) return s;
  s.complete = true;
  return s;
}
