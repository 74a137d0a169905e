#include "names.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <string_view>
#include <unordered_set>

#include "relalg/utf8.h"

const std::string sqlNames::placeholder = "(no columns)";

namespace {

// PostgreSQL's NAMEDATALEN less one.
constexpr std::size_t longestName = 63;

// The name as SQLite compares names: ASCII letters in lower case.
std::string folded(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool usable(std::string_view name) {
  return !name.empty() && name.size() <= longestName && name.find('\0') == std::string_view::npos &&
         isUtf8(name);
}

bool usableForTable(std::string_view name) {
  return usable(name) && folded(name.substr(0, 7)) != "sqlite_";
}

// Names for `wanted`, in order: the wanted name where `fits` takes it and
// no earlier name has taken it, case aside; otherwise `kind`, a blank and
// the place from 1, with "#2", "#3", ... while that is taken. Made-up
// names of different places never meet, so each name taken by the input
// turns away at most one candidate, and the work stays linear.
std::vector<std::string> choose(const std::vector<std::string_view>& wanted,
                                bool (*fits)(std::string_view), const std::string& kind) {
  std::unordered_set<std::string> taken;
  std::vector<std::string> chosen(wanted.size());
  std::vector<bool> kept(wanted.size(), false);
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (fits(wanted[i]) && taken.insert(folded(wanted[i])).second) {
      chosen[i] = wanted[i];
      kept[i] = true;
    }
  }
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (kept[i]) continue;
    const std::string base = kind + " " + std::to_string(i + 1);
    std::string candidate = base;
    for (std::size_t n = 2; !taken.insert(folded(candidate)).second; ++n)
      candidate = base + "#" + std::to_string(n);
    chosen[i] = candidate;
  }
  return chosen;
}

// How many q's begin `name` when it is q's and then only digits, else 0.
std::size_t stepLikeQs(std::string_view name) {
  const std::size_t qs = std::min(name.find_first_not_of("qQ"), name.size());
  if (qs == 0 || qs == name.size()) return 0;
  return name.find_first_not_of("0123456789", qs) == std::string_view::npos ? qs : 0;
}

}  // namespace

sqlNames::sqlNames(const catalog& tables) {
  std::vector<std::string_view> tableNames;
  for (const auto& entry : tables) tableNames.emplace_back(entry.first);
  const std::vector<std::string> chosen = choose(tableNames, usableForTable, "table");
  std::size_t qs = 0;
  std::size_t i = 0;
  for (const auto& entry : tables) {
    const relalg::relation t(*entry.second);
    names& n = byTable[&t.core()];
    n.table = chosen[i++];
    qs = std::max(qs, stepLikeQs(n.table));
    if (t.columns().empty()) {
      n.columns = {placeholder};
      continue;
    }
    std::vector<std::string_view> wanted;
    for (const column& c : t.columns()) wanted.emplace_back(c.name);
    n.columns = choose(wanted, usable, "column");
  }
  prefix.assign(qs + 1, 'q');
}

const std::string& sqlNames::tableName(relalg::relation t) const {
  const auto found = byTable.find(&t.core());
  assert(found != byTable.end());
  return found->second.table;
}

const std::vector<std::string>& sqlNames::columnNames(relalg::relation t) const {
  const auto found = byTable.find(&t.core());
  assert(found != byTable.end());
  return found->second.columns;
}
