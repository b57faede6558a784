/*
 * Turns a SQLite column that does not fit its record field into the local file's refusal texts,
 * and reads a TEXT column as checked UTF-8. kind_of maps SQLite's type code onto Kind,
 * storage_class_name names that Kind for the message, and read_text_view refuses any non-TEXT
 * column through invalid_column_type before checking the bytes.
 */
#include "store/row_reader.h"

#include <string>

#include "core/utf8.h"

namespace store {

namespace {

const char* storage_class_name(Kind kind) {
  switch (kind) {
    case Kind::null: return "Null";
    case Kind::integer: return "Integer";
    case Kind::real: return "Real";
    case Kind::text: return "Text";
    // Blob leaves the switch, so the one return after it also answers any value outside the five
    // listed.
    case Kind::blob: break;
  }
  return "Blob";
}

Kind kind_of(int type) {
  switch (type) {
    case SQLITE_NULL: return Kind::null;
    case SQLITE_INTEGER: return Kind::integer;
    case SQLITE_FLOAT: return Kind::real;
    case SQLITE_TEXT: return Kind::text;
    // Any type code beyond these four, SQLITE_BLOB included, is reported as a blob.
    default: return Kind::blob;
  }
}

}  // namespace

Error invalid_column_type(Kind kind, int index, std::string_view name) {
  return make_error(std::string("Invalid column type ") + storage_class_name(kind) +
                    " at index: " + std::to_string(index) + ", name: " + std::string(name));
}

Error integer_out_of_range(std::int64_t value, int index) {
  return make_error("Integer " + std::to_string(value) + " out of range at index " + std::to_string(index));
}

Result<std::string_view> read_text_view(sqlite3_stmt* stmt, int index) {
  const int type = sqlite3_column_type(stmt, index);
  if (type != SQLITE_TEXT) {
    const char* name = sqlite3_column_name(stmt, index);
    return invalid_column_type(kind_of(type), index, name != nullptr ? name : "");
  }
  // Ask for the bytes before their count, as SQLite requires.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, index));
  // A null pointer gives an empty view rather than one built from null.
  std::string_view text(data != nullptr ? data : "", data != nullptr ? size : 0);
  if (auto problem = core::find_invalid_utf8(text)) {
    return make_error("Conversion error from type Text at index: " + std::to_string(index) + ", " + *problem);
  }
  return text;
}

}  // namespace store
