#include "diagnostics/hints.h"

#include "diagnostics/shown.h"
#include "diagnostics/suggest.h"

namespace {

// `name` without what hasHiddenBytes() looks for: blanks at either end and
// the bytes of a byte order mark, a no-break or a zero-width space.
std::string cleaned(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size();) {
    const drawnUnit u = drawnAt(name, i);
    if (u.drawn.size() == 1 || u.drawn.front() != '<') out.append(name.substr(i, u.bytes));
    i += u.bytes;
  }
  const std::size_t first = out.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(" \t") - first + 1);
}

}  // namespace

void addNameHints(parser::EInput& e, std::string_view name, const std::vector<std::string>& known) {
  if (hasHiddenBytes(name)) {
    e.notes.push_back("the name is " + visible(shown(name)) +
                      ", with blanks or invisible bytes that are part of it");
    const std::string clean = cleaned(name);
    for (const std::string& k : known) {
      if (k == clean) {
        e.hints.push_back("write " + clean + " without them");
        return;
      }
    }
    if (auto guess = didYouMean(clean, known)) e.hints.push_back(*guess);
    return;
  }
  // A known name that differs only by what cannot be seen would be shown
  // as the very name written: say what it holds instead.
  for (const std::string& k : known) {
    if (!hasHiddenBytes(k) || cleaned(k) != name) continue;
    e.notes.push_back("the loaded name is " + visible(shown(k)) +
                      ", with blanks or invisible bytes that are part of it");
    e.hints.emplace_back("remove them from the line that defines it");
    return;
  }
  if (auto guess = didYouMean(name, known)) e.hints.push_back(*guess);
}

void addLiteralHints(parser::EInput& e, std::string_view text) {
  if (text.size() >= 2 && text.front() == '"') {
    std::string inner(text.substr(1, text.back() == '"' ? text.size() - 2 : text.size() - 1));
    e.hints.push_back("texts are written in single quotes: '" + shown(inner) + "'");
    return;
  }
  // The digits a stream would read, as far as they go: when they are all
  // there is of the number and still give none, it is out of range.
  std::size_t i = text.find_first_not_of(" \t\n\v\f\r");
  if (i == std::string_view::npos) return;
  if (text[i] == '-' || text[i] == '+') ++i;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  if (i > digits)
    e.hints.push_back(shown(text) + " is outside the range of an int, -2147483648 to 2147483647");
}
