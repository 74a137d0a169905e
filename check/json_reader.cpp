#include "check/json_reader.h"

#include <charconv>
#include <cstdint>
#include <utility>

namespace {

constexpr std::size_t deepest = 512;

// Raised at the first byte that is not JSON.
struct notJson {
  std::size_t at;
  std::string why;
};

class reader {
 public:
  explicit reader(std::string_view t) : text(t) {}

  jsonValue whole() {
    jsonValue v = value(0);
    blanks();
    if (at != text.size()) fail("more follows the value");
    return v;
  }

 private:
  [[noreturn]] void fail(std::string why) const { throw notJson{at, std::move(why)}; }

  void blanks() {
    while (at < text.size() && std::string_view(" \t\r\n").find(text[at]) != std::string_view::npos)
      ++at;
  }
  bool take(char c) {
    blanks();
    if (at < text.size() && text[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  void expect(char c, const char* what) {
    if (!take(c)) fail(std::string("expected ") + what);
  }
  bool word(std::string_view w) {
    if (text.substr(at, w.size()) != w) return false;
    at += w.size();
    return true;
  }

  unsigned hexUnit() {
    if (at + 4 > text.size()) fail("a \\u escape needs four hex digits");
    unsigned code = 0;
    const auto [end, problem] = std::from_chars(text.data() + at, text.data() + at + 4, code, 16);
    if (problem != std::errc() || end != text.data() + at + 4)
      fail("a \\u escape needs four hex digits");
    at += 4;
    return code;
  }

  static void addUtf8(std::string& s, std::uint32_t code) {
    auto byte = [&](std::uint32_t b) { s += static_cast<char>(b); };
    if (code < 0x80) {
      byte(code);
    } else if (code < 0x800) {
      byte(0xC0U | (code >> 6U));
      byte(0x80U | (code & 0x3FU));
    } else if (code < 0x10000) {
      byte(0xE0U | (code >> 12U));
      byte(0x80U | ((code >> 6U) & 0x3FU));
      byte(0x80U | (code & 0x3FU));
    } else {
      byte(0xF0U | (code >> 18U));
      byte(0x80U | ((code >> 12U) & 0x3FU));
      byte(0x80U | ((code >> 6U) & 0x3FU));
      byte(0x80U | (code & 0x3FU));
    }
  }

  void escape(std::string& s) {
    if (at >= text.size()) fail("the text is not closed");
    const char e = text[at++];
    const std::string_view simple = R"("\/bfnrt)";
    const std::string_view meant = "\"\\/\b\f\n\r\t";
    if (const std::size_t i = simple.find(e); i != std::string_view::npos) {
      s += meant[i];
      return;
    }
    if (e != 'u') {
      --at;
      fail("not an escape of JSON");
    }
    std::uint32_t code = hexUnit();
    if (code >= 0xDC00 && code < 0xE000) fail("a \\u escape holds half of a character");
    if (code >= 0xD800 && code < 0xDC00) {
      // UTF-16's high half must be followed by its low half.
      if (!word(R"(\u)")) fail("a \\u escape holds half of a character");
      const std::uint32_t low = hexUnit();
      if (low < 0xDC00 || low >= 0xE000) fail("a \\u escape holds half of a character");
      code = 0x10000 + ((code - 0xD800) << 10U) + (low - 0xDC00);
    }
    addUtf8(s, code);
  }

  std::string string() {
    expect('"', "a text in double quotes");
    std::string s;
    while (true) {
      if (at >= text.size()) fail("the text is not closed");
      const auto c = static_cast<unsigned char>(text[at]);
      if (c == '"') break;
      if (c < 0x20) fail("a control character must be escaped in a text");
      ++at;
      if (c == '\\')
        escape(s);
      else
        s += static_cast<char>(c);
    }
    ++at;
    return s;
  }

  void digits() {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == start) fail("expected a digit");
  }

  double number() {
    const std::size_t start = at;
    if (text[at] == '-') ++at;
    if (at < text.size() && text[at] == '0')
      ++at;
    else
      digits();
    if (at < text.size() && text[at] == '.') {
      ++at;
      digits();
    }
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
      ++at;
      if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
      digits();
    }
    double n = 0;
    const auto [end, problem] = std::from_chars(text.data() + start, text.data() + at, n);
    if (problem != std::errc() || end != text.data() + at) {
      at = start;
      fail("a number too large");
    }
    return n;
  }

  jsonValue value(std::size_t depth) {
    blanks();
    if (at >= text.size()) fail("expected a value");
    jsonValue v;
    const char c = text[at];
    if (c == '"') {
      v.what = jsonValue::kind::string;
      v.text = string();
    } else if (c == '{' || c == '[') {
      if (depth == deepest) fail("nested too deeply");
      ++at;
      if (c == '{')
        members(v, depth);
      else
        items(v, depth);
    } else if (word("true") || word("false")) {
      v.what = jsonValue::kind::boolean;
      v.truth = text[at - 1] == 'e' && text[at - 2] == 'u';
    } else if (word("null")) {
      v.what = jsonValue::kind::null;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      v.what = jsonValue::kind::number;
      v.number = number();
    } else {
      fail("expected a value");
    }
    return v;
  }

  void members(jsonValue& v, std::size_t depth) {
    v.what = jsonValue::kind::object;
    if (take('}')) return;
    do {
      blanks();
      const std::size_t named = at;
      std::string name = string();
      expect(':', "a colon after the member's name");
      jsonValue member = value(depth + 1);
      if (v.fields.contains(name)) {
        at = named;
        fail("the member \"" + name + "\" is given twice");
      }
      v.order.push_back(name);
      v.fields.emplace(std::move(name), std::move(member));
    } while (take(','));
    expect('}', "a comma or the } that closes the object");
  }

  void items(jsonValue& v, std::size_t depth) {
    v.what = jsonValue::kind::array;
    if (take(']')) return;
    do v.items.push_back(value(depth + 1));
    while (take(','));
    expect(']', "a comma or the ] that closes the list");
  }

  std::string_view text;
  std::size_t at = 0;
};

}  // namespace

jsonRead readJson(std::string_view text) {
  jsonRead r;
  try {
    r.value = reader(text).whole();
  } catch (const notJson& e) {
    r.line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < e.at && i < text.size(); ++i)
      if (text[i] == '\n') {
        ++r.line;
        lineStart = i + 1;
      }
    r.column = e.at - lineStart + 1;
    r.problem = e.why;
  }
  return r;
}
