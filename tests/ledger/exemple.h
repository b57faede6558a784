// The worked example of the reference (a month of a trading SME), read
// from exemple.md: its vouchers as the page sends them, the labels of the
// accounts it uses, its trial balance and its journal total.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "core/json.h"

namespace ledger_test {
namespace exemple {

// The directory comes from the TAMAREL_OHADA_DIR build definition.
inline const std::string kExample = std::string(TAMAREL_OHADA_DIR) + "/exemple.md";

// "10 000 000" -> 10000000; an empty cell -> 0.
inline std::int64_t francs(std::string cell) {
  // Only ASCII digits are kept, so any separator, including multibyte spaces and a unit, is
  // dropped.
  std::string digits;
  for (char c : cell) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits.empty() ? 0 : std::stoll(digits);
}

// Splits a Markdown table row into its cells trimmed of spaces, skipping the leading bar and
// ignoring text after the last one: "| 6011 | Achats |" gives "6011" and "Achats".
inline std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  std::size_t start = 1;
  for (std::size_t bar; (bar = row.find('|', start)) != std::string::npos; start = bar + 1) {
    std::string cell = row.substr(start, bar - start);
    const auto first = cell.find_first_not_of(' ');
    out.push_back(first == std::string::npos ? "" : cell.substr(first, cell.find_last_not_of(' ') - first + 1));
  }
  return out;
}

struct Example {
  std::vector<Json> pieces;                 // in the order of the example
  std::map<std::string, std::string> labels;  // account -> label as printed
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> balance;  // account -> total debit, credit
  std::int64_t journal_total = 0;
};

// Reads the file twice: a first pass for vouchers, lines, labels and balance, a second for the
// journal total.
inline Example read_example() {
  Example example;
  std::ifstream in(kExample);
  EXPECT_TRUE(in) << kExample;
  // Captures day, month, year, a two-letter journal and the label; the date is rebuilt as
  // YYYY-MM-DD.
  const std::regex heading(R"(^\*\*E\d+\*\* — (\d\d)/(\d\d)/(\d{4}) — journal \*\*([A-Z]{2})\*\* — (.+)$)");
  std::string section;
  Json* current = nullptr;
  for (std::string row; std::getline(in, row);) {
    std::smatch m;
    // Remembers the latest "## " heading, which decides below whether a table row is a voucher
    // line or a balance row.
    if (row.starts_with("## ")) section = row;
    if (std::regex_match(row, m, heading)) {
      example.pieces.push_back(Json{{"date", m[3].str() + "-" + m[2].str() + "-" + m[1].str()},
                                    {"journal", m[4].str()},
                                    {"libelle", m[5].str()},
                                    {"reference", ""},
                                    {"lignes", Json::array()}});
      // Reset after each push, since a push can move the vector's elements.
      current = &example.pieces.back();
      continue;
    }
    if (!row.starts_with("| ") || row.starts_with("| |")) continue;
    const auto c = cells(row);
    // Keeps only rows whose first cell is all digits, which drops header, separator and total
    // rows.
    if (c.empty() || c[0].empty() || c[0].find_first_not_of("0123456789") != std::string::npos) continue;
    // In section 1 a row is a line of the current voucher, and its label is recorded for the
    // account.
    if (section.starts_with("## 1.") && current != nullptr && c.size() >= 4) {
      (*current)["lignes"].push_back(
          Json{{"compte", c[0]}, {"libelle", c[1]}, {"debit", francs(c[2])}, {"credit", francs(c[3])}});
      example.labels[c[0]] = c[1];
    } else if (section.starts_with("## 2.") && c.size() >= 4) {
      example.balance[c[0]] = {francs(c[2]), francs(c[3])};
    }
  }
  std::ifstream again(kExample);
  const std::regex total(R"(Total du livre-journal : débit ([\d ]+) = crédit)");
  for (std::string row; std::getline(again, row);) {
    std::smatch m;
    // The last matching line wins.
    if (std::regex_search(row, m, total)) example.journal_total = francs(m[1].str());
  }
  return example;
}

}  // namespace exemple
}  // namespace ledger_test
