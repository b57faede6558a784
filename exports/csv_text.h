// CSV text as French spreadsheets open it without an import dialog.
//
// French Excel reads a CSV file as UTF-8 only when it starts with a byte
// order mark, and splits cells on ";" (the list separator of French
// settings, since "," is the decimal mark); LibreOffice accepts the same.
// Lines end with CRLF as RFC 4180 writes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace exports {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

using CsvRow = std::vector<std::string>;

// One cell as written: quoted (with inner quotes doubled) when it holds ";",
// a quote, CR or LF; as it is otherwise.
std::string csv_cell(std::string_view value);

// A text field from the books as a cell's value: a spreadsheet would run a
// text starting with "=", "+", "-", "@", a tab or a CR as a formula, so such
// a text gets a leading apostrophe (shown as text, not run).
std::string text_value(std::string_view text);

// The byte order mark, then each row's cells joined by ";" and ended by CRLF.
std::string csv_document(const std::vector<CsvRow>& rows);

}  // namespace exports
