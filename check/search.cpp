#include "check/search.h"

#include <algorithm>
#include <set>
#include <unordered_set>

std::chrono::steady_clock::duration secondsOf(double seconds) {
  constexpr double longest = 1e9;
  return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(std::min(seconds, longest)));
}

std::vector<place> placesOf(const choice& rows) {
  std::vector<place> places;
  for (std::size_t t = 0; t < rows.size(); ++t)
    for (const std::size_t r : rows[t]) places.push_back({t, r});
  return places;
}

choice choiceOf(const std::vector<place>& places, std::size_t tables) {
  choice rows(tables);
  for (const place& p : places) rows[p.table].push_back(p.row);
  for (std::vector<std::size_t>& numbers : rows) std::sort(numbers.begin(), numbers.end());
  return rows;
}

std::size_t sizeOf(const choice& rows) {
  std::size_t n = 0;
  for (const std::vector<std::size_t>& numbers : rows) n += numbers.size();
  return n;
}

std::vector<bool> namedTables(const database& db, const query& yours, const query& reference) {
  std::set<std::string> words;
  for (const query* q : {&yours, &reference})
    for (std::string& w : q->words()) words.insert(std::move(w));
  std::vector<bool> named(db.tableCount());
  for (std::size_t t = 0; t < db.tableCount(); ++t) named[t] = words.contains(db.name(t));
  return named;
}

choice rowsOf(const database& db, const std::vector<bool>& named) {
  choice rows(db.tableCount());
  for (std::size_t t = 0; t < db.tableCount(); ++t)
    if (named[t])
      for (std::size_t r = 0; r < db.rowCount(t); ++r) rows[t].push_back(r);
  return rows;
}

choice seedFor(const database& db, const choice& pool, const std::vector<std::string>& witness,
               const differs& test, std::size_t& tried) {
  constexpr int rounds = 3;
  std::unordered_set<std::string> values(witness.begin(), witness.end());
  std::size_t previous = 0;
  for (int round = 0; round < rounds; ++round) {
    choice picked(pool.size());
    for (std::size_t t = 0; t < pool.size(); ++t)
      for (const std::size_t r : pool[t]) {
        const std::vector<std::string> texts = db.values(t, r);
        if (std::any_of(texts.begin(), texts.end(),
                        [&](const std::string& v) { return values.contains(v); }))
          picked[t].push_back(r);
      }
    const std::size_t size = sizeOf(picked);
    if (size == sizeOf(pool)) break;
    if (size > previous) {
      ++tried;
      if (test(picked)) return picked;
    }
    previous = size;
    for (std::size_t t = 0; t < picked.size(); ++t)
      for (const std::size_t r : picked[t])
        for (std::string& v : db.values(t, r)) values.insert(std::move(v));
  }
  return pool;
}

namespace {

// Narrows `c`, on which `test` holds, by taking out runs of rows, then
// single rows, while the test still holds.
std::vector<place> narrow(std::vector<place> c, std::size_t tables, const differs& test,
                          std::size_t& tried) {
  auto holds = [&](const std::vector<place>& rows) {
    ++tried;
    return test(choiceOf(rows, tables));
  };
  std::size_t parts = 2;
  while (c.size() >= 2) {
    parts = std::min(parts, c.size());
    auto from = [&](std::size_t i) {
      return c.begin() + static_cast<std::ptrdiff_t>(i * c.size() / parts);
    };
    bool narrowed = false;
    for (std::size_t i = 0; i < parts && !narrowed; ++i) {
      std::vector<place> kept(from(i), from(i + 1));
      if (holds(kept)) {
        c = std::move(kept);
        parts = 2;
        narrowed = true;
      }
    }
    // With two parts, each part is the other's complement, tried above.
    for (std::size_t i = 0; i < parts && !narrowed && parts > 2; ++i) {
      std::vector<place> kept(c.begin(), from(i));
      kept.insert(kept.end(), from(i + 1), c.end());
      if (holds(kept)) {
        c = std::move(kept);
        parts = std::max<std::size_t>(parts - 1, 2);
        narrowed = true;
      }
    }
    if (narrowed) continue;
    if (parts >= c.size()) break;
    parts = std::min(parts * 2, c.size());
  }
  return c;
}

// The number of sets of fewer than `k` of `n` rows, or more than `most`
// when there are more than that.
std::size_t smallerSets(std::size_t n, std::size_t k, std::size_t most) {
  std::size_t total = 0;
  std::size_t sets = 1;  // n choose j, for j from 0; at most `most`, so no
                         // product below overflows for any row count
  for (std::size_t j = 0; j < k; ++j) {
    total += sets;
    if (total > most) return most + 1;
    if (j + 1 == k) break;
    sets = sets * (n - j) / (j + 1);
    if (sets > most) return most + 1;
  }
  return total;
}

}  // namespace

bool forEachCombination(std::size_t n, std::size_t k,
                        const std::function<bool(const std::vector<std::size_t>&)>& visit) {
  if (k > n) return true;
  std::vector<std::size_t> picked(k);
  for (std::size_t i = 0; i < k; ++i) picked[i] = i;
  while (true) {
    if (!visit(picked)) return false;
    std::size_t i = k;
    while (i > 0 && picked[i - 1] == n - k + i - 1) --i;
    if (i == 0) return true;
    ++picked[i - 1];
    for (std::size_t j = i; j < k; ++j) picked[j] = picked[j - 1] + 1;
  }
}

reduced reduce(const choice& start, const choice& pool, const differs& test, deadline until) {
  reduced found;
  const std::size_t tables = pool.size();
  ++found.tried;
  if (test(choice(tables))) {
    found.rows = choice(tables);
    found.smallest = true;
    return found;
  }
  const std::vector<place> narrowed = narrow(placesOf(start), tables, test, found.tried);
  found.rows = choiceOf(narrowed, tables);

  const std::vector<place> all = placesOf(pool);
  if (smallerSets(all.size(), narrowed.size(), largestProof) > largestProof) return found;
  // The empty set was tried above.
  for (std::size_t k = 1; k < narrowed.size(); ++k) {
    bool smaller = false;
    const bool finished =
        forEachCombination(all.size(), k, [&](const std::vector<std::size_t>& picked) {
          if (std::chrono::steady_clock::now() > until) return false;
          std::vector<place> rows;
          rows.reserve(picked.size());
          for (const std::size_t i : picked) rows.push_back(all[i]);
          ++found.tried;
          if (!test(choiceOf(rows, tables))) return true;
          found.rows = choiceOf(rows, tables);
          smaller = true;
          return false;
        });
    if (smaller) {
      found.smallest = true;
      return found;
    }
    if (!finished) return found;
  }
  found.smallest = true;
  return found;
}
