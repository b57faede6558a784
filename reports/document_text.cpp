// Text forms of amounts and dates, and the CSV writer (see document.h).
#include "reports/document.h"

#include "core/money_text.h"
#include "core/calendar.h"
#include "exports/csv_text.h"

namespace reports {

std::string format_number(std::int64_t number) { return core::group_thousands(number, "\u202f"); }

std::string format_date(const std::string& iso) { return core::french_date(iso); }

// Every CSV the program writes follows the one rule of exports/csv_text.h:
// a text that a spreadsheet would run as a formula is neutralised, an amount
// stays a number.
std::string to_csv(const Document& document) {
  bool sections = false;
  for (const DocRow& row : document.rows) sections = sections || !row.section.empty();
  std::vector<exports::CsvRow> rows;
  exports::CsvRow header;
  if (sections) header.push_back("Partie");
  for (const DocColumn& column : document.columns) header.push_back(exports::text_value(column.name));
  rows.push_back(std::move(header));
  for (const DocRow& row : document.rows) {
    exports::CsvRow line;
    if (sections) line.push_back(exports::text_value(row.section));
    for (const Cell& cell : row.cells) {
      line.push_back(cell.number ? std::to_string(*cell.number) : exports::text_value(cell.text));
    }
    rows.push_back(std::move(line));
  }
  return exports::csv_document(rows);
}

}  // namespace reports
