// The local file's refusals for a stored value that does not fit its record
// field, as the books have always worded them:
//   "Invalid column type <Null|Integer|Real|Text|Blob> at index: <i>, name: <column>"
//   "Integer <value> out of range at index <i>"
//   "Conversion error from type Text at index: <i>, <what is wrong with the UTF-8>"
// Rows written outside the program can hold anything; store/record_cells.h
// reads the record lists with these texts.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

#include "core/result.h"
#include "store/session.h"

namespace store {

// The value at `index` (column `name`) has storage class `kind`, which its
// field does not take.
Error invalid_column_type(Kind kind, int index, std::string_view name);

// The INTEGER `value` at `index` is beyond the signed 32-bit range.
Error integer_out_of_range(std::int64_t value, int index);

// TEXT that is valid UTF-8, as a view of SQLite's own bytes, valid until
// the statement moves on.
Result<std::string_view> read_text_view(sqlite3_stmt* stmt, int index);

}  // namespace store
