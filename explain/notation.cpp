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
// \text{} in LaTeX.
std::string word(std::string_view text, notationStyle style) {
  if (style == notationStyle::unicode) return std::string(text);
  return R"(\text{)" + latexText(text) + "}";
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
  std::string subscripted(const char* sign, const std::string& sub) const {
    return sign + (style == notationStyle::unicode ? "[" + sub + "]" : "_{" + sub + "}");
  }

  writer(const relalg::plan& bound, notationStyle chosen)
      : p(bound), style(chosen), s(chosen == notationStyle::unicode ? unicodeSigns : latexSigns) {}

  written step(std::size_t at) const {
    const planStep& t = p[at];
    if (!t.word) return {head(at)};
    const std::span<const std::size_t> in = t.inputs();
    switch (*t.word) {
      case queryWord::select:
        if (std::optional<written> j = join(t)) return *j;
        [[fallthrough]];
      case queryWord::project:
      case queryWord::rename:
        return {head(at) + "(" + step(in[0]).text + ")"};
      case queryWord::product:
        return binary(step(in[0]), s.product, step(in[1]), binding::product);
      case queryWord::unite:
        return binary(step(in[0]), s.unite, step(in[1]), binding::loose);
      default:
        return binary(step(in[0]), s.minus, step(in[1]), binding::loose);
    }
  }

  // Step `at`'s own sign with its subscript, without its operands; a
  // table's name.
  std::string head(std::size_t at) const {
    const planStep& t = p[at];
    if (!t.word) return word(t.name, style);
    switch (*t.word) {
      case queryWord::select:
        return subscripted(s.select, conditions(t).back().text);
      case queryWord::project: {
        std::string columns;
        for (const std::size_t k : t.kept) {
          if (!columns.empty()) columns += ", ";
          columns += word(p[t.inputs()[0]].columns()[k].name, style);
        }
        return subscripted(s.project, columns);
      }
      case queryWord::rename: {
        std::string to = word(t.name, style) + "(";
        for (std::size_t i = 0; i < t.columns().size(); ++i)
          to += (i == 0 ? "" : ", ") + word(t.columns()[i].name, style);
        return subscripted(s.rename, to + ")");
      }
      case queryWord::product:
        return bare(s.product);
      case queryWord::unite:
        return bare(s.unite);
      default:
        return bare(s.minus);
    }
  }

  // The sign or comparison of each term of select step `at`'s condition.
  std::vector<std::string> termHeads(const planStep& t) const {
    std::vector<std::string> heads;
    for (const conditionTerm& c : t.condition.terms) {
      if (isComparison(c.word))
        heads.push_back(comparison(c));
      else if (c.word == queryWord::negation)
        heads.push_back(bare(s.negation));
      else
        heads.push_back(bare(c.word == queryWord::both ? s.both : s.either));
    }
    return heads;
  }

 private:
  // A sign without the blanks around it.
  static std::string bare(std::string_view sign) {
    const std::size_t first = sign.find_first_not_of(' ');
    return std::string(sign.substr(first, sign.find_last_not_of(' ') - first + 1));
  }

  written unary(const char* sign, const std::string& sub, const written& operand) const {
    return {subscripted(sign, sub) + "(" + operand.text + ")"};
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
  // to `rest`; each join written counts in `placed`.
  written joins(std::size_t at, const std::vector<equality>& pairs, std::string& rest,
                std::size_t& placed) const {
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
      if (p[input].word == queryWord::product) return joins(input, within, rest, placed);
      for (const equality& e : within) {
        if (!rest.empty()) rest += s.both;
        rest += e.text;
      }
      return step(input);
    };
    const written l = operand(t.inputs()[0], inLeft);
    const written r = operand(t.inputs()[1], inRight);
    if (on.empty()) return binary(l, s.product, r, binding::product);
    ++placed;
    const std::string sign = " " + subscripted(s.join, on) + " ";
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
    std::size_t placed = 0;
    const written joined = joins(source, pairs, unplaced, placed);
    if (placed == 0) return std::nullopt;
    if (!unplaced.empty()) rest = rest.empty() ? unplaced : unplaced + s.both + rest;
    if (rest.empty()) return joined;
    return unary(s.select, rest, joined);
  }

  const relalg::plan& p;
  notationStyle style;
  const signs& s;
};

}  // namespace

std::string notationOf(const relalg::plan& p, notationStyle style) {
  return notationOf(p, p.size() - 1, style);
}

std::string notationOf(const relalg::plan& p, std::size_t at, notationStyle style) {
  return writer(p, style).step(at).text;
}

std::unordered_map<const node*, std::string> signsOf(const relalg::plan& p, notationStyle style) {
  const writer w(p, style);
  std::unordered_map<const node*, std::string> signs;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const planStep& t = p[i];
    if (t.error || !t.finished) continue;
    signs.emplace(t.at, w.head(i));
    if (t.word != queryWord::select) continue;
    const std::vector<std::string> terms = w.termHeads(t);
    for (std::size_t k = 0; k < terms.size(); ++k) signs.emplace(t.condition.terms[k].at, terms[k]);
  }
  return signs;
}

std::string latexText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        out += R"(\textbackslash{})";
        break;
      case '~':
        out += R"(\textasciitilde{})";
        break;
      case '^':
        out += R"(\textasciicircum{})";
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
        if (byte < 0x20 || byte >= 0x7F) {
          constexpr std::string_view digits = "0123456789ABCDEF";
          out += R"(\textbackslash{}x)";
          out += digits[byte >> 4U];
          out += digits[byte & 0xFU];
        } else {
          out += c;
        }
    }
  }
  return out;
}
