#include "check/repair.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string_view>
#include <utility>

#include "check/prove.h"
#include "check/search.h"
#include "relalg/core.h"
#include "relalg/plan.h"
#include "relalg/words.h"

namespace {

// The texts of `parts` end to end.
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (const std::string_view p : parts) text += p;
  return text;
}

// The most candidates of two edits tried, after those of one.
constexpr std::size_t mostPairs = 4000;

// Where the whole text of `n` lies in `line`: its first byte's 1-based
// column and its length through the bracket that closes its operands,
// quotes protecting brackets.
std::pair<std::size_t, std::size_t> spanOf(std::string_view line, const node& n) {
  const std::size_t start = n.column - 1;
  std::size_t end = start + n.text.size();
  if (n.child(0) != nullptr && end < line.size() && line[end] == '(') {
    int depth = 0;
    bool quoted = false;
    for (; end < line.size(); ++end) {
      const char c = line[end];
      if (c == '\'') quoted = !quoted;
      if (quoted) continue;
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) {
        ++end;
        break;
      }
    }
  }
  return {start + 1, end - start};
}

std::string wholeText(std::string_view line, const node& n) {
  const auto [column, length] = spanOf(line, n);
  return std::string(line.substr(column - 1, length));
}

edit replacing(std::string_view line, const node& n, std::string text, std::string says) {
  const auto [column, length] = spanOf(line, n);
  return {column, length, std::move(text), std::move(says)};
}

// `line` with `edits`, which do not overlap, made.
std::string applied(std::string line, std::vector<edit> edits) {
  std::sort(edits.begin(), edits.end(),
            [](const edit& a, const edit& b) { return a.column > b.column; });
  for (const edit& e : edits) line.replace(e.column - 1, e.length, e.text);
  return line;
}

bool overlap(const edit& a, const edit& b) {
  return a.column < b.column + b.length && b.column < a.column + a.length;
}

// What the reference offers an edit: its comparisons, its conditions and
// its literals, each as written.
struct offered {
  std::vector<std::string> comparisons;
  std::vector<std::string> conditions;
  std::vector<std::string> numbers;
  std::vector<std::string> texts;
};

void addOnce(std::vector<std::string>& to, std::string text) {
  if (std::find(to.begin(), to.end(), text) == to.end()) to.push_back(std::move(text));
}

offered offeredBy(const relalg::query& q, const relalg::plan& p) {
  offered o;
  for (const relalg::planStep& s : p.steps()) {
    if (s.word != queryWord::select || !s.finished || s.condition.terms.empty()) continue;
    if (const node* c = s.at->child(1)) addOnce(o.conditions, wholeText(q.line(), *c));
    for (const relalg::conditionTerm& t : s.condition.terms) {
      if (!isComparison(t.word)) continue;
      addOnce(o.comparisons, wholeText(q.line(), *t.at));
      for (const relalg::boundSide& side : t.sides)
        if (side.column == relalg::boundSide::literal && side.item != nullptr)
          addOnce(t.numbers ? o.numbers : o.texts, side.item->getText());
    }
  }
  return o;
}

// Every edit of one step of `q` that the rules below make.
std::vector<edit> editsOf(const relalg::query& q, const relalg::plan& p, const offered& o) {
  const std::string_view line = q.line();
  std::vector<edit> all;
  for (const relalg::planStep& s : p.steps()) {
    if (!s.word || !s.finished) continue;
    const node& at = *s.at;
    const std::string word = at.getText();
    switch (*s.word) {
      case queryWord::select: {
        const node* condition = at.child(1);
        if (condition == nullptr) break;
        const std::string whole = wholeText(line, *condition);
        for (const std::string& c : o.comparisons)
          if (c != whole)
            all.push_back(replacing(line, *condition, joined({"AND(", whole, ",", c, ")"}),
                                    joined({"add the condition ", c})));
        for (const relalg::conditionTerm& t : s.condition.terms) {
          const node& term = *t.at;
          if (isComparison(t.word)) {
            for (const std::string& w : conditionWords())
              if (w != term.getText() && isComparison(*conditionWord(w)))
                all.push_back(
                    {term.column, term.text.size(), w, joined({"change ", term.text, " to ", w})});
            const std::string here = wholeText(line, term);
            for (const std::string& c : o.comparisons)
              if (c != here)
                all.push_back(replacing(line, term, c, joined({"change ", here, " to ", c})));
            for (const relalg::boundSide& side : t.sides) {
              if (side.column != relalg::boundSide::literal || side.item == nullptr) continue;
              for (const std::string& v : t.numbers ? o.numbers : o.texts)
                if (v != side.item->getText())
                  all.push_back({side.item->column, side.item->text.size(), v,
                                 joined({"change ", side.item->text, " to ", v})});
            }
          } else if (t.word != queryWord::negation) {
            for (std::size_t keep = 0; keep < 2; ++keep) {
              const node* kept = term.child(keep);
              const node* dropped = term.child(1 - keep);
              if (kept == nullptr || dropped == nullptr) continue;
              all.push_back(
                  replacing(line, term, wholeText(line, *kept),
                            joined({"drop ", wholeText(line, *dropped), " from the ", term.text})));
            }
          }
        }
        break;
      }
      case queryWord::project: {
        const std::span<const std::size_t> in = s.inputs();
        std::size_t i = 1;
        for (const node* c = at.child(1); c != nullptr; c = at.child(++i)) {
          if (at.child(2) == nullptr) break;
          // The column with the comma before it.
          all.push_back(
              {c->column - 1, c->text.size() + 1, "", joined({"drop the column ", c->text})});
        }
        if (in.empty()) break;
        const auto [start, size] = spanOf(line, at);
        for (const column& c : p[in[0]].columns()) {
          bool kept = false;
          for (const node* k = at.child(1); k != nullptr; k = k->nextSibling())
            kept |= k->text == c.name;
          if (!kept)
            all.push_back(
                {start + size - 1, 0, joined({",", c.name}), joined({"add the column ", c.name})});
        }
        break;
      }
      case queryWord::minus:
      case queryWord::unite: {
        const node* a = at.child(0);
        const node* b = at.child(1);
        if (a == nullptr || b == nullptr) break;
        const std::string other = std::string(
            entryOf(*s.word == queryWord::minus ? queryWord::unite : queryWord::minus).text);
        all.push_back({at.column, at.text.size(), other, joined({"change ", word, " to ", other})});
        if (*s.word == queryWord::minus)
          all.push_back(replacing(
              line, at, joined({word, "(", wholeText(line, *b), ",", wholeText(line, *a), ")"}),
              "swap the operands of minus"));
        break;
      }
      case queryWord::product:
        for (const std::string& c : o.conditions)
          all.push_back(replacing(
              line, at,
              joined({entryOf(queryWord::select).text, "(", wholeText(line, at), ",", c, ")"}),
              joined({"keep only the rows of the product for which ", c, " holds"})));
        break;
      default:
        break;
    }
  }
  return all;
}

// Whether `candidate` is proved to give `reference`'s rows on every
// database of `db`'s headers, within `until`. It must first agree on
// `known` and on the given tables, which rules out most candidates at the
// cost of two evaluations. A search of generated databases is not enough:
// it tries small tables only, a wrong edit of a query that counts agrees
// on all of them, and how far it gets depends on the machine's speed.
bool agrees(const query& candidate, const query& reference, const database& db,
            const knownDifference& known, deadline until, deadline::duration perProof) {
  if (candidate.core().expression() == nullptr) return false;
  if (known.db != nullptr && differOn(candidate, reference, *known.db, *known.rows)) return false;
  const contrast given = compareOn(candidate, reference, db, db.everything(), false, 0);
  if (given.yours.failed || given.reference.failed || given.differ) return false;
  // The reference itself, written with other blanks: a proof of its own,
  // with minus too.
  if (candidate.core().parsed().toString() == reference.core().parsed().toString()) return true;
  const deadline now = std::chrono::steady_clock::now();
  // Compared as durations: `until` may be the end of time.
  const deadline proofEnd = until - now <= perProof ? until : now + perProof;
  return proveEquivalence(candidate, reference, db, proofEnd).what == proof::outcome::equivalent;
}

}  // namespace

std::string saysOf(const repair& p) {
  std::string text;
  for (const edit& e : p.edits) {
    if (!text.empty()) text += ", and ";
    text += e.says;
  }
  return text;
}

std::string hintOf(const repair& p) {
  std::string text = saysOf(p);
  for (std::size_t i = 0; i < p.edits.size(); ++i) {
    text += i == 0 ? " at " : " and ";
    text += "1:" + std::to_string(p.edits[i].column);
  }
  text += ": ";
  text += p.query;
  text += " agrees with the reference (proved)";
  return text;
}

std::vector<repair> repairsOf(const query& yours, const query& reference, const database& db,
                              const knownDifference& known, std::size_t most,
                              std::chrono::steady_clock::time_point until) {
  std::vector<repair> found;
  const relalg::query& mine = yours.core();
  if (mine.expression() == nullptr || reference.core().expression() == nullptr) return found;
  const relalg::plan p = relalg::bind(mine, db.wholeCatalog());
  const relalg::plan theirs = relalg::bind(reference.core(), db.wholeCatalog());
  const std::vector<edit> singles = editsOf(mine, p, offeredBy(reference.core(), theirs));
  std::set<std::string> tried{mine.line()};
  // One candidate's proof may take a tenth of the search, and 100 ms at
  // least: a larger budget then also proves what a loaded machine would
  // not in 100 ms.
  const deadline start = std::chrono::steady_clock::now();
  const deadline::duration perProof =
      std::max<deadline::duration>(std::chrono::milliseconds(100), (until - start) / 10);
  // More are gathered than shown, so that the best of them come first.
  const std::size_t gathered = std::max<std::size_t>(most, 8);
  const auto attempt = [&](std::vector<edit> edits) {
    std::string text = applied(mine.line(), edits);
    if (!tried.insert(text).second) return;
    const query candidate(text, yours.file());
    if (!agrees(candidate, reference, db, known, until, perProof)) return;
    std::sort(edits.begin(), edits.end(),
              [](const edit& a, const edit& b) { return a.column < b.column; });
    found.push_back({std::move(text), std::move(edits)});
  };
  const auto timeLeft = [&] { return std::chrono::steady_clock::now() < until; };
  for (const edit& e : singles) {
    if (!timeLeft() || found.size() >= gathered) break;
    attempt({e});
  }
  std::size_t pairs = 0;
  for (std::size_t i = 0; found.empty() && i < singles.size() && timeLeft(); ++i)
    for (std::size_t j = i + 1; j < singles.size() && pairs < mostPairs; ++j) {
      if (overlap(singles[i], singles[j])) continue;
      ++pairs;
      if (!timeLeft() || found.size() >= gathered) break;
      attempt({singles[i], singles[j]});
    }
  // Those of fewer edits first, then the shorter query:
  // a condition dropped before one replaced by a copy of its neighbour,
  // a constant changed before a condition added.
  std::stable_sort(found.begin(), found.end(), [&](const repair& a, const repair& b) {
    if (a.edits.size() != b.edits.size()) return a.edits.size() < b.edits.size();
    return a.query.size() < b.query.size();
  });
  if (found.size() > most) found.resize(most);
  return found;
}
