/*
 * Turns values into CSV text: csv_cell quotes one cell, text_value guards a text's first
 * character, and csv_document joins rows.
 */
#include "exports/csv_text.h"

namespace exports {

std::string csv_cell(std::string_view value) {
  if (value.find_first_of(";\"\r\n") == std::string_view::npos) return std::string(value);
  std::string cell = "\"";
  for (const char c : value) {
    // Inner quotes are doubled: a"b becomes "a""b".
    if (c == '"') cell += '"';
    cell += c;
  }
  cell += '"';
  return cell;
}

std::string text_value(std::string_view text) {
  // Only the first character counts: "-5" becomes '-5 and "5-" stays as it is; an empty text stays
  // empty.
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    return "'" + std::string(text);
  }
  return std::string(text);
}

std::string csv_document(const std::vector<CsvRow>& rows) {
  std::string document(kByteOrderMark);
  for (const CsvRow& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) document += ';';
      document += csv_cell(row[i]);
    }
    document += "\r\n";
  }
  return document;
}

}  // namespace exports
