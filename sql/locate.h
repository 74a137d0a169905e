#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "driver/failure.h"
#include "table/table.h"

// Places in the input for messages about a loaded table. The catalog keeps
// no line numbers, so these read the input again as the loader reads it:
// the table is that of the last block bearing its name. They are for the
// few runs that end in such a message, never on the way to a script.

// The failure `message` at the header item of column `position` of `t`.
// `contents` is the input `t` was loaded from; `position` must be a column
// of `t`.
failure atColumn(std::string_view contents, const table& t, std::size_t position,
                 std::string message);

// A test of a text value.
using textTest = bool (*)(std::string_view text);

// The failure `message` at the first value, in a row line of `t`, in a
// column whose type is not "int", that is `bad`; `t` must hold one.
failure atTextValue(std::string_view contents, const table& t, textTest bad, std::string message);
