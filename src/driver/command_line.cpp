#include "relalg/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>
#include <sstream>
#include <system_error>

std::optional<commandLine> readCommandLine(const std::vector<std::string>& args,
                                           const std::vector<knownOption>& known) {
  commandLine read;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (optionsEnded || a == "-" || !a.starts_with("-")) {
      read.operands.push_back(a);
      continue;
    }
    if (a == "--") {
      optionsEnded = true;
      continue;
    }
    if (!a.starts_with("--")) return std::nullopt;
    const std::string_view text = std::string_view(a).substr(2);
    const std::size_t equals = text.find('=');
    const std::string_view name = text.substr(0, equals);
    const auto option = std::find_if(known.begin(), known.end(),
                                     [&](const knownOption& o) { return o.name == name; });
    if (option == known.end()) return std::nullopt;
    givenOption given{option->name, {}};
    if (equals != std::string_view::npos) {
      if (!option->takesValue) return std::nullopt;
      given.value = std::string(text.substr(equals + 1));
    } else if (option->takesValue) {
      if (i + 1 == args.size()) return std::nullopt;
      given.value = args[++i];
    }
    read.options.push_back(std::move(given));
  }
  return read;
}

std::optional<std::size_t> readCount(std::string_view text) {
  std::size_t n = 0;
  const char* end = text.data() + text.size();
  const auto [at, problem] = std::from_chars(text.data(), end, n);
  if (text.empty() || problem != std::errc() || at != end) return std::nullopt;
  return n;
}

std::optional<double> readDecimal(std::string_view text) {
  double number = 0;
#if defined(__cpp_lib_to_chars)
  const char* end = text.data() + text.size();
  const auto [at, problem] = std::from_chars(text.data(), end, number);
  const bool read = problem == std::errc() && at == end;
#else
  // The libc++ of emscripten reads no floating-point number with
  // from_chars; a stream in the classic locale reads the same texts, but
  // for a leading sign or blank, which from_chars refuses.
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  in >> std::noskipws >> number;
  const bool read = !in.fail() && in.peek() == std::char_traits<char>::eof() && !text.empty() &&
                    text.front() != '+';
#endif
  if (text.empty() || !read || !std::isfinite(number) || number < 0) return std::nullopt;
  return number;
}
