// The report commands over a real books file: the worked example entered
// through the ledger's commands gives its balance, Compte de résultat and
// Bilan to the franc; drafts count only when asked for; the grand livre
// pages; the closing of the exercice.
#include <gtest/gtest.h>

#include "ledger/closing.h"
#include "reports/report_commands.h"
#include "tests/reports/books_fixture.h"

using namespace reports;
using ledger::cloturer_exercice;

namespace {

using Reports = BooksFixture;

// The January period of the example; the balance and grand livre tests copy it and add their own
// keys.
const Json kJanuary{{"du", "2025-01-01"}, {"au", "2025-01-31"}};

// Returns the first line whose code matches, or a null Json when no line has it.
Json line_of(const Json& lines, const std::string& code) {
  for (const Json& l : lines) {
    if (l["code"] == code) return l;
  }
  return nullptr;
}

TEST_F(Reports, BalanceOfTheExampleToTheFranc) {
  enter_example();
  auto balance = run(get_balance, kJanuary);
  ASSERT_TRUE(balance.ok()) << balance.error();
  // Each row is compared with the example's expected movements; the sizes must match first so that
  // no expected account can be missing.
  const auto expected = exemple::balance();
  ASSERT_EQ((*balance)["comptes"].size(), expected.size());
  for (const Json& row : (*balance)["comptes"]) {
    const auto& m = expected.at(row["compte"].get<std::string>());
    EXPECT_EQ(row["debit"], m.debit) << row["compte"];
    EXPECT_EQ(row["credit"], m.credit) << row["compte"];
    // A row shows its balance on one side only: a solde of 300 gives 300 debtor and 0 creditor,
    // and a solde of -300 gives the reverse.
    EXPECT_EQ(row["solde_debiteur"], std::max<Amount>(m.solde(), 0)) << row["compte"];
    EXPECT_EQ(row["solde_crediteur"], std::max<Amount>(-m.solde(), 0)) << row["compte"];
  }
  EXPECT_EQ((*balance)["comptes"][0]["intitule"], "Capital souscrit, appelé, versé, non amorti");
  // Debit and credit totals are equal, as are the debtor and creditor balance totals, which is
  // what equilibree reports.
  EXPECT_EQ((*balance)["totaux"], (Json{{"debit", 41708000}, {"credit", 41708000}, {"solde_debiteur", 24277000},
                                         {"solde_crediteur", 24277000}}));
  EXPECT_EQ((*balance)["equilibree"], true);
}

TEST_F(Reports, CompteDeResultatOfTheExampleToTheFranc) {
  enter_example();
  auto cr = run(get_compte_resultat, Json{{"exercice", 2025}});
  ASSERT_TRUE(cr.ok()) << cr.error();
  // 42 lines in all; a line absent from the example's results is expected at 0.
  ASSERT_EQ(cr->size(), 42u);
  for (const Json& line : *cr) {
    Amount expected = 0;
    for (const auto& [code, value] : exemple::resultat()) {
      if (code == line["code"]) expected = value;
    }
    EXPECT_EQ(line["montant"], expected) << line["code"];
    // No earlier year exists in these books, so every previous amount is null.
    EXPECT_TRUE(line["montant_precedent"].is_null());
  }
  EXPECT_EQ(line_of(*cr, "XI")["total"], true);
  EXPECT_EQ(line_of(*cr, "TA")["libelle"], "Ventes de marchandises");
}

TEST_F(Reports, BilanOfTheExampleToTheFranc) {
  enter_example();
  auto bilan = run(get_bilan, Json{{"exercice", 2025}});
  ASSERT_TRUE(bilan.ok()) << bilan.error();
  // Actif has 29 lines and passif 28; codes the example doesn't list are expected at 0 in every
  // column.
  ASSERT_EQ((*bilan)["actif"].size(), 29u);
  ASSERT_EQ((*bilan)["passif"].size(), 28u);
  for (const Json& line : (*bilan)["actif"]) {
    Amount brut = 0, amort = 0, net = 0;
    for (const auto& [code, b, a, n] : exemple::actif()) {
      if (code == line["code"]) brut = b, amort = a, net = n;
    }
    EXPECT_EQ(line["brut"], brut) << line["code"];
    EXPECT_EQ(line["amortissements"], amort) << line["code"];
    EXPECT_EQ(line["net"], net) << line["code"];
  }
  for (const Json& line : (*bilan)["passif"]) {
    Amount expected = 0;
    for (const auto& [code, value] : exemple::passif()) {
      if (code == line["code"]) expected = value;
    }
    EXPECT_EQ(line["montant"], expected) << line["code"];
  }
  EXPECT_EQ((*bilan)["equilibre"], true);
  // cloture only turns true once cloturer_exercice has run for the year, as the closing test
  // checks.
  EXPECT_EQ((*bilan)["cloture"], false);
}

TEST_F(Reports, DraftsCountOnlyWhenAskedFor) {
  enter_example();
  // An unvalidated voucher of 10 000 on 6055 against 5711, dated inside January.
  add("2025-01-31", "OD", "Facture à valider", {{"6055", "Fournitures", 10000, 0}, {"5711", "Caisse", 0, 10000}});
  Json with = kJanuary;
  with["brouillard"] = true;
  auto validated = run(get_balance, kJanuary);
  auto drafts = run(get_balance, with);
  ASSERT_TRUE(validated.ok() && drafts.ok());
  // Without brouillard the draft is left out, giving the plain 41 708 000; with it, the debit
  // total grows by the draft's 10 000.
  EXPECT_EQ((*validated)["totaux"]["debit"], 41708000);
  EXPECT_EQ((*drafts)["totaux"]["debit"], 41718000);
  auto cr = run(get_compte_resultat, Json{{"exercice", 2025}, {"brouillard", true}});
  ASSERT_TRUE(cr.ok());
  // The draft's 10 000 charge lowers the result: 2 305 000 without drafts, the figure the closing
  // reports, less 10 000 gives 2 295 000.
  EXPECT_EQ(line_of(*cr, "XI")["montant"], 2295000);
}

TEST_F(Reports, GrandLivrePagesKeepTheRunningBalance) {
  enter_example();
  Json args = kJanuary;
  args["compte"] = "5211";
  auto whole = run(get_grand_livre, args);
  ASSERT_TRUE(whole.ok()) << whole.error();
  ASSERT_EQ((*whole)["comptes"].size(), 1u);
  // Bank account 5211 alone: nine lines from an opening balance of 0. The first is BQ-2025-0001,
  // bringing the running balance to 10 000 000, and the account ends at 13 561 000.
  const Json& bank = (*whole)["comptes"][0];
  EXPECT_EQ(bank["intitule"], "Banques en monnaie nationale");
  EXPECT_EQ(bank["solde_ouverture"], 0);
  EXPECT_EQ(bank["lignes"].size(), 9u);
  EXPECT_EQ(bank["lignes"][0]["piece"], "BQ-2025-0001");
  EXPECT_EQ(bank["lignes"][0]["solde"], 10000000);
  EXPECT_EQ(bank["solde_cloture"], 13561000);
  // A null suivant means no further page.
  EXPECT_TRUE((*whole)["suivant"].is_null());

  // The whole journal three lines at a time: the same lines, the same
  // running balances, each account closed once.
  Json paged = kJanuary;
  // Three lines per page, with no account filter, so the pages cover the whole journal.
  paged["limite"] = 3;
  std::vector<Json> lines;
  int closings = 0, pages = 0;
  // pages is bumped only when another page follows: 39 lines at 3 per page make 13 pages, which
  // leaves it at 12.
  for (;; ++pages) {
    auto page = run(get_grand_livre, paged);
    ASSERT_TRUE(page.ok()) << page.error();
    for (const Json& account : (*page)["comptes"]) {
      for (const Json& l : account["lignes"]) lines.push_back(l);
      // A page that stops inside an account leaves that account's closing balance null; counting
      // the non-null ones checks that each account closes exactly once, 23 times in all.
      if (!account["solde_cloture"].is_null()) ++closings;
    }
    if ((*page)["suivant"].is_null()) break;
    // The cursor returned with one page is passed back as apres to fetch the next.
    paged["apres"] = (*page)["suivant"];
  }
  EXPECT_EQ(lines.size(), 39u);
  EXPECT_EQ(closings, 23);
  EXPECT_EQ(pages, 12);
  Json all = kJanuary;
  // 5000, the highest limit accepted, fetches the journal in one page to compare against.
  all["limite"] = 5000;
  auto once = run(get_grand_livre, all);
  std::vector<Json> expected;
  for (const Json& account : (*once)["comptes"]) {
    for (const Json& l : account["lignes"]) expected.push_back(l);
  }
  // The paged lines must be the same, in the same order, running balances included.
  EXPECT_EQ(lines, expected);
}

TEST_F(Reports, RefusesBadArgumentsInFrench) {
  struct Case {
    Result<Json> (*command)(sqlite3*, const Json&);
    Json args;
    const char* message;
  };
  // Each command gets arguments it must refuse with exactly this message. The cases cover a
  // missing or impossible date, a non-boolean brouillard and a year given as text or left out.
  // They also cover a date or period outside the year, an account with non-digit characters, a bad
  // cursor and a limit of 0.
  const Case cases[] = {
      {get_balance, Json{{"au", "2025-01-31"}}, "La date « du » manque."},
      {get_balance, Json{{"du", "2025-02-30"}, {"au", "2025-03-01"}}, "La date « du » n'est pas une date valide (AAAA-MM-JJ)."},
      {get_balance, Json{{"du", "2025-01-01"}, {"au", "31/01/2025"}}, "La date « au » n'est pas une date valide (AAAA-MM-JJ)."},
      {get_balance, Json{{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"brouillard", "oui"}}, "« brouillard » doit valoir true ou false."},
      {get_bilan, Json{{"exercice", "2025"}}, "L'exercice doit être une année (par exemple 2026)."},
      {get_bilan, Json::object(), "L'exercice manque."},
      {get_bilan, Json{{"exercice", 2025}, {"au", "2026-01-31"}}, "La date du bilan doit être dans l'exercice 2025."},
      {get_compte_resultat, Json{{"exercice", 2025}, {"du", "2024-12-01"}}, "La période doit rester dans l'exercice 2025."},
      {get_grand_livre, Json{{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"compte", "52' OR 1=1"}}, "Le compte doit être un numéro du plan (chiffres seulement)."},
      {get_grand_livre, Json{{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"apres", "x"}}, "Le curseur de page « apres » n'est pas valide."},
      {get_grand_livre, Json{{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"limite", 0}}, "« limite » doit être un nombre entier entre 1 et 5000."},
  };
  for (const Case& c : cases) {
    auto answer = run(c.command, c.args);
    ASSERT_FALSE(answer.ok()) << c.args.dump();
    EXPECT_EQ(answer.error(), c.message) << c.args.dump();
  }
}

TEST_F(Reports, ClosingIsRefusedWhileDraftsRemainAndWritesNothing) {
  enter_example();
  // One draft left in 2025 is enough to block the closing.
  add("2025-01-31", "OD", "Brouillon", {{"6055", "Fournitures", 10000, 0}, {"5711", "Caisse", 0, 10000}});
  auto refused = run(cloturer_exercice, Json{{"exercice", 2025}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            "1 pièce reste en brouillard dans l'exercice 2025 : validez-les ou supprimez-les avant la clôture.");
  // After the refusal the year is still open, and 2026 has no opening entries.
  auto bilan = run(get_bilan, Json{{"exercice", 2025}});
  EXPECT_EQ((*bilan)["cloture"], false);
  auto next = run(get_balance, Json{{"du", "2026-01-01"}, {"au", "2026-12-31"}});
  EXPECT_TRUE((*next)["comptes"].empty());
}

TEST_F(Reports, ClosingCarriesTheBalancesAndClosesTheYearForGood) {
  enter_example();
  auto closed = run(cloturer_exercice, Json{{"exercice", 2025}});
  ASSERT_TRUE(closed.ok()) << closed.error();
  // The result is the example's profit of 2 305 000, and the carry-forward voucher is
  // AN-2026-0001, the first of 2026.
  EXPECT_EQ(*closed, (Json{{"exercice", 2025}, {"resultat", 2305000}, {"piece", "AN-2026-0001"}}));

  // The next year opens with every balance-sheet balance and the result in 131.
  auto opening = run(get_balance, Json{{"du", "2026-01-01"}, {"au", "2026-01-01"}});
  ASSERT_TRUE(opening.ok());
  std::map<std::string, Amount> carried;
  for (const Json& row : (*opening)["comptes"]) {
    // Net position of each account on the first day of 2026, as debit minus credit, so credit
    // balances come out negative.
    carried[row["compte"]] = row["debit"].get<Amount>() - row["credit"].get<Amount>();
  }
  std::map<std::string, Amount> wanted;
  for (const auto& [account, m] : exemple::balance()) {
    // Only accounts whose first digit is below 6 and whose solde is not zero are carried; the
    // classes from 6 up are not, their net going into the result account.
    if (account[0] < '6' && m.solde() != 0) wanted[account] = m.solde();
  }
  // A profit is a credit, so 131 holds -2 305 000 in this debit-minus-credit view.
  wanted["131"] = -2305000;
  EXPECT_EQ(carried, wanted);

  // The Bilan of the next year opens where the closed one ended.
  auto bilan = run(get_bilan, Json{{"exercice", 2026}});
  ASSERT_TRUE(bilan.ok());
  // BZ is 19 052 000 both as this year's net and as the previous year's, and equals DZ; CJ shows
  // the 2 305 000 carried in 131.
  EXPECT_EQ(line_of((*bilan)["actif"], "BZ")["net"], 19052000);
  EXPECT_EQ(line_of((*bilan)["actif"], "BZ")["net_precedent"], 19052000);
  EXPECT_EQ(line_of((*bilan)["passif"], "CJ")["montant"], 2305000);
  EXPECT_EQ(line_of((*bilan)["passif"], "DZ")["montant"], 19052000);
  auto cr2026 = run(get_compte_resultat, Json{{"exercice", 2026}});
  EXPECT_EQ(line_of(*cr2026, "TA")["montant_precedent"], 6000000);
  auto closed_bilan = run(get_bilan, Json{{"exercice", 2025}});
  EXPECT_EQ((*closed_bilan)["cloture"], true);
  EXPECT_EQ(line_of((*closed_bilan)["actif"], "BZ")["net"], 19052000);  // unchanged by the closing

  // Closed for good: no voucher added in it, no second closing.
  auto late = ledger_test::on_file(*db_, ledger::add_piece, Json{{"piece", {{"date", "2025-12-31"}, {"journal", "OD"}, {"libelle", "Oubli"},
                                                     {"reference", ""},
                                                     {"lignes", Json::array({{{"compte", "6055"}, {"libelle", ""}, {"debit", 1000}, {"credit", 0}},
                                                                             {{"compte", "5711"}, {"libelle", ""}, {"debit", 0}, {"credit", 1000}}})}}}});
  // A voucher dated in the closed year is refused.
  EXPECT_FALSE(late.ok());
  auto again = run(cloturer_exercice, Json{{"exercice", 2025}});
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "L'exercice 2025 est déjà clôturé.");
  auto lock = db_->lock();
  // Even a direct DELETE on exercices_clos fails, so the closing cannot be undone from SQL.
  EXPECT_NE(sqlite3_exec(lock.get(), "DELETE FROM exercices_clos", nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST_F(Reports, ClosingFollowsTheOrderOfTheYears) {
  enter_example();
  // A validated 2026 voucher, so 2026 has entries to close while 2025 is still open.
  auto id = add("2026-03-01", "BQ", "Frais", {{"6318", "Frais", 5000, 0}, {"5211", "Banque", 0, 5000}});
  validate({id});
  auto refused = run(cloturer_exercice, Json{{"exercice", 2026}});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Clôturez d'abord l'exercice 2025.");
}

TEST_F(Reports, ClosingALossGoesTo139) {
  // The only voucher is 5 000 of charges paid from the bank, so the year ends with a loss of 5
  // 000.
  auto id = add("2025-03-01", "BQ", "Frais", {{"6318", "Frais", 5000, 0}, {"5211", "Banque", 0, 5000}});
  validate({id});
  auto closed = run(cloturer_exercice, Json{{"exercice", 2025}});
  ASSERT_TRUE(closed.ok()) << closed.error();
  EXPECT_EQ((*closed)["resultat"], -5000);
  auto opening = run(get_balance, Json{{"du", "2026-01-01"}, {"au", "2026-01-01"}});
  // The loss lands on the debit of 139, and the bank's credit balance of 5 000 is carried; no
  // other account appears.
  EXPECT_EQ((*opening)["comptes"], (Json::array({
      {{"compte", "139"}, {"intitule", "Résultat net : perte"}, {"debit", 5000}, {"credit", 0}, {"solde_debiteur", 5000}, {"solde_crediteur", 0}},
      {{"compte", "5211"}, {"intitule", "Banques en monnaie nationale"}, {"debit", 0}, {"credit", 5000}, {"solde_debiteur", 0}, {"solde_crediteur", 5000}},
  })));
}

}  // namespace
