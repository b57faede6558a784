// TVA rounded once per document, halves away from zero; totals that are the
// sums of the lines; the rate as the page sends it.
#include <gtest/gtest.h>

#include "trade/document_totals.h"

namespace {

using core::Fcfa;
using trade::DocumentLine;
using trade::DocumentTotals;
using trade::TauxTva;

// Dereferences the result of Fcfa::of without a check, so it only suits amounts Fcfa::of accepts;
// the refusal cases below show that negative prices and prices up to 2^53 pass through it, leaving
// document_totals to refuse them.
Fcfa fcfa(std::int64_t francs) { return *Fcfa::of(francs); }

// A line of `quantite` units of article `article` at `prix`.
DocumentLine line(std::int64_t article, std::int64_t quantite, std::int64_t prix) {
  // The fields go in aggregate order: article id, quantity, unit price.
  return DocumentLine{article, quantite, fcfa(prix)};
}

// The expected totals go in the order HT, TVA, TTC, and are compared whole with EXPECT_EQ.
DocumentTotals totals_of(std::int64_t ht, std::int64_t tva, std::int64_t ttc) {
  return DocumentTotals{fcfa(ht), fcfa(tva), fcfa(ttc)};
}

// TauxTva counts hundredths of a percent (read_taux turns 18 into 1800), so the TVA is ht ×
// centiemes / 10 000: 25 × 1800 / 10 000 = 4.5 → 5, and −25 gives −4.5 → −5.
TEST(Tva, RoundedToTheFrancHalvesAwayFromZero) {
  struct Case {
    std::int64_t ht;
    TauxTva taux;
    std::int64_t tva;
  };
  const Case cases[] = {
      {4'000'000, {1800}, 720'000},  // the example's invoice F-001
      {6'000'000, {1800}, 1'080'000},
      {25, {1800}, 5},    // 4.5 → 5
      {24, {1800}, 4},    // 4.32 → 4
      {75, {1800}, 14},   // 13.5 → 14
      {1, {1800}, 0},     // 0.18 → 0
      {50, {1925}, 10},   // 9.625 → 10
      {2, {1925}, 0},     // 0.385 → 0
      {999'999, {0}, 0},
      {-25, {1800}, -5},  // a credit note rounds away from zero too
  };
  for (const Case& c : cases) {
    // tva_of returns an optional-like value; the ht is streamed so that a failing row of the table
    // can be found.
    const auto tva = trade::tva_of(fcfa(c.ht), c.taux);
    ASSERT_TRUE(tva.has_value()) << c.ht;
    EXPECT_EQ(tva->francs(), c.tva) << c.ht << " at " << c.taux.centiemes;
  }
}

TEST(Tva, OncePerDocumentNotPerLine) {
  // Three lines of 25 F: per line 4.5 → 5 each would give 15; on the
  // document's 75 F the TVA is 13.5 → 14.
  const std::vector<DocumentLine> lines = {line(1, 1, 25), line(2, 1, 25), line(3, 1, 25)};
  auto totals = trade::document_totals(lines, trade::kTauxNormal);
  ASSERT_TRUE(totals.ok()) << totals.error();
  // The TTC is HT plus the rounded TVA: 75 + 14 = 89.
  EXPECT_EQ(*totals, totals_of(75, 14, 89));
}

TEST(DocumentTotals, SumsOfTheLines) {
  // 300 × 10 000 + 200 × 5 000 = 4 000 000 HT; 18 % of it is 720 000, and at a rate of 0 the TTC
  // equals the HT.
  const std::vector<DocumentLine> lines = {line(1, 300, 10'000), line(2, 200, 5'000)};
  auto totals = trade::document_totals(lines, trade::kTauxNormal);
  ASSERT_TRUE(totals.ok()) << totals.error();
  EXPECT_EQ(*totals, totals_of(4'000'000, 720'000, 4'720'000));
  auto untaxed = trade::document_totals(lines, TauxTva{0});
  ASSERT_TRUE(untaxed.ok());
  EXPECT_EQ(*untaxed, totals_of(4'000'000, 0, 4'000'000));
}

// Lines are numbered from 1 in the messages, and the first bad line is named. The limit is
// inclusive: one line of 2^53 passes the line and HT checks and only its TTC overflows, while 2^52
// + 2^52 + 1 overflows the HT although each line is within the limit.
TEST(DocumentTotals, RefusedInFrench) {
  struct Case {
    std::vector<DocumentLine> lines;
    const char* error;
  };
  const Case cases[] = {
      {{}, "Le document doit avoir au moins une ligne."},
      {{line(1, 1, 10), line(2, 0, 10)}, "Ligne 2 : la quantité doit être un entier positif."},
      {{line(1, -4, 10)}, "Ligne 1 : la quantité doit être un entier positif."},
      {{line(1, 1, -10)}, "Ligne 1 : le prix unitaire ne peut pas être négatif."},
      {{line(1, std::int64_t{1} << 30, std::int64_t{1} << 30)}, "Ligne 1 : le montant dépasse la limite de 2^53 FCFA."},
      {{line(1, 1, std::int64_t{1} << 52), line(2, 1, std::int64_t{1} << 52), line(3, 1, 1)},
       "Le total hors taxe dépasse la limite de 2^53 FCFA."},
      {{line(1, 1, std::int64_t{1} << 53)}, "Le total toutes taxes dépasse la limite de 2^53 FCFA."},
  };
  for (const Case& c : cases) {
    // Every case uses the normal rate, so the last case's overflow comes from its 18 % TVA.
    auto totals = trade::document_totals(c.lines, trade::kTauxNormal);
    ASSERT_FALSE(totals.ok()) << c.error;
    EXPECT_EQ(totals.error(), c.error);
  }
}

// Both bounds, 0 and 100, are accepted. A value with three decimals, a number sent as a string, or
// null all get the same single message.
TEST(TauxTva, ReadFromThePagesPercent) {
  EXPECT_EQ(trade::read_taux(Json(18))->centiemes, 1800);
  EXPECT_EQ(trade::read_taux(Json(19.25))->centiemes, 1925);
  EXPECT_EQ(trade::read_taux(Json(0))->centiemes, 0);
  EXPECT_EQ(trade::read_taux(Json(100))->centiemes, 10000);
  for (const Json& bad : {Json(-1), Json(100.5), Json(18.125), Json("18"), Json(nullptr)}) {
    auto taux = trade::read_taux(bad);
    ASSERT_FALSE(taux.ok()) << bad.dump();
    EXPECT_EQ(taux.error(), "Le taux de TVA doit être un pourcentage entre 0 et 100 (deux décimales au plus).");
  }
}

}  // namespace
