// The month's chiffre d'affaires and achats as folds over account totals:
// which accounts count, on which side, and the worked example's month.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "overview/books_figures.h"
#include "tests/reports/exemple_fixture.h"

namespace {

struct Case {
  const char* name;
  std::vector<std::tuple<std::string, exemple::Francs, exemple::Francs>> rows;  // compte, débit, crédit
  exemple::Francs chiffre_affaires;
  exemple::Francs achats;
};

// Worked numbers. Sales are credit minus debit over 70 and 709 accounts: (12 000 − 500) + 300 = 11
// 800, and 12 000 − 2 000 = 10 000. Purchases are debit minus credit: 10 000 − 1 000 + 50 = 9 050,
// where 6055 counts and 6031 and 603 do not. The last case gives 100 − 600 = −500 and 0 − 40 =
// −40.
const Case kCases[] = {
    {"no account", {}, 0, 0},
    {"sales net of their returns", {{"7011", 500, 12000}, {"7071", 0, 300}}, 11800, 0},
    {"rebates granted come off the sales", {{"7011", 0, 12000}, {"7091", 2000, 0}}, 10000, 0},
    {"purchases net of rebates obtained", {{"6011", 10000, 0}, {"6091", 0, 1000}, {"6055", 50, 0}}, 0, 9050},
    {"a stock change is not a purchase", {{"6011", 10000, 0}, {"6031", 3000, 0}, {"603", 0, 500}}, 0, 10000},
    {"other classes and neighbours are left out",
     {{"7", 0, 1}, {"71", 0, 5}, {"6", 7, 0}, {"61", 9, 0}, {"4011", 0, 10000}, {"5211", 100, 0}, {"758", 0, 4}},
     0, 0},
    {"a net that turns negative stays signed", {{"7011", 600, 100}, {"6011", 0, 40}}, -500, -40},
};

TEST(BooksFigures, CountTheRightAccountsOnTheRightSide) {
  for (const Case& c : kCases) {
    reports::AccountTotals totals;
    // Each row is assigned by account number, so a number repeated in one case keeps only its last
    // movement.
    for (const auto& [compte, debit, credit] : c.rows) totals[compte] = exemple::movement(debit, credit);
    auto sales = overview::chiffre_affaires(totals);
    auto purchases = overview::achats(totals);
    // An ASSERT inside the loop ends the whole test, so the cases after a failing one are not
    // checked.
    ASSERT_TRUE(sales.ok() && purchases.ok()) << c.name;
    EXPECT_EQ(sales->francs(), c.chiffre_affaires) << c.name;
    EXPECT_EQ(purchases->francs(), c.achats) << c.name;
  }
}

// January 2025 of the worked example: sales 7011 6 000 000; purchases 6011
// 4 000 000 and 6055 50 000 (the stock change 6031 is not one).
TEST(BooksFigures, TheWorkedExamplesMonth) {
  EXPECT_EQ(overview::chiffre_affaires(exemple::balance())->francs(), 6000000);
  EXPECT_EQ(overview::achats(exemple::balance())->francs(), 4050000);
}

// Each side holds a total at core::Fcfa::kMax plus one more franc on a second account, so the sum
// passes the books' range.
TEST(BooksFigures, ATotalBeyondTheBooksRangeIsRefused) {
  reports::AccountTotals totals;
  totals["7011"] = exemple::movement(0, core::Fcfa::kMax);
  totals["7012"] = exemple::movement(0, 1);
  totals["6011"] = exemple::movement(core::Fcfa::kMax, 0);
  totals["6012"] = exemple::movement(1, 0);
  // The refusal is compared word for word, including the limit it quotes.
  EXPECT_EQ(overview::chiffre_affaires(totals).error(), "Un total du rapport dépasse la limite de 9 007 199 254 740 992 FCFA.");
  // The purchase side is given the same overflow on 6011 and 6012 and must also fail.
  EXPECT_FALSE(overview::achats(totals).ok());
}

}  // namespace
