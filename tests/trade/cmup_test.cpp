// The CMUP after entries at different costs, exits and returns, as a table:
// each case is a sequence of operations and the stock after each one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trade/cmup.h"

namespace {

using core::Fcfa;
using trade::StockPosition;

Fcfa fcfa(std::int64_t francs) { return *Fcfa::of(francs); }

enum class Op { entree, sortie, retour };

// A stock as the table writes it: units and CMUP in francs.
struct Position {
  std::int64_t quantite;
  std::int64_t cmup;
  StockPosition stock() const { return StockPosition{quantite, fcfa(cmup)}; }
};

struct Step {
  Op op;
  std::int64_t quantite;
  std::int64_t cout;  // entries and returns only
  Position after;
};

struct Case {
  const char* name;
  Position start;
  std::vector<Step> steps;
};

Result<StockPosition> apply(StockPosition stock, const Step& step) {
  switch (step.op) {
    case Op::entree: return trade::after_entry(stock, step.quantite, fcfa(step.cout));
    case Op::sortie: return trade::after_exit(stock, step.quantite, "ART-1");
    case Op::retour: return trade::after_return(stock, step.quantite, fcfa(step.cout), "ART-1");
  }
  return make_error("?");
}

const std::vector<Case> kCases = {
    {"first entry takes its cost", {0, 0}, {{Op::entree, 100, 1000, {100, 1000}}}},
    {"entries at two costs average by quantity",
     {0, 0},
     {{Op::entree, 100, 1000, {100, 1000}}, {Op::entree, 300, 1400, {400, 1300}}}},
    {"exits leave at the CMUP and keep it",
     {0, 0},
     {{Op::entree, 100, 1000, {100, 1000}},
      {Op::entree, 300, 1400, {400, 1300}},
      {Op::sortie, 150, 0, {250, 1300}},
      {Op::entree, 250, 1500, {500, 1400}}}},
    {"the mean is rounded to the franc, halves away from zero",
     {0, 0},
     {{Op::entree, 1, 100, {1, 100}}, {Op::entree, 1, 101, {2, 101}}, {Op::entree, 1, 100, {3, 101}}}},
    {"rounding down below the half",
     {0, 0},
     {{Op::entree, 3, 100, {3, 100}}, {Op::entree, 1, 101, {4, 100}}}},
    {"an emptied stock takes the next entry's cost",
     {0, 0},
     {{Op::entree, 10, 500, {10, 500}}, {Op::sortie, 10, 0, {0, 500}}, {Op::entree, 5, 800, {5, 800}}}},
    {"a return to the supplier takes its cost out of the mean",
     {0, 0},
     {{Op::entree, 100, 1000, {100, 1000}},
      {Op::entree, 100, 2000, {200, 1500}},
      {Op::retour, 50, 2000, {150, 1333}}}},
    {"returning everything keeps the last CMUP",
     {0, 0},
     {{Op::entree, 20, 700, {20, 700}}, {Op::retour, 20, 700, {0, 700}}}},
    {"a return dearer than the stock's value leaves a CMUP of 0, never negative",
     {0, 0},
     {{Op::entree, 10, 100, {10, 100}},
      {Op::entree, 10, 300, {20, 200}},
      {Op::sortie, 15, 0, {5, 200}},
      {Op::retour, 4, 300, {1, 0}}}},
    {"a quantity typed below zero before movements existed restarts the mean",
     {-3, 900},
     {{Op::entree, 10, 400, {7, 400}}}},
};

TEST(Cmup, TableOfCases) {
  for (const Case& c : kCases) {
    StockPosition stock = c.start.stock();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      auto next = apply(stock, c.steps[i]);
      ASSERT_TRUE(next.ok()) << c.name << ", step " << i << ": " << next.error();
      EXPECT_EQ(next->quantite, c.steps[i].after.quantite) << c.name << ", step " << i;
      EXPECT_EQ(next->cmup.francs(), c.steps[i].after.cmup) << c.name << ", step " << i;
      stock = *next;
    }
  }
}

TEST(Cmup, RefusalsNameTheArticleAndTheQuantities) {
  const StockPosition stock{4, fcfa(250)};
  auto exit = trade::after_exit(stock, 5, "ART-002 Stylo bleu");
  ASSERT_FALSE(exit.ok());
  EXPECT_EQ(exit.error(), "Stock insuffisant pour l'article ART-002 Stylo bleu : 4 disponible(s), 5 demandé(s).");
  EXPECT_FALSE(trade::after_return(stock, 5, fcfa(250), "A").ok());
  for (std::int64_t bad : {0, -1}) {
    EXPECT_FALSE(trade::after_entry(stock, bad, fcfa(100)).ok());
    EXPECT_FALSE(trade::after_exit(stock, bad, "A").ok());
  }
  EXPECT_FALSE(trade::after_entry(stock, 1, fcfa(-1)).ok());
  // A value beyond 2^53 is refused rather than wrapped, naming what overflowed.
  auto beyond = trade::after_entry({1, fcfa(1)}, std::int64_t{1} << 40, fcfa(std::int64_t{1} << 20));
  ASSERT_FALSE(beyond.ok());
  EXPECT_EQ(beyond.error(), "La valeur du stock dépasse la limite de 2^53 FCFA.");
  // So is a mean whose stock would be worth more than 2^53 once rounded.
  EXPECT_FALSE(trade::after_entry({1, fcfa(Fcfa::kMax)}, 1, fcfa(1)).ok());
}

}  // namespace
