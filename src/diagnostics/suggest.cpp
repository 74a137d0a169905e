#include "diagnostics/suggest.h"

#include <algorithm>
#include <cstddef>

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Words longer than this are not misspellings worth a quadratic comparison.
constexpr std::size_t longestWord = 64;

// Edits from `a` to `b` (insertions, deletions, changes and swaps of two
// neighbours), letters without case, counted only up to `limit` + 1.
std::size_t distance(std::string_view a, std::string_view b, std::size_t limit) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  std::vector<std::size_t> before(m + 1);
  std::vector<std::size_t> previous(m + 1);
  std::vector<std::size_t> current(m + 1);
  for (std::size_t j = 0; j <= m; ++j) previous[j] = j;
  for (std::size_t i = 1; i <= n; ++i) {
    current[0] = i;
    for (std::size_t j = 1; j <= m; ++j) {
      const std::size_t change = lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + change});
      if (i > 1 && j > 1 && lower(a[i - 1]) == lower(b[j - 2]) &&
          lower(a[i - 2]) == lower(b[j - 1]))
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    before.swap(previous);
    previous.swap(current);
  }
  return previous[m];
}

}  // namespace

std::optional<std::string> closest(std::string_view word, const std::vector<std::string>& known) {
  if (word.empty() || word.size() > longestWord) return std::nullopt;
  // A word that differs only in case is meant, whatever else is near.
  for (const std::string& candidate : known)
    if (candidate != word && distance(word, candidate, 0) == 0) return candidate;
  // In words of one or two letters every edit is a guess.
  const std::size_t limit = word.size() <= 2 ? 0 : word.size() <= 4 ? 1 : 2;
  std::optional<std::string> found;
  for (const std::string& candidate : known) {
    if (candidate == word || candidate.empty()) continue;
    if (distance(word, candidate, limit) > limit) continue;
    if (found && *found != candidate) return std::nullopt;
    found = candidate;
  }
  return found;
}

std::optional<std::string> didYouMean(std::string_view word,
                                      const std::vector<std::string>& known) {
  const std::optional<std::string> guess = closest(word, known);
  if (!guess) return std::nullopt;
  return "did you mean " + *guess + "?";
}

std::string lowerCase(std::string_view word) {
  std::string out(word);
  for (char& c : out) c = lower(c);
  return out;
}

std::string upperCase(std::string_view word) {
  std::string out(word);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}
