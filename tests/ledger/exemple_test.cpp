// The worked example of the reference (a month of a trading SME): its
// vouchers, read from exemple.md and entered through the commands, give its
// journal totals and its trial balance to the franc.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>

#include "fixture.h"

namespace ledger_test {
namespace {

const std::string kExample = std::string(TAMAREL_OHADA_DIR) + "/exemple.md";

// "10 000 000" -> 10000000; an empty cell -> 0.
std::int64_t francs(std::string cell) {
  std::string digits;
  for (char c : cell) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits.empty() ? 0 : std::stoll(digits);
}

std::vector<std::string> cells(const std::string& row) {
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

Example read_example() {
  Example example;
  std::ifstream in(kExample);
  EXPECT_TRUE(in) << kExample;
  const std::regex heading(R"(^\*\*E\d+\*\* — (\d\d)/(\d\d)/(\d{4}) — journal \*\*([A-Z]{2})\*\* — (.+)$)");
  std::string section;
  Json* current = nullptr;
  for (std::string row; std::getline(in, row);) {
    std::smatch m;
    if (row.starts_with("## ")) section = row;
    if (std::regex_match(row, m, heading)) {
      example.pieces.push_back(Json{{"date", m[3].str() + "-" + m[2].str() + "-" + m[1].str()},
                                    {"journal", m[4].str()},
                                    {"libelle", m[5].str()},
                                    {"reference", ""},
                                    {"lignes", Json::array()}});
      current = &example.pieces.back();
      continue;
    }
    if (!row.starts_with("| ") || row.starts_with("| |")) continue;
    const auto c = cells(row);
    if (c.empty() || c[0].empty() || c[0].find_first_not_of("0123456789") != std::string::npos) continue;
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
    if (std::regex_search(row, m, total)) example.journal_total = francs(m[1].str());
  }
  return example;
}

TEST_F(BooksTest, TheWorkedExampleGivesItsJournalTotalsAndTrialBalance) {
  const Example example = read_example();
  ASSERT_EQ(example.pieces.size(), 16u);
  ASSERT_EQ(example.journal_total, 41708000);

  // The example uses three 4-digit accounts the seeded chart leaves to the
  // user: they are added as sub-accounts, with the example's labels.
  for (const char* numero : {"2442", "2844", "6055"}) {
    ok(ledger::add_compte, {{"compte", {{"numero", numero}, {"intitule", example.labels.at(numero)}}}});
  }
  std::vector<std::int64_t> ids;
  for (const Json& p : example.pieces) ids.push_back(add(p));
  const Json validated = validate(ids);
  ASSERT_EQ(validated.size(), 16u);

  std::int64_t debit = 0, credit = 0;
  std::map<std::string, int> per_journal;
  for (const Json& v : validated) {
    debit += v["total_debit"].get<std::int64_t>();
    credit += v["total_credit"].get<std::int64_t>();
    ++per_journal[v["journal"]];
  }
  EXPECT_EQ(debit, example.journal_total);
  EXPECT_EQ(credit, example.journal_total);
  EXPECT_EQ(per_journal, (std::map<std::string, int>{{"AC", 1}, {"BQ", 9}, {"CA", 1}, {"OD", 4}, {"VT", 1}}));
  EXPECT_EQ(validated.back()["numero"], "OD-2025-0004");

  // The trial balance from the stored journal, account by account.
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> balance;
  for (const std::string& row : raw().column(
           "SELECT compte || ' ' || CAST(sum(debit) AS INTEGER) || ' ' || CAST(sum(credit) AS INTEGER) "
           "FROM ecritures GROUP BY compte")) {
    std::istringstream fields(row);
    std::string compte;
    std::int64_t d = 0, c = 0;
    fields >> compte >> d >> c;
    balance[compte] = {d, c};
  }
  EXPECT_EQ(balance, example.balance);
  EXPECT_EQ(ok(ledger::verifier_journal, Json::object())["ok"], true);
}

}  // namespace
}  // namespace ledger_test
