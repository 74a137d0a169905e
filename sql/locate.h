#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "relalg.h"
#include "relalg/failure.h"
#include "table/table.h"

// Places in the input for messages about a loaded table, found from the
// lines that loading kept of it: those of the last block bearing its name.
// They are for the few runs that end in such a message, never on the way
// to a script.

// The failure `message` at the header item of column `position` of `t`,
// a table of `in`; `position` must be a column of `t`.
failure atColumn(const relalg::input& in, const table& t, std::size_t position,
                 std::string message);

// A test of a text value.
using textTest = bool (*)(std::string_view text);

// The failure `message` at the first value, in a row line of `t`, in a
// column whose type is not "int", that is `bad`; nothing when no value is.
// `t` must be a table of `in`, loaded with its row lines kept. A test that
// a line without a bad value never meets whole, as a NUL byte or a byte
// that is no part of UTF-8, lets most lines be passed over without being
// split into values.
std::optional<failure> atTextValue(const relalg::input& in, const table& t, textTest bad,
                                   const std::string& message);
