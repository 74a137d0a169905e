#include "diagnostics/textbook_pieces.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "diagnostics/suggest.h"

namespace textbook {

namespace {

struct sign {
  std::string_view text;
  piece kind;
  queryWord word = queryWord::eq;
};

// The signs of the operators and conditions, in Unicode and ASCII, longest
// first where one begins another.
constexpr std::array<sign, 30> signs = {{
    {"σ", piece::select},
    {"π", piece::project},
    {"Π", piece::project},
    {"ρ", piece::rename},
    {"×", piece::product},
    {"∪", piece::unite},
    {"−", piece::minus},
    {"∖", piece::minus},
    {"→", piece::mapsTo},
    {"←", piece::mapsFrom},
    {"->", piece::mapsTo},
    {"-", piece::minus},
    {"⋈", piece::join},
    {"⨝", piece::join},
    {"∩", piece::intersect},
    {"÷", piece::divide},
    {"∧", piece::both},
    {"∨", piece::either},
    {"¬", piece::negation},
    {"≠", piece::comparison, queryWord::neq},
    {"!=", piece::comparison, queryWord::neq},
    {"<>", piece::comparison, queryWord::neq},
    {"≤", piece::comparison, queryWord::lte},
    {"<=", piece::comparison, queryWord::lte},
    {"≥", piece::comparison, queryWord::gte},
    {">=", piece::comparison, queryWord::gte},
    {"==", piece::comparison, queryWord::eq},
    {"=", piece::comparison, queryWord::eq},
    {"<", piece::comparison, queryWord::lt},
    {">", piece::comparison, queryWord::gt},
}};

struct command {
  std::string_view name;
  piece kind;
  queryWord word = queryWord::eq;
};

// LaTeX's commands for the same signs.
constexpr std::array<command, 28> commands = {{
    {"sigma", piece::select},
    {"pi", piece::project},
    {"Pi", piece::project},
    {"rho", piece::rename},
    {"times", piece::product},
    {"cup", piece::unite},
    {"setminus", piece::minus},
    {"bowtie", piece::join},
    {"Join", piece::join},
    {"cap", piece::intersect},
    {"div", piece::divide},
    {"land", piece::both},
    {"wedge", piece::both},
    {"lor", piece::either},
    {"vee", piece::either},
    {"lnot", piece::negation},
    {"neg", piece::negation},
    {"neq", piece::comparison, queryWord::neq},
    {"ne", piece::comparison, queryWord::neq},
    {"leq", piece::comparison, queryWord::lte},
    {"le", piece::comparison, queryWord::lte},
    {"geq", piece::comparison, queryWord::gte},
    {"ge", piece::comparison, queryWord::gte},
    {"to", piece::mapsTo},
    {"rightarrow", piece::mapsTo},
    {"mapsto", piece::mapsTo},
    {"leftarrow", piece::mapsFrom},
    {"gets", piece::mapsFrom},
}};

// Commands whose braced argument is a name or a text: \text{year}.
constexpr std::array<std::string_view, 14> wrappers = {
    "text",   "textrm", "textit", "texttt", "textsf",       "textbf", "mathrm",
    "mathit", "mathtt", "mathsf", "mathbf", "operatorname", "mbox",   "textnormal"};
// Commands that only size or space what follows.
constexpr std::array<std::string_view, 12> spacing = {"left", "right", "big",    "Big",
                                                      "bigl", "bigr",  "Bigl",   "Bigr",
                                                      "quad", "qquad", "middle", "mid"};
// Commands that stand for one character of a name or a text.
constexpr std::array<std::pair<std::string_view, char>, 3> characters = {{
    {"textbackslash", '\\'},
    {"textasciitilde", '~'},
    {"textasciicircum", '^'},
}};

// Signs of operators relalg has no word or recipe for here, and why.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> foreignSigns = {{
    {"⋉", "a semi-join is a join projected on one side's columns, as docs/query-language.md shows"},
    {"⋊", "a semi-join is a join projected on one side's columns, as docs/query-language.md shows"},
    {"▷", "an anti-join is a table minus its semi-join, as docs/query-language.md shows"},
    {"⟕", "relalg has no outer join: its tables hold no empty values"},
    {"⟖", "relalg has no outer join: its tables hold no empty values"},
    {"⟗", "relalg has no outer join: its tables hold no empty values"},
    {"γ", "relalg has no grouping or aggregation"},
    {"τ", "relalg keeps every table sorted by its rows, and has no other order"},
    {"δ", "every table of relalg is a set: it has no duplicates to remove"},
}};

// Quotes of typesetting, which a text copied from a slide may be in.
constexpr std::array<std::string_view, 4> curlyQuotes = {"‘", "’", "“", "”"};

bool contains(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }

// The characters LaTeX writes with a backslash before them.
constexpr std::string_view escapes = "_%&#${}";

bool isLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Splits a line into its pieces.
class tokenizer {
 public:
  explicit tokenizer(std::string_view text) : line(text) {}

  // The pieces, ended by one of kind `end`; or where they cannot be told.
  std::optional<std::vector<token>> run() {
    while (at < line.size() && !fault) next();
    if (fault) return std::nullopt;
    tokens.push_back({piece::end, "", {}, line.size(), line.size()});
    return tokens;
  }
  const std::optional<stopped>& failure() const { return fault; }

 private:
  void add(piece kind, std::size_t from, std::string text = {}, queryWord w = queryWord::eq) {
    tokens.push_back({kind, std::move(text), w, from, at});
  }

  void fail(std::size_t from, std::string why) {
    if (!fault) fault = stopped{from, std::max(at, from + 1), std::move(why)};
  }

  // A sign at `at`, if one starts there.
  const sign* signAt() const {
    for (const sign& s : signs)
      if (line.substr(at).starts_with(s.text)) return &s;
    return nullptr;
  }

  const std::pair<std::string_view, std::string_view>* foreignAt() const {
    for (const auto& f : foreignSigns)
      if (line.substr(at).starts_with(f.first)) return &f;
    return nullptr;
  }

  bool curlyQuoteAt() const {
    return std::any_of(curlyQuotes.begin(), curlyQuotes.end(),
                       [&](std::string_view q) { return line.substr(at).starts_with(q); });
  }

  // Whether the byte at `at` can go on a name begun before it.
  bool nameGoesOn() const {
    const char c = line[at];
    if (c == '_') return true;
    if (c == '\\')
      return at + 1 < line.size() && (contains(escapes, line[at + 1]) || isLetter(line[at + 1]));
    return !contains(" \t()[]{},'\"$=<>!", c) && signAt() == nullptr && !curlyQuoteAt() &&
           foreignAt() == nullptr;
  }

  // The letters of a command after its backslash.
  std::string commandName() {
    const std::size_t from = at;
    while (at < line.size() && isLetter(line[at])) ++at;
    std::string name(line.substr(from, at - from));
    // \textbackslash{} and the like end with an empty group.
    if (line.substr(at).starts_with("{}")) at += 2;
    return name;
  }

  // A backslash and what follows it, inside a name: an escaped character
  // or a character's command, added to `name`. False when it is neither.
  bool escapedInto(std::string& name) {
    if (at + 1 < line.size() && contains(escapes, line[at + 1])) {
      name += line[at + 1];
      at += 2;
      return true;
    }
    const std::size_t from = at++;
    const std::string cmd = commandName();
    for (const auto& [spelling, c] : characters) {
      if (cmd != spelling) continue;
      name += c;
      return true;
    }
    at = from;
    return false;
  }

  void word() {
    const std::size_t from = at;
    std::string name;
    while (at < line.size() && nameGoesOn()) {
      if (line[at] == '\\') {
        if (!escapedInto(name)) break;
        continue;
      }
      name += line[at++];
    }
    const std::string low = lowerCase(name);
    if (low == "and")
      add(piece::both, from);
    else if (low == "or")
      add(piece::either, from);
    else if (low == "not")
      add(piece::negation, from);
    else
      add(piece::name, from, name);
  }

  // A text in quotes, written as relalg writes it: in single quotes. Two
  // single quotes side by side close and open it again, as relalg reads
  // them: 'it''s' is one text.
  void quoted(std::size_t from, std::string_view open, std::string_view close) {
    std::string text;
    do {
      at += open.size();
      text += '\'';
      while (at < line.size() && !line.substr(at).starts_with(close)) {
        // In other quotes, a single quote is doubled, as relalg's rows and
        // queries write one inside a text: "it's" is 'it''s'.
        if (line[at] == '\'' && open != "'") text += '\'';
        text += line[at++];
      }
      if (at >= line.size()) return fail(from, "its quote is never closed");
      at += close.size();
      text += '\'';
    } while (open == "'" && at < line.size() && line[at] == '\'');
    add(piece::text, from, text);
  }

  // \text{...} and the like: a name, or a text when it begins with a quote.
  void wrapped(std::size_t from) {
    if (at >= line.size() || line[at] != '{') return fail(from, "the command needs its {...}");
    ++at;
    std::string content;
    while (at < line.size() && line[at] != '}') {
      if (line[at] == '\\') {
        if (!escapedInto(content)) return fail(at, "a name holds a LaTeX command");
        continue;
      }
      content += line[at++];
    }
    if (at >= line.size()) return fail(from, "its { is never closed");
    ++at;
    // A text is closed; a name holds no delimiter of relalg's lines.
    const bool text = !content.empty() && content[0] == '\'';
    const bool closed = std::count(content.begin(), content.end(), '\'') % 2 == 0;
    const bool plain = !content.empty() && content.find_first_of(" \t(),'\"") == std::string::npos;
    if (text ? !closed || content.back() != '\'' : !plain)
      return fail(from, "it holds what is neither a name nor a text");
    add(text ? piece::text : piece::name, from, content);
  }

  void backslash() {
    const std::size_t from = at;
    if (at + 1 < line.size() && !isLetter(line[at + 1])) {
      // An escaped character begins a name; a spacing command is a blank,
      // and so are the brackets of math, \( \) \[ \].
      if (contains(",;:! ()[]", line[at + 1])) {
        at += 2;
        return;
      }
      if (contains(escapes, line[at + 1])) return word();
      at += 2;
      return fail(from, "no operator of relalg is written with this LaTeX command");
    }
    ++at;
    const std::string name = commandName();
    for (const command& c : commands) {
      if (name != c.name) continue;
      return add(c.kind, from, {}, c.word);
    }
    if (std::find(wrappers.begin(), wrappers.end(), name) != wrappers.end()) return wrapped(from);
    if (std::find(spacing.begin(), spacing.end(), name) != spacing.end()) return;
    for (const auto& [spelling, c] : characters) {
      if (name != spelling) continue;
      at = from;
      return word();
    }
    fail(from, "no operator of relalg is written with this LaTeX command");
  }

  void next() {
    const std::size_t from = at;
    const char c = line[at];
    // A ; that ends the line ends a statement elsewhere, as in SQL.
    const bool last = line.find_first_not_of(" \t", at + 1) == std::string_view::npos;
    if (c == ' ' || c == '\t' || c == '$' || (c == ';' && last)) {
      ++at;
      return;
    }
    if (c == '\\') return backslash();
    if (c == '\'') return quoted(from, "'", "'");
    if (c == '"') return quoted(from, "\"", "\"");
    if (line.substr(at).starts_with("‘")) return quoted(from, "‘", "’");
    if (line.substr(at).starts_with("“")) return quoted(from, "“", "”");
    static constexpr std::array<std::pair<char, piece>, 8> brackets = {{
        {'(', piece::open},
        {')', piece::close},
        {'[', piece::openSquare},
        {']', piece::closeSquare},
        {'{', piece::openBrace},
        {'}', piece::closeBrace},
        {'_', piece::underscore},
        {',', piece::comma},
    }};
    for (const auto& [b, kind] : brackets) {
      if (c != b) continue;
      ++at;
      return add(kind, from);
    }
    if (const sign* s = signAt()) {
      at += s->text.size();
      return add(s->kind, from, {}, s->word);
    }
    if (const auto* f = foreignAt()) {
      at += f->first.size();
      return fail(from, std::string(f->second));
    }
    if (c == '!') {
      ++at;
      return fail(from, "no operator of relalg is written with this sign");
    }
    word();
    if (at == from) {
      ++at;
      fail(from, "no operator of relalg is written with this sign");
    }
  }

  std::string_view line;
  std::size_t at = 0;
  std::vector<token> tokens;
  std::optional<stopped> fault;
};

}  // namespace

std::optional<std::vector<token>> piecesOf(std::string_view line, std::optional<stopped>& fault) {
  tokenizer split(line);
  std::optional<std::vector<token>> pieces = split.run();
  fault = split.failure();
  return pieces;
}

bool beginsWithOperator(std::string_view rest) {
  const bool isSign = std::any_of(signs.begin(), signs.end(), [&](const sign& s) {
    return s.kind != piece::comparison && s.kind != piece::both && s.kind != piece::either &&
           s.kind != piece::negation && s.text != "-" && rest.starts_with(s.text);
  });
  const bool isCommand =
      rest.starts_with('\\') &&
      std::any_of(commands.begin(), commands.end(), [&](const command& c) {
        return c.kind != piece::comparison && c.kind != piece::both && c.kind != piece::either &&
               c.kind != piece::negation && rest.substr(1).starts_with(c.name) &&
               (rest.size() == c.name.size() + 1 || !isLetter(rest[c.name.size() + 1]));
      });
  // A name in \text{} and the like is LaTeX too, as in \text{a} - \text{b}.
  const bool isWrapper =
      rest.starts_with('\\') && std::any_of(wrappers.begin(), wrappers.end(), [&](auto w) {
        return rest.substr(1).starts_with(w) && rest.substr(1 + w.size()).starts_with('{');
      });
  const bool isForeign = std::any_of(foreignSigns.begin(), foreignSigns.end(),
                                     [&](const auto& f) { return rest.starts_with(f.first); });
  return isSign || isCommand || isWrapper || isForeign;
}

}  // namespace textbook
