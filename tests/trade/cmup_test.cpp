// The stock after entries at different costs, exits and returns, as a
// table: each case is a sequence of operations and the stock after each one
// (units, value in francs, and the unit cost it shows).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trade/cmup.h"

namespace {

using core::Fcfa;
using trade::StockPosition;

// Dereferences the result of Fcfa::of without checking it, so every amount the table passes
// through here must be one that Fcfa::of accepts.
Fcfa fcfa(std::int64_t francs) { return *Fcfa::of(francs); }

// apply maps entree to trade::after_entry, sortie to trade::after_exit and retour to
// trade::after_return.
enum class Op { entree, sortie, retour };

// A stock as the table writes it: units, value and shown CMUP in francs.
struct Position {
  std::int64_t quantite;
  std::int64_t valeur;
  std::int64_t cmup;
  // The table's cmup column becomes the position's third field, so a start such as {-3, 0, 900}
  // can carry a unit cost that its value alone does not give.
  StockPosition stock() const { return StockPosition{quantite, fcfa(valeur), fcfa(cmup)}; }
};

struct Step {
  Op op;
  std::int64_t quantite;
  std::int64_t cout;  // entries and returns only
  // The expected position after this step; the test compares its units, value and shown CMUP.
  Position after;
};

struct Case {
  const char* name;
  Position start;
  std::vector<Step> steps;
};

// Exits and returns name the article "ART-1", which is the name a refusal message would carry.
Result<StockPosition> apply(StockPosition stock, const Step& step) {
  switch (step.op) {
    case Op::entree: return trade::after_entry(stock, step.quantite, fcfa(step.cout));
    case Op::sortie: return trade::after_exit(stock, step.quantite, "ART-1");
    case Op::retour: return trade::after_return(stock, step.quantite, fcfa(step.cout), "ART-1");
  }
  // Reached only if op holds a value outside the three enumerators.
  return make_error("?");
}

// Worked example for the rounding case: three units are worth 301, so the first exit takes 301/3 =
// 100.33, rounded to 100, leaving 201. The next exit takes 100.5, rounded away from zero to 101,
// leaving 100. The last unit takes the remaining 100. In the dearer-return case, 5 units are worth
// 1000 and returning 4 at 300 would remove 1200, so the value stops at 0.
const std::vector<Case> kCases = {
    {"first entry takes its cost", {0, 0, 0}, {{Op::entree, 100, 1000, {100, 100000, 1000}}}},
    {"entries at two costs add their values",
     {0, 0, 0},
     {{Op::entree, 100, 1000, {100, 100000, 1000}}, {Op::entree, 300, 1400, {400, 520000, 1300}}}},
    {"a unit cost between two francs is never rounded into the value",
     {0, 0, 0},
     {{Op::entree, 1000, 10, {1000, 10000, 10}},
      {Op::entree, 1000, 11, {2000, 21000, 11}},
      {Op::sortie, 1000, 0, {1000, 10500, 11}},
      {Op::sortie, 1000, 0, {0, 0, 11}}}},
    {"exits take their share of the value and keep the CMUP",
     {0, 0, 0},
     {{Op::entree, 100, 1000, {100, 100000, 1000}},
      {Op::entree, 300, 1400, {400, 520000, 1300}},
      {Op::sortie, 150, 0, {250, 325000, 1300}},
      {Op::entree, 250, 1500, {500, 700000, 1400}}}},
    {"each exit is rounded once, halves away from zero, and the last unit takes what remains",
     {0, 0, 0},
     {{Op::entree, 1, 100, {1, 100, 100}},
      {Op::entree, 1, 101, {2, 201, 101}},
      {Op::entree, 1, 100, {3, 301, 100}},
      {Op::sortie, 1, 0, {2, 201, 101}},
      {Op::sortie, 1, 0, {1, 100, 100}},
      {Op::sortie, 1, 0, {0, 0, 100}}}},
    {"an emptied stock takes the next entry's cost",
     {0, 0, 0},
     {{Op::entree, 10, 500, {10, 5000, 500}}, {Op::sortie, 10, 0, {0, 0, 500}}, {Op::entree, 5, 800, {5, 4000, 800}}}},
    {"a return to the supplier takes its cost out of the value",
     {0, 0, 0},
     {{Op::entree, 100, 1000, {100, 100000, 1000}},
      {Op::entree, 100, 2000, {200, 300000, 1500}},
      {Op::retour, 50, 2000, {150, 200000, 1333}}}},
    {"returning everything leaves no value and keeps the last CMUP",
     {0, 0, 0},
     {{Op::entree, 20, 700, {20, 14000, 700}}, {Op::retour, 20, 700, {0, 0, 700}}}},
    {"a return dearer than the stock's value leaves a value of 0, never negative",
     {0, 0, 0},
     {{Op::entree, 10, 100, {10, 1000, 100}},
      {Op::entree, 10, 300, {20, 4000, 200}},
      {Op::sortie, 15, 0, {5, 1000, 200}},
      {Op::retour, 4, 300, {1, 0, 0}}}},
    {"a quantity typed below zero before movements existed: only the units left held carry the cost",
     {-3, 0, 900},
     {{Op::entree, 10, 400, {7, 2800, 400}}}},
};

// Each case starts from its own start position and feeds each step's result into the next step, so
// one wrong step also shows up in the later steps of that case.
TEST(Cmup, TableOfCases) {
  for (const Case& c : kCases) {
    StockPosition stock = c.start.stock();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      auto next = apply(stock, c.steps[i]);
      // An assertion ends the test here, because the later steps would build on a position that
      // does not exist.
      ASSERT_TRUE(next.ok()) << c.name << ", step " << i << ": " << next.error();
      const Position& want = c.steps[i].after;
      EXPECT_EQ(next->quantite, want.quantite) << c.name << ", step " << i;
      EXPECT_EQ(next->valeur.francs(), want.valeur) << c.name << ", step " << i;
      // The shown CMUP can differ from value/units: 21000 over 2000 units is 10.5 and shows as 11,
      // yet an exit of 1000 units still takes exactly 10500.
      EXPECT_EQ(next->cmup().francs(), want.cmup) << c.name << ", step " << i;
      stock = *next;
    }
  }
}

TEST(Cmup, RefusalsNameTheArticleAndTheQuantities) {
  const StockPosition stock{4, fcfa(1000), fcfa(250)};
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
  auto beyond = trade::after_entry({1, fcfa(1), fcfa(1)}, std::int64_t{1} << 40, fcfa(std::int64_t{1} << 20));
  // 2^40 units at 2^20 francs make 2^60 francs, which is past the 2^53 limit, so the entry is
  // refused with this message.
  ASSERT_FALSE(beyond.ok());
  EXPECT_EQ(beyond.error(), "La valeur du stock dépasse la limite de 2^53 FCFA.");
  // So is an entry into a stock already worth 2^53.
  EXPECT_FALSE(trade::after_entry({1, fcfa(Fcfa::kMax), fcfa(Fcfa::kMax)}, 1, fcfa(1)).ok());
}

}  // namespace
