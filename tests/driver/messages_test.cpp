// Keeps the list of messages in docs/query-language.md complete and exact:
// every message and every hint an end-to-end case expects on standard
// error matches a documented pattern, and every documented pattern is
// shown by a case. The
// list is read from the document itself, so a message added to the program
// needs a case, and a case needs its message documented.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path sourceDir(RELALG_SOURCE_DIR);
const std::string prefix = "relalg: ";
const std::string hintPrefix = "hint: ";
// The document's section of messages, and its part whose messages name no
// line of the input and are matched as whole lines.
const std::string messagesSection = "## Messages";
const std::string wholeLineSection = "### Messages without a line number";

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool isUpper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// A documented message or hint: its text as the document writes it, cut
// into literal runs and placeholders. A whole-line pattern, and every hint,
// is matched against the whole line; any other against the message after
// the line's place.
struct pattern {
  // A literal run, or the name of a placeholder.
  struct part {
    bool placeholder;
    std::string text;
  };
  std::string text;
  bool wholeLine;
  std::vector<part> parts;
  bool hint() const { return text.starts_with(hintPrefix); }
};

// A placeholder is a whole run of capitals that `placeholders` holds; any
// other text, capitals included, stands for itself.
pattern compile(const std::string& text, bool wholeLine,
                const std::set<std::string>& placeholders) {
  pattern p{text, wholeLine, {}};
  for (std::size_t i = 0; i < text.size();) {
    std::size_t end = i;
    while (end < text.size() && isUpper(text[end])) ++end;
    if (end > i && placeholders.contains(text.substr(i, end - i))) {
      p.parts.push_back({true, text.substr(i, end - i)});
    } else {
      end = std::max(end, i + 1);
      if (p.parts.empty() || p.parts.back().placeholder) p.parts.push_back({false, ""});
      p.parts.back().text += text.substr(i, end - i);
    }
    i = end;
  }
  return p;
}

std::size_t literalSize(const pattern& p) {
  std::size_t size = 0;
  for (const auto& part : p.parts)
    if (!part.placeholder) size += part.text.size();
  return size;
}

// Whether `rest` matches the parts from `next` on; a placeholder takes one
// character or more.
bool matchesFrom(const pattern& p, std::size_t next, std::string_view rest) {
  if (next == p.parts.size()) return rest.empty();
  const pattern::part& part = p.parts[next];
  if (!part.placeholder)
    return rest.starts_with(part.text) && matchesFrom(p, next + 1, rest.substr(part.text.size()));
  for (std::size_t taken = 1; taken <= rest.size(); ++taken)
    if (matchesFrom(p, next + 1, rest.substr(taken))) return true;
  return false;
}

std::size_t skipDigits(std::string_view s, std::size_t i) {
  while (i < s.size() && isDigit(s[i])) ++i;
  return i;
}

// The message of a line that names a place in the input,
// "relalg: FILE:LINE[:COLUMN]: MESSAGE", where FILE is the shortest text
// that a place follows; nothing for any other line.
std::optional<std::string_view> placedMessage(std::string_view line) {
  if (!line.starts_with(prefix)) return std::nullopt;
  for (std::size_t colon = line.find(':', prefix.size() + 1); colon != std::string_view::npos;
       colon = line.find(':', colon + 1)) {
    std::size_t end = skipDigits(line, colon + 1);
    if (end == colon + 1) continue;
    if (end < line.size() && line[end] == ':') {
      const std::size_t column = skipDigits(line, end + 1);
      if (column > end + 1) end = column;
    }
    if (line.substr(end).starts_with(": ")) return line.substr(end + 2);
  }
  return std::nullopt;
}

// The patterns a message line shows: of those that match it, the ones with
// the most literal text, so that `union needs two operands` is told from
// `COMPARISON needs two operands`. Exactly one for a documented message.
std::vector<const pattern*> bestMatches(const std::vector<pattern>& patterns,
                                        std::string_view line) {
  const std::optional<std::string_view> placed = placedMessage(line);
  const bool hint = line.starts_with(hintPrefix);
  std::vector<const pattern*> best;
  for (const pattern& p : patterns) {
    if (p.hint() != hint) continue;
    if (hint
            ? !matchesFrom(p, 0, line)
            : p.wholeLine == placed.has_value() || !matchesFrom(p, 0, p.wholeLine ? line : *placed))
      continue;
    if (!best.empty() && literalSize(p) < literalSize(*best.front())) continue;
    if (!best.empty() && literalSize(p) > literalSize(*best.front())) best.clear();
    best.push_back(&p);
  }
  return best;
}

std::vector<std::string> codeSpans(std::string_view text) {
  std::vector<std::string> spans;
  for (std::size_t open = text.find('`'); open != std::string_view::npos;) {
    const std::size_t close = text.find('`', open + 1);
    if (close == std::string_view::npos) break;
    spans.emplace_back(text.substr(open + 1, close - open - 1));
    open = text.find('`', close + 1);
  }
  return spans;
}

// What the document says about messages: the placeholders of its table,
// the patterns of its "#### " headings, and the lines of its code blocks
// that begin as a message does, which are examples of messages.
struct document {
  std::set<std::string> placeholders;
  std::vector<pattern> patterns;
  std::vector<std::string> examples;
};

document readDocument() {
  document doc;
  std::vector<std::pair<std::string, bool>> headings;
  bool inCode = false;
  bool inMessages = false;
  bool wholeLine = false;
  for (const std::string& line : splitLines(readFile(sourceDir / "docs/query-language.md"))) {
    if (line.starts_with("```")) {
      inCode = !inCode;
      continue;
    }
    if (inCode) {
      if (line.starts_with(prefix)) doc.examples.push_back(line);
      continue;
    }
    if (line.starts_with("## ")) inMessages = line == messagesSection;
    if (!inMessages) continue;
    if (line.starts_with("### ")) wholeLine = line == wholeLineSection;
    if (line.starts_with("#### "))
      for (const std::string& span : codeSpans(line)) headings.emplace_back(span, wholeLine);
    // A row of the placeholder table: its first cell names placeholders.
    if (line.starts_with("| ")) {
      const std::vector<std::string> names = codeSpans(line.substr(0, line.find('|', 1)));
      const auto allCapitals = [](const std::string& s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), isUpper);
      };
      if (!names.empty() && std::all_of(names.begin(), names.end(), allCapitals))
        doc.placeholders.insert(names.begin(), names.end());
    }
  }
  for (const auto& [text, whole] : headings)
    doc.patterns.push_back(compile(text, whole, doc.placeholders));
  return doc;
}

// A message line that a case or a test expects, and where it is expected.
struct shown {
  std::string line;
  std::string where;
};

// Messages that no case folder can provoke, and the test that expects each.
struct elsewhere {
  const char* line;
  const char* shownBy;
};
// A case cannot limit the memory of its run.
const elsewhere shownElsewhere[] = {{"relalg: out of memory", "tests/driver/out_of_memory.sh"}};

// The message lines of every case's expected standard error: the first
// line, and each later line that begins as a message does, and the hint
// lines; the others belong to the message above them.
std::vector<shown> shownMessages() {
  std::vector<shown> messages;
  for (const char* dir : {"tests/cases", "examples"}) {
    for (const auto& entry : fs::directory_iterator(sourceDir / dir)) {
      const fs::path err = entry.path() / "stderr";
      if (!fs::exists(err)) continue;
      const std::vector<std::string> lines = splitLines(readFile(err));
      const std::string where = fs::relative(err, sourceDir).string();
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (i == 0 || lines[i].starts_with(prefix) || lines[i].starts_with(hintPrefix))
          messages.push_back({lines[i], where});
    }
  }
  for (const elsewhere& e : shownElsewhere) messages.push_back({e.line, e.shownBy});
  return messages;
}

void expectDocumented(const std::vector<pattern>& patterns, const shown& message) {
  const std::vector<const pattern*> best = bestMatches(patterns, message.line);
  if (best.empty())
    ADD_FAILURE() << message.where << ": no documented message matches\n  " << message.line;
  else if (best.size() > 1)
    ADD_FAILURE() << message.where << ": `" << best[0]->text << "` and `" << best[1]->text
                  << "` match equally well\n  " << message.line;
}

TEST(MessagePattern, PlaceholdersTakeSomeTextAndTheRestIsLiteral) {
  const std::set<std::string> placeholders = {"TABLE", "VALUES", "COLUMNS",
                                              "TYPES", "OUTPUT", "REASON"};
  struct example {
    const char* pattern;
    bool wholeLine;
    const char* line;
    bool matches;
  };
  const example examples[] = {
      {"unknown table: TABLE", false, "relalg: input.txt:1:8: unknown table: emps", true},
      {"unknown table: TABLE", false, "relalg: in:put.txt:7: unknown table: a:1: b", true},
      {"unknown table: TABLE", false, "relalg: input.txt:1:8: unknown table: ", false},
      {"unknown table: TABLE", false, "relalg: input.txt:1:8: unknown tables: emps", false},
      {"unknown table: TABLE", false, "relalg: input.txt:1:8: Unknown table: emps", false},
      {"unknown table: TABLE", false, "relalg: unknown table: emps", false},
      {"unknown table: TABLE", false, "input.txt:1:8: unknown table: emps", false},
      {"relalg: OUTPUT: REASON", true, "relalg: out/r.txt: No such file or directory", true},
      {"relalg: OUTPUT: REASON", true, "relalg: input.txt:1:8: unknown table: emps", false},
      {"AND needs two conditions", false, "relalg: input.txt:1:12: OR needs two conditions", false},
      {"row does not fit table TABLE (VALUES for COLUMNS: TYPES)", false,
       "relalg: input.txt:4:1: row does not fit table t (1 value for 0 columns)", false},
  };
  for (const example& e : examples) {
    const std::vector<pattern> patterns = {compile(e.pattern, e.wholeLine, placeholders)};
    EXPECT_EQ(bestMatches(patterns, e.line).size(), e.matches ? 1U : 0U)
        << e.pattern << " against " << e.line;
  }
}

TEST(MessagePattern, HintsAreMatchedAsWholeLinesAgainstHints) {
  const std::set<std::string> placeholders = {"TEXT", "QUERY"};
  const std::vector<pattern> patterns = {
      compile("hint: did you mean TEXT?", false, placeholders),
      compile("hint: write QUERY", false, placeholders),
      compile("hint: write TEXT without them", false, placeholders),
      compile("unknown table: TEXT", false, placeholders)};
  const std::vector<const pattern*> guess = bestMatches(patterns, "hint: did you mean emp?");
  ASSERT_EQ(guess.size(), 1U);
  EXPECT_EQ(guess.front(), patterns.data());
  const std::vector<const pattern*> without = bestMatches(patterns, "hint: write emp without them");
  ASSERT_EQ(without.size(), 1U);
  EXPECT_EQ(without.front(), &patterns[2]);
  EXPECT_TRUE(bestMatches(patterns, "note: did you mean emp?").empty());
  EXPECT_TRUE(bestMatches(patterns, "hint: unknown table: emps").empty());
  EXPECT_TRUE(bestMatches(patterns, "relalg: input.txt:1:1: hint: did you mean emp?").empty());
}

TEST(MessagePattern, TheMostLiteralTextWins) {
  const std::set<std::string> placeholders = {"COMPARISON", "WORD"};
  const std::vector<pattern> patterns = {
      compile("COMPARISON needs two operands", false, placeholders),
      compile("union needs two operands", false, placeholders),
      compile("WORD needs two operands", false, placeholders)};
  const std::vector<const pattern*> found =
      bestMatches(patterns, "relalg: input.txt:1:1: union needs two operands");
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found.front(), &patterns[1]);
  EXPECT_EQ(bestMatches(patterns, "relalg: input.txt:1:12: EQ needs two operands").size(), 2U);
}

TEST(Messages, DocumentedPatternsAreSound) {
  const document doc = readDocument();
  ASSERT_FALSE(doc.patterns.empty());
  std::set<std::string> texts;
  std::set<std::string> used;
  for (const pattern& p : doc.patterns) {
    EXPECT_TRUE(texts.insert(p.text).second) << "documented twice: " << p.text;
    // A pattern of placeholders alone would match any message.
    EXPECT_GT(literalSize(p), 0U) << p.text;
    for (const pattern::part& part : p.parts)
      if (part.placeholder) used.insert(part.text);
  }
  EXPECT_EQ(used, doc.placeholders) << "a placeholder of the table is used by no message";
}

TEST(Messages, EveryExpectedMessageIsDocumented) {
  const document doc = readDocument();
  for (const shown& message : shownMessages()) expectDocumented(doc.patterns, message);
}

TEST(Messages, EveryDocumentedMessageIsShownByACase) {
  const document doc = readDocument();
  std::set<const pattern*> credited;
  for (const auto& message : shownMessages()) {
    const std::vector<const pattern*> best = bestMatches(doc.patterns, message.line);
    if (best.size() == 1) credited.insert(best.front());
  }
  for (const pattern& p : doc.patterns)
    EXPECT_TRUE(credited.contains(&p)) << "no case shows the documented message `" << p.text << "`";
}

TEST(Messages, ExamplesInTheDocumentAreDocumentedMessages) {
  const document doc = readDocument();
  EXPECT_FALSE(doc.examples.empty());
  for (const std::string& line : doc.examples)
    expectDocumented(doc.patterns, {line, "docs/query-language.md"});
}

TEST(Messages, MessagesShownElsewhereAreExpectedThere) {
  for (const elsewhere& e : shownElsewhere)
    EXPECT_NE(readFile(sourceDir / e.shownBy).find(e.line), std::string::npos)
        << e.shownBy << " no longer expects " << e.line;
}

}  // namespace
