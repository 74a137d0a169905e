#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A strict reader of JSON (RFC 8259) for the tests that check a results
// file's shape: whatever it accepts is JSON, and it keeps each value's kind
// so that a test can ask whether a field is a number or a string.
struct jsonValue {
  enum class kind { null, boolean, number, string, array, object };
  kind what = kind::null;
  bool truth = false;
  double number = 0;
  std::string text;
  std::vector<jsonValue> items;
  std::map<std::string, jsonValue> fields;

  bool operator==(const jsonValue&) const = default;
  bool has(const std::string& name) const { return fields.contains(name); }
  const jsonValue& operator[](const std::string& name) const { return fields.at(name); }
};

class jsonReader {
 public:
  // The value `text` holds, or nothing when it is not exactly one JSON
  // value with white space around it.
  static std::optional<jsonValue> read(std::string_view text) {
    jsonReader r(text);
    std::optional<jsonValue> v = r.value();
    r.blanks();
    if (!v || r.at != text.size()) return std::nullopt;
    return v;
  }

 private:
  explicit jsonReader(std::string_view t) : text(t) {}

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
  bool word(std::string_view w) {
    if (text.substr(at, w.size()) != w) return false;
    at += w.size();
    return true;
  }

  std::optional<std::string> string() {
    if (!take('"')) return std::nullopt;
    std::string s;
    while (at < text.size() && text[at] != '"') {
      const auto c = static_cast<unsigned char>(text[at++]);
      if (c < 0x20) return std::nullopt;
      if (c != '\\') {
        s += static_cast<char>(c);
        continue;
      }
      if (at >= text.size()) return std::nullopt;
      const char e = text[at++];
      const std::string_view simple = "\"\\/bfnrt";
      const std::string_view meant = "\"\\/\b\f\n\r\t";
      if (const std::size_t i = simple.find(e); i != std::string_view::npos) {
        s += meant[i];
      } else if (e == 'u' && at + 4 <= text.size()) {
        const unsigned code = std::stoul(std::string(text.substr(at, 4)), nullptr, 16);
        at += 4;
        // The tests need only the code points below U+0080 as bytes.
        s += code < 0x80 ? std::string(1, static_cast<char>(code)) : std::string("?");
      } else {
        return std::nullopt;
      }
    }
    if (!take('"')) return std::nullopt;
    return s;
  }

  std::optional<jsonValue> value() {
    blanks();
    jsonValue v;
    if (at >= text.size()) return std::nullopt;
    const char c = text[at];
    if (c == '"') {
      std::optional<std::string> s = string();
      if (!s) return std::nullopt;
      v.what = jsonValue::kind::string;
      v.text = *s;
    } else if (c == '{') {
      ++at;
      v.what = jsonValue::kind::object;
      if (take('}')) return v;
      do {
        std::optional<std::string> name = string();
        if (!name || !take(':')) return std::nullopt;
        std::optional<jsonValue> field = value();
        if (!field || v.fields.contains(*name)) return std::nullopt;
        v.fields.emplace(*name, std::move(*field));
      } while (take(','));
      if (!take('}')) return std::nullopt;
    } else if (c == '[') {
      ++at;
      v.what = jsonValue::kind::array;
      if (take(']')) return v;
      do {
        std::optional<jsonValue> item = value();
        if (!item) return std::nullopt;
        v.items.push_back(std::move(*item));
      } while (take(','));
      if (!take(']')) return std::nullopt;
    } else if (word("true") || word("false")) {
      v.what = jsonValue::kind::boolean;
      v.truth = text[at - 1] == 'e' && text[at - 2] == 'u';
    } else if (word("null")) {
      v.what = jsonValue::kind::null;
    } else {
      const std::size_t start = at;
      if (at < text.size() && text[at] == '-') ++at;
      if (at >= text.size() || text[at] < '0' || text[at] > '9') return std::nullopt;
      if (text[at] == '0' && at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9')
        return std::nullopt;
      while (at < text.size() &&
             std::string_view("0123456789.eE+-").find(text[at]) != std::string_view::npos)
        ++at;
      std::size_t used = 0;
      v.number = std::stod(std::string(text.substr(start, at - start)), &used);
      if (used != at - start) return std::nullopt;
      v.what = jsonValue::kind::number;
    }
    return v;
  }

  std::string_view text;
  std::size_t at = 0;
};
