// Reading one stored value of a record list's current row, with each
// engine's own refusal for a value that does not fit its field.
//
// The tables only hold what the add commands store, so a refusal means a
// row written or a column altered by another tool. The list commands
// (store/record_commands.h) take one of these two readers, picked once per
// list by the session's engine:
//   SqliteCells: the texts of store/row_reader.h, as the local file always
//     answered ("Invalid column type Text at index: 5, name: prix_unitaire").
//   ServerCells: a French sentence naming the column and the row
//     ("La base de données contient une valeur vide dans la colonne
//     « statut » (ligne 2).").
#pragma once

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"
#include "store/row_reader.h"
#include "store/session.h"

namespace store {

// Where a value is: the column's position and name in the list's SELECT,
// and the row's rank from 1.
struct CellAt {
  const Rows& rows;
  int column;
  const char* name;
  int row;
};

struct SqliteCells {
  // TEXT that is valid UTF-8; the view lives until the next row.
  static Result<std::string_view> text(const CellAt& at) { return at.rows.checked_text(at.column); }

  // INTEGER within the signed 32-bit range.
  static Result<std::int32_t> int32(const CellAt& at) {
    const Kind kind = at.rows.kind(at.column);
    if (kind != Kind::integer) return invalid_column_type(kind, at.column, at.name);
    const std::int64_t value = at.rows.int64(at.column);
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
      return integer_out_of_range(value, at.column);
    }
    return static_cast<std::int32_t>(value);
  }

  // NULL, or as int32.
  static Result<std::optional<std::int32_t>> optional_int32(const CellAt& at) {
    if (at.rows.kind(at.column) == Kind::null) return std::optional<std::int32_t>();
    auto value = int32(at);
    if (!value) return value.failure();
    return std::optional<std::int32_t>(*value);
  }

  // REAL, or INTEGER (a whole amount once stored as the text "1500").
  static Result<double> real(const CellAt& at) {
    const Kind kind = at.rows.kind(at.column);
    if (kind == Kind::real) return at.rows.real(at.column);
    if (kind == Kind::integer) return static_cast<double>(at.rows.int64(at.column));
    return invalid_column_type(kind, at.column, at.name);
  }
};

struct ServerCells {
  // Any value but NULL, as the server writes it (a text column holds valid
  // UTF-8 only).
  static Result<std::string_view> text(const CellAt& at) {
    if (at.rows.is_null(at.column)) return unreadable(at, "vide");
    return at.rows.text(at.column);
  }

  // A value whose text is a whole number within the signed 32-bit range.
  static Result<std::int32_t> int32(const CellAt& at) {
    if (at.rows.is_null(at.column)) return unreadable(at, "vide");
    const std::string_view text = at.rows.text(at.column);
    std::int64_t value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size() ||
        value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
      return unreadable(at, "qui n'est pas un entier sur 32 bits");
    }
    return static_cast<std::int32_t>(value);
  }

  static Result<std::optional<std::int32_t>> optional_int32(const CellAt& at) {
    if (at.rows.is_null(at.column)) return std::optional<std::int32_t>();
    auto value = int32(at);
    if (!value) return value.failure();
    return std::optional<std::int32_t>(*value);
  }

  // A value whose text is a number. The server writes the shortest text
  // that reads back exactly (extra_float_digits = 1).
  static Result<double> real(const CellAt& at) {
    if (at.rows.is_null(at.column)) return unreadable(at, "vide");
    const std::string_view text = at.rows.text(at.column);
    double value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size()) return unreadable(at, "qui n'est pas un nombre");
    return value;
  }

 private:
  static Error unreadable(const CellAt& at, std::string_view what) {
    return make_error("La base de données contient une valeur " + std::string(what) + " dans la colonne « " +
                      at.name + " » (ligne " + std::to_string(at.row) + ").");
  }
};

}  // namespace store
