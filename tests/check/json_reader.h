#pragma once

#include <optional>
#include <string_view>

#include "check/json_reader.h"

// The tests read what a program writes with relalg-check's strict reader.
struct jsonReader {
  static std::optional<jsonValue> read(std::string_view text) { return readJson(text).value; }
};
