// Reading back the CSV files the program writes, to check them cell by cell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace csv_test {

// Every cell of a CSV text after its byte-order mark, quotes honoured (a
// quoted cell may hold ";", CR or LF); rows are not told apart.
inline std::vector<std::string> csv_cells(const std::string& text) {
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 3; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
      cells.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ';') {
      cells.emplace_back();
    } else if (!quoted && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      cells.emplace_back();
      ++i;
    } else {
      cells.back() += c;
    }
  }
  return cells;
}

inline bool is_whole_number(const std::string& cell) {
  const std::size_t digits = cell.starts_with('-') ? 1 : 0;
  return cell.size() > digits && cell.find_first_not_of("0123456789", digits) == std::string::npos;
}

// True when a spreadsheet would run the cell as a formula: it starts with
// "=", "+", "-", "@", a tab or a CR and is not a whole number.
inline bool runs_as_formula(const std::string& cell) {
  return !cell.empty() && !is_whole_number(cell) && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos;
}

// What a spreadsheet would run as a formula, written in the books' texts.
inline const std::vector<std::string> kFormulaTexts = {"=HYPERLINK(\"http://x\")", "+33 6", "-5", "@SUM(A1)",
                                                       "\tTab", "\rRetour"};

}  // namespace csv_test
