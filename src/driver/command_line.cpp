#include "driver/command_line.h"

#include <algorithm>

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
