#include "store/row_reader.h"

#include <limits>
#include <string_view>

#include "core/utf8.h"

namespace store {

namespace {

const char* storage_class_name(int type) {
  switch (type) {
    case SQLITE_NULL: return "Null";
    case SQLITE_INTEGER: return "Integer";
    case SQLITE_FLOAT: return "Real";
    case SQLITE_TEXT: return "Text";
    default: return "Blob";
  }
}

Error invalid_column_type(sqlite3_stmt* stmt, int index) {
  const char* name = sqlite3_column_name(stmt, index);
  return make_error(std::string("Invalid column type ") + storage_class_name(sqlite3_column_type(stmt, index)) +
                    " at index: " + std::to_string(index) + ", name: " + (name != nullptr ? name : ""));
}

}  // namespace

Result<void> read_column(sqlite3_stmt* stmt, int index, std::string& out) {
  auto text = read_text_view(stmt, index);
  if (!text) return make_error(text.error());
  out.assign(*text);
  return {};
}

Result<std::string_view> read_text_view(sqlite3_stmt* stmt, int index) {
  if (sqlite3_column_type(stmt, index) != SQLITE_TEXT) return invalid_column_type(stmt, index);
  // Ask for the bytes before their count, as SQLite requires.
  const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, index));
  std::string_view text(data != nullptr ? data : "", data != nullptr ? size : 0);
  if (auto problem = core::find_invalid_utf8(text)) {
    return make_error("Conversion error from type Text at index: " + std::to_string(index) + ", " + *problem);
  }
  return text;
}

Result<void> read_column(sqlite3_stmt* stmt, int index, std::int32_t& out) {
  if (sqlite3_column_type(stmt, index) != SQLITE_INTEGER) return invalid_column_type(stmt, index);
  const sqlite3_int64 value = sqlite3_column_int64(stmt, index);
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    return make_error("Integer " + std::to_string(value) + " out of range at index " + std::to_string(index));
  }
  out = static_cast<std::int32_t>(value);
  return {};
}

Result<void> read_column(sqlite3_stmt* stmt, int index, std::optional<std::int32_t>& out) {
  if (sqlite3_column_type(stmt, index) == SQLITE_NULL) {
    out.reset();
    return {};
  }
  std::int32_t value = 0;
  auto read = read_column(stmt, index, value);
  if (!read) return read;
  out = value;
  return {};
}

Result<void> read_column(sqlite3_stmt* stmt, int index, double& out) {
  const int type = sqlite3_column_type(stmt, index);
  if (type != SQLITE_FLOAT && type != SQLITE_INTEGER) return invalid_column_type(stmt, index);
  // An INTEGER arrives when a whole amount was stored as text "1500".
  out = type == SQLITE_INTEGER ? static_cast<double>(sqlite3_column_int64(stmt, index))
                               : sqlite3_column_double(stmt, index);
  return {};
}

}  // namespace store
