// Text forms of amounts and dates, and the CSV writer (see document.h).
#include "reports/document.h"

#include "core/money_text.h"

namespace reports {

std::string format_amount(Amount amount) { return core::group_thousands(amount, "\u202f"); }

std::string format_date(const std::string& iso) {
  if (iso.size() != 10 || iso[4] != '-' || iso[7] != '-') return iso;
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

namespace {

std::string csv_field(const std::string& text) {
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string to_csv(const Document& document) {
  bool sections = false;
  for (const DocRow& row : document.rows) sections = sections || !row.section.empty();
  std::string out = "\xEF\xBB\xBF";
  std::string header = sections ? "Partie" : "";
  for (std::size_t i = 0; i < document.columns.size(); ++i) {
    if (i > 0 || sections) header += ';';
    header += csv_field(document.columns[i].name);
  }
  out += header + "\r\n";
  for (const DocRow& row : document.rows) {
    std::string line = sections ? csv_field(row.section) : "";
    for (std::size_t i = 0; i < row.cells.size(); ++i) {
      if (i > 0 || sections) line += ';';
      const Cell& cell = row.cells[i];
      line += cell.amount ? std::to_string(*cell.amount) : csv_field(cell.text);
    }
    out += line + "\r\n";
  }
  return out;
}

}  // namespace reports
