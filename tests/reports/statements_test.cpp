// The statements computed from account totals: the worked example to the
// franc, and the invariants on random balanced journals.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "reports/layout.h"
#include "reports/statements.h"
#include "tests/reports/exemple_fixture.h"
#include "tests/test_seed.h"

using namespace reports;
using core::Fcfa;

namespace {

using Amount = std::int64_t;

// Unwraps Fcfa::of without checking, so only amounts known to be in range go through it.
Fcfa francs(Amount n) { return *Fcfa::of(n); }

// Looks up a code in the example's (code, value) pairs. A code that isn't listed gives a default
// Fcfa, which is matched against statement lines the example leaves empty.
template <class Pairs>
Fcfa expected(const Pairs& pairs, std::string_view code) {
  for (const auto& [c, v] : pairs) {
    if (c == code) return francs(v);
  }
  return Fcfa();
}

TEST(Statements, CompteDeResultatOfTheExampleToTheFranc) {
  // compte_resultat works straight from account totals, without a books file, and gives the same
  // 42 lines as the report command.
  auto lines = compte_resultat(exemple::balance());
  ASSERT_TRUE(lines.ok()) << lines.error();
  ASSERT_EQ(lines->size(), 42u);
  for (const ResultatLine& line : *lines) {
    EXPECT_EQ(line.montant, expected(exemple::resultat(), line.code)) << line.code;
  }
  // The lines run from TA, first, to XI, the result, last.
  EXPECT_EQ(lines->front().code, "TA");
  EXPECT_EQ(lines->back().code, "XI");
}

TEST(Statements, BilanOfTheExampleToTheFranc) {
  // The 29 actif and 28 passif lines are each compared with the example's brut, amortissements and
  // net, or with its passif amount, and expected at 0 where the example has none.
  auto b = bilan(exemple::balance());
  ASSERT_TRUE(b.ok()) << b.error();
  ASSERT_EQ(b->actif.size(), 29u);
  ASSERT_EQ(b->passif.size(), 28u);
  for (const ActifLine& line : b->actif) {
    Amount brut = 0, amort = 0, net = 0;
    for (const auto& [code, eb, ea, en] : exemple::actif()) {
      if (code == line.code) brut = eb, amort = ea, net = en;
    }
    EXPECT_EQ(line.brut, francs(brut)) << line.code;
    EXPECT_EQ(line.amortissements, francs(amort)) << line.code;
    EXPECT_EQ(line.net, francs(net)) << line.code;
  }
  for (const PassifLine& line : b->passif) {
    EXPECT_EQ(line.montant, expected(exemple::passif(), line.code)) << line.code;
  }
}

// Totals near the books' limit: a line, a total or a net beyond 2^53 is
// the reports' French refusal, never a wrapped figure; at the limit itself
// the statements still answer.
TEST(Statements, ASumBeyondTheLimitIsRefusedNotWrapped) {
  // kMax is the largest amount the books allow, 2^53 according to the refusal message.
  const Amount max = Fcfa::kMax;
  const std::string refusal = "Un total du rapport dépasse la limite de 9 007 199 254 740 992 FCFA.";
  struct Case {
    const char* name;
    std::vector<std::tuple<const char*, Amount, Amount>> accounts;
    bool refused;
  };
  // Accepted: one account at the limit, or two at the limit that fall in different columns or
  // cancel out on one line. Refused: two sales adding past the limit on one line, a movement of
  // max against -max whose solde is 2 × max, and two asset lines summed into a total past the
  // limit.
  const Case cases[] = {
      {"one account at the limit", {{"7011", 0, max}, {"5211", max, 0}}, false},
      {"two sales on one line", {{"7011", 0, max}, {"7012", 0, 1}}, true},
      {"a client and a supplier each at the limit", {{"4111", max, 0}, {"4011", 0, max}}, false},
      {"a movement whose solde leaves the range", {{"5211", max, -max}}, true},
      {"two lines of a total", {{"2442", max, 0}, {"311", 1, 0}}, true},
      {"charges and produits of the same line", {{"6011", max, 0}, {"6012", 0, max}}, false},
  };
  for (const Case& c : cases) {
    AccountTotals totals;
    // Each entry becomes the totals of one account.
    for (const auto& [compte, debit, credit] : c.accounts) totals[compte] = exemple::movement(debit, credit);
    auto cr = compte_resultat(totals);
    auto b = bilan(totals);
    if (c.refused) {
      // A refused case needs at least one statement to refuse with the message, and the bilan's
      // error is the one looked at first.
      const std::string got = !b.ok() ? b.error() : (!cr.ok() ? cr.error() : "accepted");
      EXPECT_EQ(got, refusal) << c.name;
    } else {
      EXPECT_TRUE(cr.ok()) << c.name << ": " << cr.error();
      EXPECT_TRUE(b.ok()) << c.name << ": " << b.error();
    }
  }
}

// A class-4 account goes to the actif or the passif by its own balance; a
// depreciation goes to the column of the asset it depreciates; 109 is shown
// as a negative capital.
TEST(Statements, PlacementOfSignedAccounts) {
  struct Case {
    const char* compte;
    Movement movement;
    const char* code;
    Amount brut, amort, passif;
  };
  // Builds one account's movement from its debit and credit.
  auto m = [](Amount debit, Amount credit) { return exemple::movement(debit, credit); };
  // Each account is alone in the totals, with the line it must reach and its expected figures. An
  // actif line is checked on brut and amortissements, any other code on its passif amount.
  const Case cases[] = {
      {"4011", m(500, 0), "BH", 500, 0, 0},        // supplier with a debit balance
      {"4011", m(0, 500), "DJ", 0, 0, 500},
      {"4111", m(0, 700), "DI", 0, 0, 700},        // customer with a credit balance
      {"4191", m(0, 700), "DI", 0, 0, 700},
      {"4441", m(100, 0), "BJ", 100, 0, 0},        // crédit de TVA
      {"4441", m(0, 100), "DK", 0, 0, 100},
      {"4711", m(0, 100), "DM", 0, 0, 100},
      {"4781", m(100, 0), "BU", 100, 0, 0},
      {"4791", m(0, 100), "DV", 0, 0, 100},
      {"5211", m(0, 900), "DR", 0, 0, 900},        // overdrawn bank
      {"5611", m(0, 900), "DR", 0, 0, 900},
      {"5651", m(0, 900), "DQ", 0, 0, 900},
      {"2845", m(0, 40), "AN", 0, 40, 0},
      {"2813", m(0, 40), "AF", 0, 40, 0},
      {"2391", m(40, 0), "AK", 40, 0, 0},
      {"2392", m(40, 0), "AL", 40, 0, 0},
      {"4912", m(0, 40), "BI", 0, 40, 0},
      {"4998", m(0, 40), "DH", 0, 0, 40},
      {"1091", m(300, 0), "CB", 0, 0, -300},
      {"1291", m(300, 0), "CH", 0, 0, -300},
      {"1391", m(300, 0), "CJ", 0, 0, -300},
      {"1851", m(300, 0), "BJ", 300, 0, 0},
  };
  for (const Case& c : cases) {
    auto b = bilan({{c.compte, c.movement}});
    ASSERT_TRUE(b.ok()) << b.error();
    // actif_line answers null when the code is not an actif line, which sends the check to the
    // passif.
    const ActifLine* actif = actif_line(*b, c.code);
    if (actif) {
      EXPECT_EQ(actif->brut, francs(c.brut)) << c.compte;
      EXPECT_EQ(actif->amortissements, francs(c.amort)) << c.compte;
    } else {
      EXPECT_EQ(passif_montant(*b, c.code), francs(c.passif)) << c.compte;
    }
  }
}

// Every account of classes 1 to 8 the chart can hold lands on exactly one
// line: none falls off the statements.
TEST(Statements, EveryAccountHasALine) {
  // Checks the two-digit accounts 10 to 89 and the three-digit ones 100 to 899 (sub -1 adds no
  // digit), 880 numbers in all, each against the rule table of its statement.
  for (int n = 10; n < 90; ++n) {
    for (int sub = -1; sub < 10; ++sub) {
      std::string account = std::to_string(n) + (sub < 0 ? "" : std::to_string(sub));
      if (account_class(account) <= 5) {
        EXPECT_NE(find_bilan_rule(account), nullptr) << account;
      } else {
        EXPECT_NE(find_resultat_rule(account), nullptr) << account;
      }
    }
  }
}

// Random balanced journals over accounts of every kind: the balance
// balances, total actif = total passif, XI = produits - charges = CJ.
TEST(Statements, RandomBalancedJournalsKeepTheInvariants) {
  const char* accounts[] = {"1013", "1091", "1211", "1291", "131",  "162",  "172",  "1851", "1961", "2131",
                            "2152", "2231", "2313", "2391", "2442", "2451", "2511", "2613", "2751", "2813",
                            "2844", "2845", "2934", "311",  "3211", "391",  "4011", "4091", "4111", "4191",
                            "4211", "4313", "4441", "4452", "4621", "4711", "4761", "4771", "4781", "4791",
                            "4811", "4851", "4911", "4998", "5021", "5111", "5211", "5611", "5651", "5711",
                            "5851", "5901", "5991", "6011", "6031", "6055", "6121", "6222", "6318", "6411",
                            "6581", "6611", "6711", "6813", "6971", "7011", "7021", "7061", "7071", "7181",
                            "7221", "7341", "7581", "7711", "7811", "7871", "7911", "7971", "8121", "8221",
                            "8341", "8411", "8511", "8611", "8711", "8811", "8911"};
  const unsigned seed = test_support::test_seed();  // TAMAREL_TEST_SEED replays a failure
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(accounts) - 1);
  // Amounts run from 1 to 50 000 000. With at most 40 vouchers of at most six lines per journal,
  // no account total comes near 2^53, so both statements must answer.
  std::uniform_int_distribution<Amount> amount(1, 50'000'000);
  for (int journal = 0; journal < 300; ++journal) {
    std::map<std::string, std::pair<Amount, Amount>> sums;
    Amount sum_debit = 0, sum_credit = 0;
    // Journals hold 1 to 40 vouchers, cycling with the journal's number, and vouchers hold 2 to 6
    // lines.
    const int vouchers = 1 + journal % 40;
    for (int v = 0; v < vouchers; ++v) {
      // A voucher: one or more debits, one or more credits, equal sums.
      const int lines = 2 + v % 5;
      // open tracks the debits minus the credits of the lines drawn so far.
      Amount open = 0;
      // All lines but the last alternate debit and credit, and the last balances the voucher. With
      // three lines, a debit of 800 and a credit of 300 leave 500, which the last line credits; a
      // debit of 300 and a credit of 800 leave -500, which it debits.
      for (int l = 0; l < lines - 1; ++l) {
        Amount a = amount(random);
        if (l % 2 == 0) sums[accounts[pick(random)]].first += a, open += a;
        else sums[accounts[pick(random)]].second += a, open -= a;
      }
      if (open > 0) sums[accounts[pick(random)]].second += open;
      else sums[accounts[pick(random)]].first -= open;
    }
    AccountTotals totals;
    for (const auto& [account, m] : sums) {
      sum_debit += m.first, sum_credit += m.second;
      totals[account] = exemple::movement(m.first, m.second);
    }
    // Summing per account must keep total debits equal to total credits.
    ASSERT_EQ(sum_debit, sum_credit);

    auto b = bilan(totals);
    auto cr = compte_resultat(totals);
    ASSERT_TRUE(b.ok() && cr.ok());
    // Total actif must equal total passif in every journal.
    ASSERT_EQ(actif_line(*b, "BZ")->net, passif_montant(*b, "DZ")) << "journal " << journal;
    Amount produits_moins_charges = 0, results_accounts = 0, detail_lines = 0;
    for (const auto& [account, m] : sums) {
      // Accounts of classes 6 and above give the result as credits minus debits; accounts starting
      // with 13 are summed apart because CJ includes them.
      if (account_class(account) >= 6) produits_moins_charges += m.second - m.first;
      if (account.starts_with("13")) results_accounts += m.second - m.first;
    }
    for (const ResultatLine& line : *cr) {
      // The detail lines, totals left out, must add up to produits minus charges, so each such
      // account is counted on exactly one line.
      if (!line.total) detail_lines += line.montant.francs();
    }
    ASSERT_EQ(montant(*cr, "XI"), francs(produits_moins_charges)) << "journal " << journal;
    ASSERT_EQ(detail_lines, produits_moins_charges) << "journal " << journal;
    // CJ is the year's result plus the balance the 13 accounts already carry.
    ASSERT_EQ(passif_montant(*b, "CJ"), francs(produits_moins_charges + results_accounts)) << "journal " << journal;
  }
}

}  // namespace
