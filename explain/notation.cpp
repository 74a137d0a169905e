#include "explain/notation.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "relalg/node.h"
#include "relalg/words.h"

namespace {

using relalg::boundSide;
using relalg::conditionTerm;
using relalg::planStep;

// The signs of one style.
struct signs {
  const char* select;
  const char* project;
  const char* rename;
  const char* product;
  const char* unite;
  const char* minus;
  const char* join;
  const char* both;
  const char* either;
  const char* negation;
  const char* comparisons[6];  // EQ, NEQ, LT, LTE, GT, GTE
};

constexpr signs unicodeSigns = {"σ",
                                "π",
                                "ρ",
                                " × ",
                                " ∪ ",
                                " − ",
                                "⋈",
                                " ∧ ",
                                " ∨ ",
                                "¬",
                                {" = ", " ≠ ", " < ", " ≤ ", " > ", " ≥ "}};
constexpr signs latexSigns = {"\\sigma",
                              "\\pi",
                              "\\rho",
                              " \\times ",
                              " \\cup ",
                              " - ",
                              "\\bowtie",
                              " \\land ",
                              " \\lor ",
                              "\\lnot ",
                              {" = ", " \\neq ", " < ", " \\leq ", " > ", " \\geq "}};

// A name or a text as the style writes it: as it is in Unicode, in
// \text{} with LaTeX's special characters escaped.
std::string word(std::string_view text, notationStyle style) {
  if (style == notationStyle::unicode) return std::string(text);
  std::string out = "\\text{";
  for (const char c : text) {
    switch (c) {
      case '\\':
        out += "\\textbackslash{}";
        break;
      case '~':
        out += "\\textasciitilde{}";
        break;
      case '^':
        out += "\\textasciicircum{}";
        break;
      case '_':
      case '%':
      case '&':
      case '#':
      case '$':
      case '{':
      case '}':
        out += '\\';
        out += c;
        break;
      default:
        out += c;
    }
  }
  return out + "}";
}

// How tightly an expression binds: a table or a unary operator's result,
// then × and ⋈, then ∪ and −.
enum class binding { loose = 1, product = 2, atom = 3 };

struct written {
  std::string text;
  binding how = binding::atom;
};

class writer {
 public:
  writer(const relalg::plan& bound, notationStyle chosen)
      : p(bound), style(chosen), s(chosen == notationStyle::unicode ? unicodeSigns : latexSigns) {}

  written step(std::size_t at) const {
    const planStep& t = p[at];
    if (!t.word) return {word(t.name, style)};
    const std::span<const std::size_t> in = t.inputs();
    switch (*t.word) {
      case queryWord::select:
        if (std::optional<written> j = join(t)) return *j;
        return unary(s.select, conditions(t).back().text, step(in[0]));
      case queryWord::project: {
        std::string columns;
        for (const std::size_t k : t.kept) {
          if (!columns.empty()) columns += ", ";
          columns += word(p[in[0]].columns()[k].name, style);
        }
        return unary(s.project, columns, step(in[0]));
      }
      case queryWord::rename: {
        std::string to = word(t.name, style) + "(";
        for (std::size_t i = 0; i < t.columns().size(); ++i)
          to += (i == 0 ? "" : ", ") + word(t.columns()[i].name, style);
        return unary(s.rename, to + ")", step(in[0]));
      }
      case queryWord::product:
        return binary(step(in[0]), s.product, step(in[1]), binding::product);
      case queryWord::unite:
        return binary(step(in[0]), s.unite, step(in[1]), binding::loose);
      default:
        return binary(step(in[0]), s.minus, step(in[1]), binding::loose);
    }
  }

 private:
  written unary(const char* sign, const std::string& sub, const written& operand) const {
    std::string text = sign;
    text += style == notationStyle::unicode ? "[" + sub + "]" : "_{" + sub + "}";
    return {text + "(" + operand.text + ")"};
  }

  static written binary(const written& l, const char* sign, const written& r, binding how) {
    const auto bracketed = [](const written& w, bool need) {
      return need ? "(" + w.text + ")" : w.text;
    };
    return {bracketed(l, l.how < how) + sign + bracketed(r, r.how <= how), how};
  }

  std::string side(const conditionTerm& t, int i) const {
    const boundSide& b = t.sides[i];
    if (b.column == boundSide::literal && t.numbers) return std::to_string(b.number);
    return word(b.item->text, style);
  }

  std::string comparison(const conditionTerm& t) const {
    return side(t, 0) + s.comparisons[static_cast<int>(t.word) - static_cast<int>(queryWord::eq)] +
           side(t, 1);
  }

  // Each term's condition as written, with how tightly it binds: a
  // comparison and ¬ most, then ∧, then ∨.
  std::vector<written> conditions(const planStep& t) const {
    std::vector<written> done(t.condition.terms.size());
    std::vector<std::size_t> stack;
    for (std::size_t i = 0; i < t.condition.terms.size(); ++i) {
      const conditionTerm& c = t.condition.terms[i];
      if (isComparison(c.word)) {
        done[i] = {comparison(c), binding::atom};
      } else if (c.word == queryWord::negation) {
        done[i] = {std::string(s.negation) + "(" + done[stack.back()].text + ")", binding::atom};
        stack.pop_back();
      } else {
        const written& r = done[stack.back()];
        stack.pop_back();
        const written& l = done[stack.back()];
        stack.pop_back();
        done[i] = binary(l, c.word == queryWord::both ? s.both : s.either, r,
                         c.word == queryWord::both ? binding::product : binding::loose);
      }
      stack.push_back(i);
    }
    return done;
  }

  // An equality of two columns of a product, by their positions there,
  // and its text.
  struct equality {
    std::size_t a;
    std::size_t b;
    std::string text;
  };

  // The product step `at` with `pairs` placed as joins: an equality of a
  // column of each side subscripts the join of the two, one within a side
  // that is a product too goes down to it. What finds no place is added
  // to `rest`.
  written joins(std::size_t at, const std::vector<equality>& pairs, std::string& rest) const {
    const planStep& t = p[at];
    const std::size_t leftWidth = p[t.inputs()[0]].columns().size();
    std::vector<equality> inLeft;
    std::vector<equality> inRight;
    std::string on;
    for (const equality& e : pairs) {
      if (e.b < leftWidth) {
        inLeft.push_back(e);
      } else if (e.a >= leftWidth) {
        inRight.push_back({e.a - leftWidth, e.b - leftWidth, e.text});
      } else {
        if (!on.empty()) on += s.both;
        on += e.text;
      }
    }
    const auto operand = [&](std::size_t input, const std::vector<equality>& within) {
      if (p[input].word == queryWord::product) return joins(input, within, rest);
      for (const equality& e : within) {
        if (!rest.empty()) rest += s.both;
        rest += e.text;
      }
      return step(input);
    };
    const written l = operand(t.inputs()[0], inLeft);
    const written r = operand(t.inputs()[1], inRight);
    if (on.empty()) return binary(l, s.product, r, binding::product);
    const std::string sign = style == notationStyle::unicode
                                 ? " " + std::string(s.join) + "[" + on + "] "
                                 : " " + std::string(s.join) + "_{" + on + "} ";
    return binary(l, sign.c_str(), r, binding::product);
  }

  // A select over a product whose conjuncts compare columns for equality,
  // as joins, the other conjuncts as a σ over them.
  std::optional<written> join(const planStep& t) const {
    const std::size_t source = t.inputs()[0];
    if (p[source].word != queryWord::product || t.condition.terms.empty()) return std::nullopt;
    const std::vector<written> all = conditions(t);
    std::vector<equality> pairs;
    std::string rest;
    for (const std::size_t c : t.condition.conjuncts()) {
      const conditionTerm& term = t.condition.terms[c];
      const std::size_t a = term.sides[0].column;
      const std::size_t b = term.sides[1].column;
      if (term.word == queryWord::eq && a != boundSide::literal && b != boundSide::literal &&
          a != b) {
        pairs.push_back({std::min(a, b), std::max(a, b), all[c].text});
        continue;
      }
      if (!rest.empty()) rest += s.both;
      rest += all[c].how == binding::loose ? "(" + all[c].text + ")" : all[c].text;
    }
    if (pairs.empty()) return std::nullopt;
    std::string unplaced;
    const written joined = joins(source, pairs, unplaced);
    if (!unplaced.empty()) rest = rest.empty() ? unplaced : unplaced + s.both + rest;
    if (joined.text.find(s.join) == std::string::npos) return std::nullopt;
    if (rest.empty()) return joined;
    return unary(s.select, rest, joined);
  }

  const relalg::plan& p;
  notationStyle style;
  const signs& s;
};

}  // namespace

std::string notationOf(const relalg::plan& p, notationStyle style) {
  return writer(p, style).step(p.size() - 1).text;
}
