#include "check/generate.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string_view>

namespace {

// At most this many of the given tables' values of each column are tried.
constexpr std::size_t givenPerColumn = 2;
// A generated table holds rows of at most this many candidates.
constexpr std::size_t mostCandidates = 4096;

// Whether a row line can hold `text` in any of its places, written as
// rowLineText() writes it: empty (written as a blank), or with no leading
// blank (loading drops those), no line end, and no bracket or comma outside
// quotes, which come in pairs.
bool readsBackAnywhere(std::string_view text) {
  if (text.empty()) return true;
  if (text.front() == ' ') return false;
  bool quoted = false;
  for (const char c : text) {
    if (c == '\n' || c == '\r') return false;
    if (c == '\'') quoted = !quoted;
    if (!quoted && (c == ',' || c == '(' || c == ')')) return false;
  }
  return !quoted;
}

// A text just before `text` in byte order (step -1) or just after it
// (step 1) that a row line can hold: its last byte (the last one inside the
// quotes of a quoted text) lowered or raised as little as that allows, so
// that a quote or a line end never takes its place.
std::optional<std::string> besideText(const std::string& text, int step) {
  const bool quoted = text.size() >= 3 && text.front() == '\'' && text.back() == '\'';
  if (text.empty()) return std::nullopt;
  const std::size_t at = quoted ? text.size() - 2 : text.size() - 1;
  std::string beside = text;
  for (int byte = static_cast<unsigned char>(text[at]) + step; byte >= 0 && byte <= 0xFF;
       byte += step) {
    beside[at] = static_cast<char>(byte);
    if (readsBackAnywhere(beside)) return beside;
  }
  return std::nullopt;
}

void addOnce(std::vector<std::string>& values, const std::string& v) {
  if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
}

// A number that none of `ints` is, ten past the largest or before the
// smallest where the 32-bit range has room, else the first one missing from
// 0 up: there are far fewer values than numbers.
std::string freshInt(const std::vector<std::string>& ints) {
  constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
  std::set<std::int64_t> taken;
  for (const std::string& v : ints) taken.insert(*intOf(v));
  const std::int64_t largest = taken.empty() ? 0 : std::max<std::int64_t>(0, *taken.rbegin());
  if (largest <= highest - 10) return std::to_string(largest + 10);
  const std::int64_t smallest = std::min<std::int64_t>(0, *taken.begin());
  if (smallest >= lowest + 10) return std::to_string(smallest - 10);
  std::int64_t v = 0;
  while (taken.contains(v)) ++v;
  return std::to_string(v);
}

// `text` with a letter added at its end, inside the quotes of a quoted
// text: after `text` in byte order, yet before every text after it that
// does not begin as it does, so that it lies between 'DB101' and 'DB102'.
std::optional<std::string> extendedText(const std::string& text) {
  const bool quoted = text.size() >= 2 && text.front() == '\'' && text.back() == '\'';
  std::string longer = quoted ? text.substr(0, text.size() - 1) + "a'" : text + "a";
  if (!readsBackAnywhere(longer)) return std::nullopt;
  return longer;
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

valueSet valuesFor(const database& given, const std::vector<bool>& named, const query& yours,
                   const query& reference, std::size_t perTable) {
  // Column names, each with the type words of the columns that bear it.
  std::map<std::string, std::set<std::string>> typesOf;
  for (std::size_t t = 0; t < given.tableCount(); ++t) {
    const std::vector<std::string> names = given.names(t);
    const std::vector<std::string> types = given.types(t);
    for (std::size_t c = 0; c < names.size(); ++c) typesOf[names[c]].insert(types[c]);
  }
  // Names that comparisons hold against each other share one group.
  std::map<std::string, std::string> group;
  for (const auto& entry : typesOf) group[entry.first] = entry.first;
  const std::function<std::string(const std::string&)> find = [&](const std::string& name) {
    std::string& parent = group[name];
    if (parent != name) parent = find(parent);
    return parent;
  };
  // Per group and type word, and for constants held against no given
  // column per type word, the values to try.
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> byGroup;
  std::map<std::string, std::vector<std::string>> everywhere;
  auto constant = [&](const std::string& text, std::vector<std::string>& into,
                      const std::string& type) {
    if (type == "char" && text.starts_with('\'')) {
      if (const auto before = besideText(text, -1)) addOnce(into, *before);
      addOnce(into, text);
      if (const auto longer = extendedText(text)) addOnce(into, *longer);
      if (const auto after = besideText(text, 1)) addOnce(into, *after);
    } else if (type == "int" && !text.starts_with('\'')) {
      if (const std::optional<std::int32_t> c = intOf(text))
        for (const std::int64_t v : {std::int64_t{*c} - 1, std::int64_t{*c}, std::int64_t{*c} + 1})
          if (v >= std::numeric_limits<std::int32_t>::min() &&
              v <= std::numeric_limits<std::int32_t>::max())
            addOnce(into, std::to_string(v));
    }
  };
  std::vector<std::pair<std::string, std::string>> held;
  for (const query* q : {&yours, &reference})
    for (const auto& comparison : q->comparisons()) {
      const auto& [left, right] = comparison;
      const bool leftColumn = typesOf.contains(left);
      const bool rightColumn = typesOf.contains(right);
      if (leftColumn && rightColumn) {
        group[find(left)] = find(right);
      } else if (leftColumn || rightColumn) {
        held.emplace_back(leftColumn ? left : right, leftColumn ? right : left);
      } else {
        for (const char* type : {"int", "char"})
          for (const std::string& text : {left, right}) constant(text, everywhere[type], type);
      }
    }
  for (const auto& [name, text] : held)
    for (const std::string& type : typesOf[name]) constant(text, byGroup[{find(name), type}], type);

  valueSet values;
  values.columns.resize(given.tableCount());
  for (std::size_t t = 0; t < given.tableCount(); ++t) {
    if (!named[t]) continue;
    const std::vector<std::string> names = given.names(t);
    const std::vector<std::string> types = given.types(t);
    for (std::size_t c = 0; c < names.size(); ++c) {
      std::set<std::string> taken;
      for (std::size_t r = 0; r < given.rowCount(t) && taken.size() < givenPerColumn; ++r)
        // A value may go to other columns, where a text such as one with
        // an odd quote, which only a last column can hold, would not load.
        if (std::string v = given.values(t, r)[c];
            taken.insert(v).second && (types[c] != "char" || readsBackAnywhere(v)))
          addOnce(byGroup[{find(names[c]), types[c]}], v);
    }
  }
  std::map<std::string, std::vector<std::string>> allOfType;
  for (std::size_t t = 0; t < given.tableCount(); ++t) {
    if (!named[t]) continue;
    const std::vector<std::string> names = given.names(t);
    const std::vector<std::string> types = given.types(t);
    values.columns[t].resize(names.size());
    for (std::size_t c = 0; c < names.size(); ++c) {
      std::vector<std::string>& column = values.columns[t][c];
      if (types[c] != "int" && types[c] != "char") continue;
      for (const std::string& v : byGroup[{find(names[c]), types[c]}]) addOnce(column, v);
      for (const std::string& v : everywhere[types[c]]) addOnce(column, v);
      for (const std::string& v : column) addOnce(allOfType[types[c]], v);
    }
  }
  // The fresh values, once every other value is known: one at least, and
  // as many as a column needs to hold `perTable` distinct values. Every
  // column of a type shares them, in the same order.
  std::vector<std::string> freshNumbers;
  std::vector<std::string> freshWords;
  for (std::size_t i = 0; i < std::max<std::size_t>(perTable, 1); ++i) {
    freshNumbers.push_back(freshInt(allOfType["int"]));
    allOfType["int"].push_back(freshNumbers.back());
    freshWords.push_back(freshText(allOfType["char"]));
    allOfType["char"].push_back(freshWords.back());
  }
  const auto addFresh = [&](std::vector<std::string>& column,
                            const std::vector<std::string>& fresh) {
    column.push_back(fresh[0]);
    for (std::size_t i = 1; i < fresh.size() && column.size() < perTable; ++i)
      column.push_back(fresh[i]);
  };
  for (std::size_t t = 0; t < given.tableCount(); ++t) {
    const std::vector<std::string> types = given.types(t);
    for (std::size_t c = 0; c < values.columns[t].size(); ++c) {
      std::vector<std::string>& column = values.columns[t][c];
      if (types[c] == "int") {
        std::sort(column.begin(), column.end(),
                  [](const std::string& a, const std::string& b) { return *intOf(a) < *intOf(b); });
        addFresh(column, freshNumbers);
      } else if (types[c] == "char") {
        std::sort(column.begin(), column.end());
        addFresh(column, freshWords);
      }
    }
  }
  return values;
}

std::vector<std::vector<std::vector<std::string>>> candidateRows(const database& given,
                                                                 const std::vector<bool>& named,
                                                                 const valueSet& values) {
  std::vector<std::vector<std::vector<std::string>>> rows(given.tableCount());
  for (std::size_t t = 0; t < given.tableCount(); ++t) {
    if (!named[t]) continue;
    const std::vector<std::vector<std::string>>& columns = values.columns[t];
    if (std::any_of(columns.begin(), columns.end(),
                    [](const std::vector<std::string>& c) { return c.empty(); }))
      continue;
    // Every combination of values, the last column changing fastest.
    std::vector<std::size_t> at(columns.size(), 0);
    while (rows[t].size() < mostCandidates) {
      std::vector<std::string>& r = rows[t].emplace_back();
      for (std::size_t c = 0; c < columns.size(); ++c) r.push_back(columns[c][at[c]]);
      std::size_t c = columns.size();
      while (c > 0 && ++at[c - 1] == columns[c - 1].size()) at[--c] = 0;
      if (c == 0) break;
    }
  }
  return rows;
}

namespace {

// Every way to share `total` rows among tables that hold at most most[t]
// each, those that spread the rows most evenly first: a difference usually
// needs rows in more than one table.
std::vector<std::vector<std::size_t>> shares(const std::vector<std::size_t>& most,
                                             std::size_t total) {
  std::vector<std::vector<std::size_t>> found;
  std::vector<std::size_t> sizes(most.size());
  const std::function<void(std::size_t, std::size_t)> share = [&](std::size_t t, std::size_t left) {
    if (t == most.size()) {
      if (left == 0) found.push_back(sizes);
      return;
    }
    for (std::size_t k = 0; k <= std::min(most[t], left); ++k) {
      sizes[t] = k;
      share(t + 1, left - k);
    }
  };
  share(0, total);
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return *std::max_element(a.begin(), a.end()) < *std::max_element(b.begin(), b.end());
  });
  return found;
}

}  // namespace

generatedSearch searchGenerated(const database& pool, const choice& candidates,
                                std::size_t perTable, const differs& test, deadline until) {
  generatedSearch s;
  const std::size_t tables = pool.tableCount();
  std::vector<std::size_t> most(tables);
  std::size_t largest = 0;
  for (std::size_t t = 0; t < tables; ++t) {
    most[t] = std::min(perTable, candidates[t].size());
    largest += most[t];
  }
  choice rows(tables);
  // Fills the tables from `t` on with sizes[t] rows each, every set of
  // that size in turn; false once the search must stop.
  std::vector<std::size_t> sizes;
  const std::function<bool(std::size_t)> fill = [&](std::size_t t) -> bool {
    if (t == tables) {
      if (std::chrono::steady_clock::now() > until) return false;
      ++s.tried;
      if (!test(rows)) return true;
      s.found = rows;
      return false;
    }
    const bool going = forEachCombination(candidates[t].size(), sizes[t], [&](const auto& picked) {
      rows[t].clear();
      for (const std::size_t i : picked) rows[t].push_back(candidates[t][i]);
      return fill(t + 1);
    });
    rows[t].clear();
    return going;
  };
  for (std::size_t total = 0; total <= largest; ++total)
    for (std::vector<std::size_t>& share : shares(most, total)) {
      sizes = std::move(share);
      if (!fill(0)) return s;
    }
  s.complete = true;
  return s;
}
