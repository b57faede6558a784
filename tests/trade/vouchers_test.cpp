// The vouchers each operation posts, checked to the franc against the
// worked example of January 2025 (SARL Exemple): E03 (purchase F-001),
// E05 (sale V-001), E07 (partial payment), E09 (partial collection) and E15
// (stock count, initial stock 0). Supplier and client accounts are their
// sub-accounts of 4011 and 4111 here, as the commands create them.
#include <gtest/gtest.h>

#include "trade/vouchers.h"

namespace {

using core::Fcfa;

// Unwraps the result of Fcfa::of without a check, so every literal passed here must be an amount
// it accepts; the tests only pass whole, non-negative francs.
Fcfa fcfa(std::int64_t francs) { return *Fcfa::of(francs); }

// One expected ledger line: the account, then its debit and its credit in whole francs. In every
// row below one of the two sides is zero.
struct Expected {
  std::string compte;
  std::int64_t debit;
  std::int64_t credit;
};

// Checks the voucher's lines in order against the expected rows, then checks that the voucher
// balances on its own sums, so a balanced voucher with its lines out of order still fails. Each
// failure message carries the voucher's libelle and the line index.
void expect_lines(const ledger::Piece& voucher, const std::vector<Expected>& expected) {
  // An ASSERT returns from this void helper when the counts differ, so the loop below never
  // indexes past the end of either vector.
  ASSERT_EQ(voucher.lignes.size(), expected.size()) << voucher.libelle;
  std::int64_t debit = 0, credit = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(voucher.lignes[i].compte, expected[i].compte) << voucher.libelle << " line " << i;
    EXPECT_EQ(voucher.lignes[i].debit.francs(), expected[i].debit) << voucher.libelle << " line " << i;
    EXPECT_EQ(voucher.lignes[i].credit.francs(), expected[i].credit) << voucher.libelle << " line " << i;
    debit += voucher.lignes[i].debit.francs();
    credit += voucher.lignes[i].credit.francs();
  }
  // The sums come from the voucher itself, not from the expected rows, so the balance is checked
  // even if a row in a test were mistyped.
  EXPECT_EQ(debit, credit) << voucher.libelle;
}

TEST(Vouchers, PurchaseF001IsE03) {
  // 300 at 10,000 plus 200 at 5,000 gives 4,000,000 before TVA. The normal rate adds 720,000 (18
  // %), so the supplier is credited 4,720,000.
  auto totals = trade::document_totals({{1, 300, fcfa(10'000)}, {2, 200, fcfa(5'000)}}, trade::kTauxNormal);
  ASSERT_TRUE(totals.ok());
  const auto voucher = trade::purchase_voucher({"2025-01-05", "F-001", "Fournisseur Diallo"}, *totals, "4011001");
  EXPECT_EQ(voucher.journal, "AC");
  EXPECT_EQ(voucher.date, "2025-01-05");
  EXPECT_EQ(voucher.reference, "F-001");
  expect_lines(voucher, {{"6011", 4'000'000, 0}, {"4452", 720'000, 0}, {"4011001", 0, 4'720'000}});
}

// The return takes the same document totals as the purchase and swaps every side: the supplier is
// debited, and 6011 and 4452 are credited.
TEST(Vouchers, AReturnReversesThePurchaseForThePartSentBack) {
  auto whole = trade::document_totals({{1, 300, fcfa(10'000)}, {2, 200, fcfa(5'000)}}, trade::kTauxNormal);
  ASSERT_TRUE(whole.ok());
  const auto voucher = trade::return_voucher({"2025-01-08", "F-001", "Fournisseur Diallo"}, *whole, "4011001");
  EXPECT_EQ(voucher.journal, "AC");
  EXPECT_EQ(voucher.libelle, "Retour achat F-001 - Fournisseur Diallo");
  expect_lines(voucher, {{"4011001", 4'720'000, 0}, {"6011", 0, 4'000'000}, {"4452", 0, 720'000}});
  // At 0 % there is no TVA line.
  expect_lines(trade::return_voucher({"2025-01-08", "F-002", "X"}, {fcfa(1'000), fcfa(0), fcfa(1'000)}, "4011002"),
               {{"4011002", 1'000, 0}, {"6011", 0, 1'000}});
}

TEST(Vouchers, SaleV001IsE05) {
  // 200 at 22,500 is 4,500,000 and 100 at 15,000 is 1,500,000. That gives 6,000,000 before TVA,
  // 1,080,000 of TVA at 18 % and 7,080,000 owed by the client.
  auto totals = trade::document_totals({{1, 200, fcfa(22'500)}, {2, 100, fcfa(15'000)}}, trade::kTauxNormal);
  ASSERT_TRUE(totals.ok());
  const auto voucher = trade::sale_voucher({"2025-01-10", "V-001", "Client Kone"}, *totals, "4111001");
  EXPECT_EQ(voucher.journal, "VT");
  expect_lines(voucher, {{"4111001", 7'080'000, 0}, {"7011", 0, 6'000'000}, {"4431", 0, 1'080'000}});
}

TEST(Vouchers, PaymentAndCollectionAreE07AndE09) {
  // A payment debits the supplier and credits the means; a collection debits the means and credits
  // the client. Banque selects journal BQ and account 5211, caisse selects CA and 5711, and the
  // amount posted is the one passed, not a document total.
  const auto paid = trade::payment_voucher({"2025-01-15", "F-001", "Fournisseur Diallo"}, fcfa(3'000'000),
                                           trade::Moyen::banque, "4011001");
  EXPECT_EQ(paid.journal, "BQ");
  expect_lines(paid, {{"4011001", 3'000'000, 0}, {"5211", 0, 3'000'000}});
  const auto collected = trade::collection_voucher({"2025-01-20", "V-001", "Client Kone"}, fcfa(5'000'000),
                                                   trade::Moyen::banque, "4111001");
  EXPECT_EQ(collected.journal, "BQ");
  expect_lines(collected, {{"5211", 5'000'000, 0}, {"4111001", 0, 5'000'000}});
  const auto cash = trade::payment_voucher({"2025-01-15", "F-002", "X"}, fcfa(59'000), trade::Moyen::caisse, "4011002");
  EXPECT_EQ(cash.journal, "CA");
  expect_lines(cash, {{"4011002", 59'000, 0}, {"5711", 0, 59'000}});
}

TEST(Vouchers, StockCountIsE15AndAFallReverses) {
  // From 0 to 1,500,000 the stock rises, so 311 is debited and 6031 credited for the difference.
  auto count = trade::inventory_voucher("2025-01-31", fcfa(0), fcfa(1'500'000));
  ASSERT_TRUE(count.has_value());
  EXPECT_EQ(count->journal, "OD");
  expect_lines(*count, {{"311", 1'500'000, 0}, {"6031", 0, 1'500'000}});
  // Going from 1,500,000 down to 1,200,000, the 300,000 difference posts on the opposite sides.
  auto fall = trade::inventory_voucher("2025-02-28", fcfa(1'500'000), fcfa(1'200'000));
  ASSERT_TRUE(fall.has_value());
  expect_lines(*fall, {{"6031", 300'000, 0}, {"311", 0, 300'000}});
  // An unchanged stock yields no voucher at all, rather than an empty one.
  EXPECT_FALSE(trade::inventory_voucher("2025-03-31", fcfa(1'200'000), fcfa(1'200'000)).has_value());
}

TEST(Vouchers, ZeroTvaLeavesNoLine) {
  // 2 at 500 at rate zero gives 1,000 both before and after TVA, and neither the purchase nor the
  // sale carries a TVA line.
  auto totals = trade::document_totals({{1, 2, fcfa(500)}}, trade::TauxTva{0});
  ASSERT_TRUE(totals.ok());
  expect_lines(trade::purchase_voucher({"2025-01-05", "F-9", "A"}, *totals, "4011001"),
               {{"6011", 1'000, 0}, {"4011001", 0, 1'000}});
  expect_lines(trade::sale_voucher({"2025-01-05", "V-9", "B"}, *totals, "4111001"),
               {{"4111001", 1'000, 0}, {"7011", 0, 1'000}});
}

TEST(Vouchers, MoyenReadOrRefused) {
  EXPECT_EQ(*trade::read_moyen("banque"), trade::Moyen::banque);
  EXPECT_EQ(*trade::read_moyen("caisse"), trade::Moyen::caisse);
  // Any word other than the two exact spellings is refused with this French message, which comes
  // back as the error of the result rather than as an exception.
  auto bad = trade::read_moyen("cheque");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "Le moyen de paiement doit être « banque » ou « caisse ».");
}

}  // namespace
