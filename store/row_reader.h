// Reading one stored value of the current result row into a record field.
//
// Rows written outside the program can hold anything; a value that does not
// fit its field is refused with one of these texts:
//   "Invalid column type <Null|Integer|Real|Text|Blob> at index: <i>, name: <column>"
//   "Integer <value> out of range at index <i>"
//   "Conversion error from type Text at index: <i>, <what is wrong with the UTF-8>"
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace store {

// Text: TEXT that is valid UTF-8.
Result<void> read_column(sqlite3_stmt* stmt, int index, std::string& out);

// The same, as a view of SQLite's own bytes, valid until the statement
// moves on (for writing a row straight into JSON text without a copy).
Result<std::string_view> read_text_view(sqlite3_stmt* stmt, int index);

// 32-bit integer: INTEGER within the signed 32-bit range.
Result<void> read_column(sqlite3_stmt* stmt, int index, std::int32_t& out);

// Optional 32-bit integer: NULL, or as above.
Result<void> read_column(sqlite3_stmt* stmt, int index, std::optional<std::int32_t>& out);

// 64-bit floating point: REAL, or INTEGER converted.
Result<void> read_column(sqlite3_stmt* stmt, int index, double& out);

}  // namespace store
