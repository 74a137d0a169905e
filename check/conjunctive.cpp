#include "check/conjunctive.h"

#include <algorithm>
#include <utility>

#include "relalg/relation.h"
#include "relalg/schema.h"

namespace {

using relalg::boundSide;
using relalg::conditionTerm;
using relalg::planStep;

// A condition in disjunctive form: it holds when every comparison of one
// of its conjunctions does. A comparison's sides are bound as the plan
// binds them, to the select's source.
using conjunction = std::vector<conditionTerm>;
using disjunction = std::vector<conjunction>;

queryWord negated(queryWord w) {
  switch (w) {
    case queryWord::eq:
      return queryWord::neq;
    case queryWord::neq:
      return queryWord::eq;
    case queryWord::lt:
      return queryWord::gte;
    case queryWord::lte:
      return queryWord::gt;
    case queryWord::gt:
      return queryWord::lte;
    default:
      break;
  }
  return queryWord::lt;
}

// Every conjunction of one of `a` with one of `b`; nothing past `most`.
std::optional<disjunction> bothOf(const disjunction& a, const disjunction& b, std::size_t most) {
  if (a.size() * b.size() > most) return std::nullopt;
  disjunction all;
  for (const conjunction& x : a)
    for (const conjunction& y : b) {
      conjunction joined = x;
      joined.insert(joined.end(), y.begin(), y.end());
      all.push_back(std::move(joined));
    }
  return all;
}

std::optional<disjunction> eitherOf(disjunction a, const disjunction& b, std::size_t most) {
  if (a.size() + b.size() > most) return std::nullopt;
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The condition's terms, in the order its evaluation finishes them, as
// the disjunctive forms of each term and of its negation.
std::optional<disjunction> disjunctiveForm(const relalg::boundCondition& c, std::size_t most) {
  struct both {
    disjunction holds;
    disjunction fails;
  };
  std::vector<both> stack;
  for (const conditionTerm& t : c.terms) {
    if (isComparison(t.word)) {
      conditionTerm negation = t;
      negation.word = negated(t.word);
      stack.push_back({{{t}}, {{negation}}});
      continue;
    }
    if (t.word == queryWord::negation) {
      if (stack.empty()) return std::nullopt;
      std::swap(stack.back().holds, stack.back().fails);
      continue;
    }
    if (stack.size() < 2) return std::nullopt;
    both right = std::move(stack.back());
    stack.pop_back();
    both left = std::move(stack.back());
    stack.pop_back();
    const bool isAnd = t.word == queryWord::both;
    std::optional<disjunction> holds =
        isAnd ? bothOf(left.holds, right.holds, most) : eitherOf(left.holds, right.holds, most);
    std::optional<disjunction> fails =
        isAnd ? eitherOf(left.fails, right.fails, most) : bothOf(left.fails, right.fails, most);
    if (!holds || !fails) return std::nullopt;
    stack.push_back({std::move(*holds), std::move(*fails)});
  }
  if (stack.size() != 1) return std::nullopt;
  return std::move(stack.back().holds);
}

cqTerm literalOf(const boundSide& s, bool number) {
  cqTerm t;
  t.number = number;
  if (number)
    t.value = s.number;
  else
    t.text = s.item->getText();
  return t;
}

// `b`'s variables moved past `a`'s, so that the two share none.
conjunctive productOf(const conjunctive& a, conjunctive b) {
  const std::size_t shift = a.numbers.size();
  const auto moved = [&](cqTerm& t) {
    if (t.isVariable()) t.variable += shift;
  };
  for (cqAtom& atom : b.atoms)
    for (std::size_t& v : atom.variables) v += shift;
  for (cqComparison& c : b.comparisons)
    for (cqTerm& t : c.sides) moved(t);
  for (cqTerm& t : b.head) moved(t);
  conjunctive joined = a;
  joined.atoms.insert(joined.atoms.end(), b.atoms.begin(), b.atoms.end());
  joined.comparisons.insert(joined.comparisons.end(), b.comparisons.begin(), b.comparisons.end());
  joined.numbers.insert(joined.numbers.end(), b.numbers.begin(), b.numbers.end());
  joined.head.insert(joined.head.end(), b.head.begin(), b.head.end());
  return joined;
}

}  // namespace

std::optional<std::vector<conjunctive>> unionOf(const relalg::plan& p,
                                                const std::vector<const table*>& tables,
                                                std::size_t most) {
  if (p.size() == 0 || p.stopped() != nullptr) return std::nullopt;
  std::vector<std::vector<conjunctive>> of(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) {
    const planStep& s = p[i];
    if (s.error || !s.finished) return std::nullopt;
    std::vector<conjunctive>& out = of[i];
    const std::span<const std::size_t> in = s.inputs();
    if (!s.word) {
      const auto at = std::find(tables.begin(), tables.end(), s.loaded);
      if (at == tables.end()) return std::nullopt;
      conjunctive q;
      cqAtom atom;
      atom.table = static_cast<std::size_t>(at - tables.begin());
      for (const column& c : relalg::relation(*s.loaded).columns()) {
        // A column of a type word that no value has holds no rows.
        if (!holdsValues(c.type)) return std::nullopt;
        cqTerm v;
        v.variable = q.numbers.size();
        atom.variables.push_back(v.variable);
        q.numbers.push_back(isIntType(c.type));
        q.head.push_back(v);
      }
      q.atoms.push_back(std::move(atom));
      out.push_back(std::move(q));
      continue;
    }
    switch (*s.word) {
      case queryWord::select: {
        const std::optional<disjunction> form = disjunctiveForm(s.condition, most);
        if (!form) return std::nullopt;
        for (const conjunctive& source : of[in[0]]) {
          for (const conjunction& c : *form) {
            conjunctive q = source;
            for (const conditionTerm& t : c) {
              cqComparison k{t.word, {}};
              for (int side = 0; side < 2; ++side) {
                const boundSide& b = t.sides[side];
                k.sides[side] = b.column == boundSide::literal ? literalOf(b, t.numbers)
                                                               : source.head[b.column];
              }
              q.comparisons.push_back(std::move(k));
            }
            out.push_back(std::move(q));
            if (out.size() > most) return std::nullopt;
          }
        }
        break;
      }
      case queryWord::project:
        for (const conjunctive& source : of[in[0]]) {
          conjunctive q = source;
          q.head.clear();
          for (const std::size_t k : s.kept) q.head.push_back(source.head[k]);
          out.push_back(std::move(q));
        }
        break;
      case queryWord::rename:
        out = of[in[0]];
        break;
      case queryWord::product:
        if (of[in[0]].size() * of[in[1]].size() > most) return std::nullopt;
        for (const conjunctive& a : of[in[0]])
          for (const conjunctive& b : of[in[1]]) out.push_back(productOf(a, b));
        break;
      case queryWord::unite:
        if (!s.inputsAgree() || of[in[0]].size() + of[in[1]].size() > most) return std::nullopt;
        out = of[in[0]];
        out.insert(out.end(), of[in[1]].begin(), of[in[1]].end());
        break;
      default:
        return std::nullopt;
    }
  }
  return std::move(of.back());
}
