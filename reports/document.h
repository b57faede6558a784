// A report ready for paper or spreadsheet: title, company, period, and one
// table of columns and rows. The PDF and CSV writers both draw from it, so a
// figure reads the same on screen, on paper and in the spreadsheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/money.h"

namespace reports {

struct DocColumn {
  std::string name;
  bool numeric = false;  // right-aligned amounts
  double weight = 1.0;   // share of the page width
};

struct Cell {
  std::string text;                     // shown as is when `number` is empty
  std::optional<std::int64_t> number;  // a whole number: francs or a quantity
};

struct DocRow {
  std::string section;  // "Actif", "Passif", an account...: printed as a heading when it changes
  std::vector<Cell> cells;
  bool bold = false;    // totals
};

// Who keeps the books, as printed at the head of every page: the name and
// the lines under it (empty while the identity was never set).
struct Letterhead {
  std::string name;
  std::vector<std::string> lines;
  std::string logo;  // the image file's bytes (PNG or JPEG), empty for none
};

struct Document {
  std::string title;       // "Bilan comptable"
  std::string company;     // "SARL Exemple", empty while the books carry no identity
  std::vector<std::string> company_lines;  // under the company: forme juridique, NINEA, RCCM, address (two at most)
  std::string logo;        // PNG or JPEG bytes drawn before the company's name; empty for none
  std::string period;      // "Du 01/01/2026 au 31/12/2026"
  bool provisional = false;  // drafts included: marked on every page
  std::string addressee;     // under the period: whom the document is for (an invoice's client)
  std::vector<std::string> closing;  // after the table, on the last page ("Arrêtée la présente facture …")
  std::vector<DocColumn> columns;
  std::vector<DocRow> rows;
};

inline Cell text_cell(std::string text) { return Cell{std::move(text), std::nullopt}; }
inline Cell amount_cell(core::Fcfa amount) { return Cell{"", amount.francs()}; }
inline Cell quantity_cell(std::int64_t quantity) { return Cell{"", quantity}; }

// "1 234 567" with narrow no-break spaces between thousands, "-" for a
// negative number.
std::string format_number(std::int64_t number);
inline std::string format_amount(core::Fcfa amount) { return format_number(amount.francs()); }

// "2026-04-30" -> "30/04/2026"; any other text unchanged.
std::string format_date(const std::string& iso);

// The CSV form: UTF-8 (with a byte-order mark so spreadsheets read the
// accents), one header row, ";" between fields, fields quoted when they hold
// ";", a quote or a line break. Amounts are plain integers; a text a
// spreadsheet would run as a formula gets a leading apostrophe, as in the
// lists (exports/csv_text.h). A document with sections gets a first column
// "Partie".
std::string to_csv(const Document& document);

// The printed form as a PDF file at `path`: A4 pages with the logo, the
// company and its lines, the title, the period, the addressee or else the provisional
// mark when set, the table with its
// header repeated on each page, the closing lines after the table, and
// "Page n / N" at the foot. A character
// the page cannot carry is drawn as U+FFFD (printable_text.h). The file
// appears whole or not at all (whole_file.h). Fails with a French sentence
// naming the file.
Result<void> write_pdf(const Document& document, const std::string& path);

}  // namespace reports
