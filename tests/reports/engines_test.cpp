// The report commands on both engines: the worked example's balance,
// Compte de résultat and Bilan to the franc, drafts only when asked for, the
// grand livre's pages, the refusals of bad arguments and of totals beyond
// the books' range, the closing, and a random journal whose balance is the
// plain sum of its lines, each on the local SQLite file and on a PostgreSQL
// server. Then the example entered in a local file and copied to an empty
// server answers the same statements there, byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ledger/books.h"
#include "ledger/closing.h"
#include "reports/document.h"
#include "reports/export.h"
#include "reports/invoice.h"
#include "reports/report_commands.h"
#include "store/postgres/copy_from_sqlite.h"
#include "store/record_commands.h"
#include "tests/ledger/fixture.h"
#include "tests/on_file.h"
#include "tests/reports/exemple_fixture.h"
#include "tests/test_seed.h"
#include "tests/trade/trade_call.h"

using Amount = std::int64_t;

namespace {

using ReportCommand = Result<Json> (*)(store::Session&, const Json&);

// The period that most tests ask for: January 2025, the month in which every voucher of the worked
// example falls, passed as the "du" and "au" arguments.
const Json kJanuary{{"du", "2025-01-01"}, {"au", "2025-01-31"}};

// Scans a statement's array of lines for the first whose "code" equals `code` and returns a copy
// of it; when no line carries that code it returns a null Json, so the lookup of a field on it
// then fails the comparison instead of matching some other line.
Json line_of(const Json& lines, const std::string& code) {
  for (const Json& l : lines) {
    if (l["code"] == code) return l;
  }
  return nullptr;
}

// The books of the engine fixture (tests/ledger/fixture.h), filled
// through the ledger's commands and read through the reports' session forms.
class Statements : public ledger_test::EngineTest {
 protected:
  // Runs a report command on the fixture's session and returns its answer; a refusal is recorded
  // as a non-fatal failure carrying the French message, and an empty Json is returned so that the
  // test goes on and its later expectations fail on that empty value.
  Json report(ReportCommand command, const Json& args) {
    auto answer = command(session(), args);
    if (!answer) {
      ADD_FAILURE() << answer.error();
      return Json();
    }
    return *answer;
  }
  // The reverse of report: a refusal is what the test wants, so its message is returned for
  // comparison, while an accepted answer is recorded as a failure with its JSON and yields "",
  // which matches no expected message.
  std::string report_refused(ReportCommand command, const Json& args) {
    auto answer = command(session(), args);
    if (answer) {
      ADD_FAILURE() << "accepted: " << answer->dump();
      return "";
    }
    return answer.error();
  }

  // Turns the example's line records into the "lignes" array through the fixture's line helper and
  // adds one voucher with an empty reference; the returned id is what validate, delete_piece and
  // contrepasser_piece are later given.
  std::int64_t enter(const std::string& date, const std::string& journal, const std::string& libelle,
                     const std::vector<exemple::Line>& lines) {
    Json lignes = Json::array();
    for (const auto& l : lines) lignes.push_back(line(l.compte, l.debit, l.credit, l.libelle));
    return add(Json{{"date", date}, {"journal", journal}, {"libelle", libelle}, {"reference", ""}, {"lignes", lignes}});
  }

  // The sixteen vouchers of the example, validated, after the three
  // sub-accounts the chart does not carry.
  void enter_example() {
    // The three accounts are created before any voucher is entered, so that vouchers using them
    // find them in the chart.
    for (const auto& [numero, intitule] : {std::pair{"2442", "Matériel informatique"},
                                           std::pair{"2844", "Amortissements du matériel et mobilier"},
                                           std::pair{"6055", "Fournitures de bureau non stockables"}}) {
      ok(ledger::add_compte, {{"compte", {{"numero", numero}, {"intitule", intitule}}}});
    }
    // Each voucher is added as a draft and its id kept, then all of them are validated in one call
    // at the end.
    std::vector<std::int64_t> ids;
    for (const auto& v : exemple::vouchers()) ids.push_back(enter(v.date, v.journal, v.libelle, v.lignes));
    validate(ids);
  }

  // Every page of the grand livre `args` asks for: its lines in order and
  // the number of accounts closed and of pages.
  struct Pages {
    // Every line of every page, in the order the pages returned them, so they can be compared with
    // a single-page read.
    std::vector<Json> lines;
    // Counts accounts shown with a non-null solde_cloture; with each account closed once over the
    // pages, this equals the number of accounts listed.
    int closings = 0;
    // Number of pages read, counting the last one, whose "suivant" is null.
    int pages = 0;
  };
  // Follows the page cursor: each answer's "suivant" becomes the next request's "apres" on this
  // copy of the arguments, until the cursor is null; past 1000 pages it stops anyway, so a cursor
  // that never ends cannot loop the test forever.
  Pages grand_livre_pages(Json args) {
    Pages out;
    for (;;) {
      const Json page = report(reports::get_grand_livre, args);
      ++out.pages;
      for (const Json& account : page["comptes"]) {
        for (const Json& l : account["lignes"]) out.lines.push_back(l);
        if (!account["solde_cloture"].is_null()) ++out.closings;
      }
      if (page["suivant"].is_null() || out.pages > 1000) return out;
      args["apres"] = page["suivant"];
    }
  }
};

// The six columns: a month's balance opens on what its accounts carried
// since 1 January (as the grand livre opens), adds the month's movements and
// closes on their sum; an account that only carries a balance is listed;
// each pair of columns balances.
TEST_P(Statements, TheBalanceOpensOnTheYearSoFarAndClosesOnOpeningPlusMovements) {
  // January brings 5211 to 1,000,000 − 300,000 = 700,000 and 6011 to 300,000; February then adds
  // 500,000 and takes 200,000 from 5211, so the February balance must open 5211 on 700,000 and
  // close it on 1,000,000.
  validate({enter("2025-01-10", "BQ", "Apport", {{"5211", "", 1000000, 0}, {"1013", "", 0, 1000000}}),
            enter("2025-01-20", "AC", "Achat", {{"6011", "", 300000, 0}, {"5211", "", 0, 300000}}),
            enter("2025-02-05", "VT", "Vente", {{"5211", "", 500000, 0}, {"7011", "", 0, 500000}}),
            enter("2025-02-06", "BQ", "Retrait", {{"5711", "", 200000, 0}, {"5211", "", 0, 200000}})});
  // The span starts on 1 February, so everything from 1 January to 31 January is carried into the
  // opening columns rather than into the movements.
  const Json balance = report(reports::get_balance, {{"du", "2025-02-01"}, {"au", "2025-02-28"}});
  // Keyed by account number, so the comparison below does not depend on the order in which the
  // report lists its rows.
  std::map<std::string, std::vector<std::int64_t>> columns;
  for (const Json& r : balance["comptes"]) {
    columns[r["compte"]] = {r["ouverture_debiteur"], r["ouverture_crediteur"], r["debit"], r["credit"],
                            r["cloture_debiteur"], r["cloture_crediteur"]};
  }
  using Columns = std::vector<std::int64_t>;
  // 6011 has no February line but is listed for its 300,000 opening, closing on that same amount;
  // 1013 likewise only carries its January credit of 1,000,000.
  EXPECT_EQ(columns, (std::map<std::string, Columns>{
                         {"1013", {0, 1000000, 0, 0, 0, 1000000}},
                         {"5211", {700000, 0, 500000, 200000, 1000000, 0}},
                         {"5711", {0, 0, 200000, 0, 200000, 0}},
                         {"6011", {300000, 0, 0, 0, 300000, 0}},
                         {"7011", {0, 0, 0, 500000, 0, 500000}},
                     }));
  // Opening debits 700,000 + 300,000 = 1,000,000 against the 1,000,000 credit of 1013; movements
  // 700,000 on each side; closing 1,000,000 + 200,000 + 300,000 = 1,500,000 debit against
  // 1,000,000 + 500,000 = 1,500,000 credit.
  const Json& t = balance["totaux"];
  EXPECT_EQ((Columns{t["ouverture_debiteur"], t["ouverture_crediteur"], t["debit"], t["credit"],
                     t["cloture_debiteur"], t["cloture_crediteur"]}),
            (Columns{1000000, 1000000, 700000, 700000, 1500000, 1500000}));
  // The grand livre of the bank for the same month must open on the same 700,000 the balance
  // carried in.
  const Json ledger = report(reports::get_grand_livre, {{"du", "2025-02-01"}, {"au", "2025-02-28"}, {"compte", "5211"}});
  EXPECT_EQ(ledger["comptes"][0]["solde_ouverture"], 700000);
}

// Enters the sixteen vouchers and compares the balance, the Compte de résultat and the Bilan with
// the figures kept in the example fixture.
TEST_P(Statements, TheExampleToTheFranc) {
  enter_example();
  const Json balance = report(reports::get_balance, kJanuary);
  const auto expected = exemple::balance();
  // One row per account of the example's balance, no more and no fewer, before the rows are
  // compared one by one.
  ASSERT_EQ(balance["comptes"].size(), expected.size());
  std::string previous;
  for (const Json& row : balance["comptes"]) {
    const std::string compte = row["compte"];
    // std::string comparison is bytewise and strict, so this also refuses a duplicated account;
    // the empty starting value is below any account number.
    EXPECT_LT(previous, compte) << "accounts in byte order";
    previous = compte;
    const auto& m = expected.at(compte);
    EXPECT_EQ(row["debit"], m.debit.francs()) << compte;
    EXPECT_EQ(row["credit"], m.credit.francs()) << compte;
    // A debit balance shows on the debit side only and a credit one on the credit side: a solde of
    // −1,000,000 gives 0 and 1,000,000.
    EXPECT_EQ(row["solde_debiteur"], std::max<Amount>(m.solde()->francs(), 0)) << compte;
    EXPECT_EQ(row["solde_crediteur"], std::max<Amount>(-m.solde()->francs(), 0)) << compte;
  }
  EXPECT_EQ(balance["comptes"][0]["intitule"], "Capital souscrit, appelé, versé, non amorti");
  // A period from 1 January carries nothing in: the closing is the movements' net.
  EXPECT_EQ(balance["totaux"], (Json{{"debit", 41708000}, {"credit", 41708000}, {"solde_debiteur", 24277000},
                                     {"solde_crediteur", 24277000}, {"ouverture_debiteur", 0},
                                     {"ouverture_crediteur", 0}, {"cloture_debiteur", 24277000},
                                     {"cloture_crediteur", 24277000}}));
  // The flag the report sets when its debit and credit totals agree, here 41,708,000 on each side.
  EXPECT_EQ(balance["equilibree"], true);

  // The statement is a flat array of 42 coded lines for the whole of 2025, each carrying a
  // montant.
  const Json cr = report(reports::get_compte_resultat, {{"exercice", 2025}});
  ASSERT_EQ(cr.size(), 42u);
  for (const Json& l : cr) {
    // A code that the fixture's result list does not name is expected at 0; when a code appears
    // there more than once, the last value found is the one kept.
    Amount want = 0;
    for (const auto& [code, value] : exemple::resultat()) {
      if (code == l["code"]) want = value;
    }
    EXPECT_EQ(l["montant"], want) << l["code"];
    // There are no books before 2025, so no line has a figure for the previous year.
    EXPECT_TRUE(l["montant_precedent"].is_null());
  }
  EXPECT_EQ(line_of(cr, "XI")["total"], true);
  EXPECT_EQ(line_of(cr, "TA")["libelle"], "Ventes de marchandises");

  // A code missing from the fixture's actif or passif list is expected at 0 on every column.
  const Json bilan = report(reports::get_bilan, {{"exercice", 2025}});
  ASSERT_EQ(bilan["actif"].size(), 29u);
  ASSERT_EQ(bilan["passif"].size(), 28u);
  for (const Json& l : bilan["actif"]) {
    Amount brut = 0, amort = 0, net = 0;
    for (const auto& [code, b, a, n] : exemple::actif()) {
      if (code == l["code"]) brut = b, amort = a, net = n;
    }
    EXPECT_EQ(l["brut"], brut) << l["code"];
    EXPECT_EQ(l["amortissements"], amort) << l["code"];
    EXPECT_EQ(l["net"], net) << l["code"];
  }
  for (const Json& l : bilan["passif"]) {
    Amount want = 0;
    for (const auto& [code, value] : exemple::passif()) {
      if (code == l["code"]) want = value;
    }
    EXPECT_EQ(l["montant"], want) << l["code"];
  }
  EXPECT_EQ(bilan["equilibre"], true);
  // The year has not been closed, so the Bilan is not marked as closed.
  EXPECT_EQ(bilan["cloture"], false);
}

TEST_P(Statements, DraftsCountOnlyWhenAskedFor) {
  enter_example();
  // A draft of 10,000 dated in January is left unvalidated; reports must ignore it unless
  // "brouillard" is true.
  enter("2025-01-31", "OD", "Facture à valider", {{"6055", "Fournitures", 10000, 0}, {"5711", "Caisse", 0, 10000}});
  Json with = kJanuary;
  with["brouillard"] = true;
  EXPECT_EQ(report(reports::get_balance, kJanuary)["totaux"]["debit"], 41708000);
  // With drafts the debit total grows by exactly the draft's 10,000: 41,708,000 + 10,000 =
  // 41,718,000.
  EXPECT_EQ(report(reports::get_balance, with)["totaux"]["debit"], 41718000);
  const Json cr = report(reports::get_compte_resultat, {{"exercice", 2025}, {"brouillard", true}});
  // The draft's 10,000 of expense lowers the result from 2,305,000, which the closing test finds
  // without drafts, to 2,295,000.
  EXPECT_EQ(line_of(cr, "XI")["montant"], 2295000);
  const Json bilan = report(reports::get_bilan, {{"exercice", 2025}, {"brouillard", true}});
  // The Bilan's CJ carries the same result of 2,295,000, so both statements count the draft in the
  // same way.
  EXPECT_EQ(line_of(bilan["passif"], "CJ")["montant"], 2295000);
  with["compte"] = "6055";
  const Json draft_lines = report(reports::get_grand_livre, with);
  ASSERT_EQ(draft_lines["comptes"].size(), 1u);
  EXPECT_EQ(draft_lines["comptes"][0]["lignes"].size(), 2u);
  // Both lines of 6055 are listed, the example's and the draft's, and the account closes on
  // 60,000, that is 50,000 from the example plus the draft's 10,000.
  EXPECT_EQ(draft_lines["comptes"][0]["solde_cloture"], 60000);
}

TEST_P(Statements, GrandLivrePagesKeepTheRunningBalance) {
  enter_example();
  Json bank_args = kJanuary;
  bank_args["compte"] = "5211";
  const Json whole = report(reports::get_grand_livre, bank_args);
  ASSERT_EQ(whole["comptes"].size(), 1u);
  const Json& bank = whole["comptes"][0];
  // The account's title is taken from the chart of accounts.
  EXPECT_EQ(bank["intitule"], "Banques en monnaie nationale");
  EXPECT_EQ(bank["solde_ouverture"], 0);
  // The bank takes nine lines over January, each with its running balance.
  EXPECT_EQ(bank["lignes"].size(), 9u);
  EXPECT_EQ(bank["lignes"][0], (Json{{"date", "2025-01-02"}, {"piece", "BQ-2025-0001"},
                                     {"libelle", "Banque"}, {"debit", 10000000}, {"credit", 0},
                                     {"solde", 10000000}}));
  // With a zero opening balance, 13,561,000 is the net of those nine lines.
  EXPECT_EQ(bank["solde_cloture"], 13561000);
  // A single page holds the whole account, so no cursor is returned.
  EXPECT_TRUE(whole["suivant"].is_null());

  // A prefix takes every account under it: 4 holds eight of them.
  Json class4 = kJanuary;
  // A compte argument is matched as a prefix of account numbers, so "4" selects every account of
  // class 4, listed in byte order.
  class4["compte"] = "4";
  std::vector<std::string> accounts;
  const Json of_class4 = report(reports::get_grand_livre, class4);
  for (const Json& a : of_class4["comptes"]) accounts.push_back(a["compte"]);
  EXPECT_EQ(accounts, (std::vector<std::string>{"4011", "4111", "422", "4431", "4441", "4451", "4452", "4454"}));

  // The whole journal three lines at a time gives the same lines and
  // running balances as one page, each account closed once; the February
  // page of the bank opens with January's balance.
  Json paged = kJanuary;
  // Three lines a page forces pages to break inside accounts, so a running balance and an
  // account's closing must carry across a page break.
  paged["limite"] = 3;
  const Pages pages = grand_livre_pages(paged);
  // 39 lines over 23 accounts, each closed once.
  EXPECT_EQ(pages.lines.size(), 39u);
  EXPECT_EQ(pages.closings, 23);
  // 39 / 3 = 13 pages exactly: the last page carries no cursor, rather than being followed by an
  // empty page.
  EXPECT_EQ(pages.pages, 13);  // the last page holds the last three lines
  Json all = kJanuary;
  // 5000 is the largest page size accepted, so this reads the whole month on a single page to
  // compare with.
  all["limite"] = 5000;
  EXPECT_EQ(pages.lines, grand_livre_pages(all).lines);

  // One February fee of 1,000 on the bank, validated, so that February's grand livre has a line of
  // its own.
  const std::int64_t feb = enter("2025-02-03", "BQ", "Frais", {{"6318", "Frais", 1000, 0}, {"5211", "Banque", 0, 1000}});
  validate({feb});
  const Json february = report(reports::get_grand_livre,
                               {{"du", "2025-02-01"}, {"au", "2025-02-28"}, {"compte", "5211"}});
  // February opens on January's closing of 13,561,000 and closes 1,000 lower, on 13,560,000.
  EXPECT_EQ(february["comptes"][0]["solde_ouverture"], 13561000);
  EXPECT_EQ(february["comptes"][0]["solde_cloture"], 13560000);
}

// Each argument error that the report commands check, and the French message each one gets.
TEST_P(Statements, RefuseBadArgumentsInFrench) {
  struct Case {
    ReportCommand command;
    Json args;
    const char* message;
  };
  // Covers missing, impossible and badly written dates, an inverted period, a non-boolean
  // brouillard, an exercice given as text or missing, dates outside the exercice, an account
  // containing anything but digits, an unreadable cursor, a zero page size, and a fractional year
  // for the closing.
  const Case cases[] = {
      {reports::get_balance, {{"au", "2025-01-31"}}, "Champ manquant : La date de début (du)."},
      {reports::get_balance, {{"du", "2025-02-30"}, {"au", "2025-03-01"}},
       "La date de début (du) doit être une date valide (AAAA-MM-JJ)."},
      {reports::get_balance, {{"du", "2025-01-01"}, {"au", "31/01/2025"}},
       "La date de fin (au) doit être une date valide (AAAA-MM-JJ)."},
      {reports::get_balance, {{"du", "2025-02-01"}, {"au", "2025-01-31"}},
       "La période est inversée : « du » est après « au »."},
      {reports::get_balance, {{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"brouillard", "oui"}},
       "« brouillard » doit valoir true ou false."},
      {reports::get_journal_achats, {{"du", "2025-01-01"}}, "Champ manquant : La date de fin (au)."},
      {reports::get_bilan, {{"exercice", "2025"}}, "L'exercice doit être une année (par exemple 2026)."},
      {reports::get_bilan, Json::object(), "L'exercice manque."},
      {reports::get_bilan, {{"exercice", 2025}, {"au", "2026-01-31"}}, "La date du bilan doit être dans l'exercice 2025."},
      {reports::get_compte_resultat, {{"exercice", 2025}, {"du", "2024-12-01"}},
       "La période doit rester dans l'exercice 2025."},
      {reports::get_compte_resultat, {{"exercice", 2025}, {"au", "2025-13-01"}},
       "La date de fin (au) doit être une date valide (AAAA-MM-JJ)."},
      {reports::get_grand_livre, {{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"compte", "52' OR 1=1"}},
       "Le compte doit être un numéro du plan (chiffres seulement)."},
      {reports::get_grand_livre, {{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"apres", "x"}},
       "Le curseur de page « apres » n'est pas valide."},
      {reports::get_grand_livre, {{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"limite", 0}},
       "« limite » doit être un nombre entier entre 1 et 5000."},
      {ledger::cloturer_exercice, {{"exercice", 12.5}}, "L'exercice doit être une année (par exemple 2026)."},
  };
  // The arguments are printed with any mismatch, so the failing case can be told apart from the
  // others.
  for (const Case& c : cases) EXPECT_EQ(report_refused(c.command, c.args), c.message) << c.args.dump();
}

// Two vouchers of 2^53 francs each, the largest amount a line may bear: each
// account's total is exact, but the balance's totals, the Compte de
// résultat's XC (RA + RH) and the Bilan's DZ (DJ + DR) would be 2^54. Each
// report refuses in French rather than answer a wrapped or rounded figure,
// and the grand livre, whose running balances stay within the range, still
// answers.
TEST_P(Statements, TotalsBeyondTheLimitAreRefusedNotWrapped) {
  // The largest amount a single line may carry; each voucher below puts it on both of its sides.
  const Amount max = core::Fcfa::kMax;
  validate({enter("2025-03-01", "AC", "Achat", {{"6011", "", max, 0}, {"4011", "", 0, max}}),
            enter("2025-03-02", "BQ", "Loyer", {{"6222", "", max, 0}, {"5211", "", 0, max}})});
  // The limit quoted in the message is the same 2^53 as kMax, written with the French thousands
  // spaces.
  const std::string refusal = "Un total du rapport dépasse la limite de 9 007 199 254 740 992 FCFA.";
  EXPECT_EQ(report_refused(reports::get_balance, {{"du", "2025-01-01"}, {"au", "2025-12-31"}}), refusal);
  EXPECT_EQ(report_refused(reports::get_compte_resultat, {{"exercice", 2025}}), refusal);
  EXPECT_EQ(report_refused(reports::get_bilan, {{"exercice", 2025}}), refusal);
  // On 1 March alone only the first voucher counts, so a total equal to kMax itself is accepted.
  const Json one = report(reports::get_balance, {{"du", "2025-03-01"}, {"au", "2025-03-01"}});
  EXPECT_EQ(one["totaux"]["debit"], max);
  const Json ledger = report(reports::get_grand_livre, {{"du", "2025-01-01"}, {"au", "2025-12-31"}});
  // The four accounts come in byte order, 4011, 5211, 6011 and 6222, so index 2 is the purchase
  // account 6011.
  ASSERT_EQ(ledger["comptes"].size(), 4u);
  EXPECT_EQ(ledger["comptes"][2]["compte"], "6011");
  // Each running balance stays within the limit, so the grand livre answers where the three
  // statements refuse.
  EXPECT_EQ(ledger["comptes"][2]["solde_cloture"], max);
}

TEST_P(Statements, ClosingFollowsTheOrderOfTheYears) {
  enter_example();
  // A validated 2026 voucher gives 2026 something to close, yet 2025 is still open.
  validate({enter("2026-03-01", "BQ", "Frais", {{"6318", "Frais", 5000, 0}, {"5211", "Banque", 0, 5000}})});
  EXPECT_EQ(report_refused(ledger::cloturer_exercice, {{"exercice", 2026}}),
            "Clôturez d'abord l'exercice 2025.");
}

TEST_P(Statements, ClosingCarriesTheBalancesAndClosesTheYearForGood) {
  enter_example();
  // A draft inside 2025 is enough to block the closing of that year.
  const std::int64_t draft =
      enter("2025-01-31", "OD", "Brouillon", {{"6055", "Fournitures", 10000, 0}, {"5711", "Caisse", 0, 10000}});
  EXPECT_EQ(report_refused(ledger::cloturer_exercice, {{"exercice", 2025}}),
            "1 pièce reste en brouillard dans l'exercice 2025 : validez-les ou supprimez-les avant la clôture.");
  // The refused closing wrote no row into either closing table.
  EXPECT_EQ(count("exercices_clos"), "0");
  EXPECT_EQ(count("resultats_exercice"), "0");
  EXPECT_EQ(report(reports::get_bilan, {{"exercice", 2025}})["cloture"], false);
  // No à-nouveaux exist yet, so the 2026 balance has no account at all.
  EXPECT_TRUE(report(reports::get_balance, {{"du", "2026-01-01"}, {"au", "2026-12-31"}})["comptes"].empty());
  // With the draft deleted, nothing in 2025 is left in brouillard and the closing may go ahead.
  ok(ledger::delete_piece, {{"id", draft}});

  // The answer gives the result of the year and the number of the à-nouveaux voucher, which is
  // dated in the next year and so numbered in it.
  const Json closed = report(ledger::cloturer_exercice, {{"exercice", 2025}});
  EXPECT_EQ(closed, (Json{{"exercice", 2025}, {"resultat", 2305000}, {"piece", "AN-2026-0001"}}));
  // The voucher number is also stored with the year's result.
  EXPECT_EQ(raw_value("SELECT piece_an FROM resultats_exercice WHERE annee = 2025"), "AN-2026-0001");
  const std::string stamp = raw_value("SELECT clos_le FROM exercices_clos WHERE annee = 2025");
  EXPECT_EQ(stamp.size(), 20u) << stamp;  // 2026-12-15T19:03:45Z
  // The closing time is stored as a UTC timestamp: a 'T' between the date and the time, and a 'Z'
  // as the last of its 20 characters.
  EXPECT_EQ(stamp.substr(10, 1) + stamp.substr(19), "TZ") << stamp;

  // The next year opens with every balance-sheet balance and the result in 131.
  std::map<std::string, Amount> carried, wanted;
  // A balance over 1 January 2026 alone shows just the à-nouveaux; debit minus credit gives each
  // account's signed carried balance.
  const Json opening = report(reports::get_balance, {{"du", "2026-01-01"}, {"au", "2026-01-01"}});
  for (const Json& row : opening["comptes"]) {
    carried[row["compte"]] = row["debit"].get<Amount>() - row["credit"].get<Amount>();
  }
  for (const auto& [account, m] : exemple::balance()) {
    // Only classes 1 to 5 are carried into the new year, and only for balances that are not zero;
    // the expense and income classes (6 and above) start from nothing.
    if (account[0] < '6' && !m.solde()->is_zero()) wanted[account] = m.solde()->francs();
  }
  // A profit of 2,305,000 is carried as a credit to 131, which is −2,305,000 written as debit
  // minus credit.
  wanted["131"] = -2305000;
  EXPECT_EQ(carried, wanted);

  const Json bilan = report(reports::get_bilan, {{"exercice", 2026}});
  EXPECT_EQ(line_of(bilan["actif"], "BZ")["net"], 19052000);
  // The 2026 Bilan shows the closed year's net total of 19,052,000 as its previous figure, and its
  // opening books yield the same net.
  EXPECT_EQ(line_of(bilan["actif"], "BZ")["net_precedent"], 19052000);
  EXPECT_EQ(line_of(bilan["passif"], "CJ")["montant"], 2305000);
  EXPECT_EQ(line_of(bilan["passif"], "DZ")["montant"], 19052000);
  // The Compte de résultat of 2026 takes its previous-year column from the closed 2025 figures.
  EXPECT_EQ(line_of(report(reports::get_compte_resultat, {{"exercice", 2026}}), "TA")["montant_precedent"],
            6000000);
  const Json closed_bilan = report(reports::get_bilan, {{"exercice", 2025}});
  EXPECT_EQ(closed_bilan["cloture"], true);
  EXPECT_EQ(line_of(closed_bilan["actif"], "BZ")["net"], 19052000);  // unchanged by the closing

  // Closed for good, and the years close in order.
  EXPECT_EQ(report_refused(ledger::cloturer_exercice, {{"exercice", 2025}}),
            "L'exercice 2025 est déjà clôturé.");
  // Once closed, the year takes no new voucher, even one dated on its last day.
  refused(ledger::add_piece, {{"piece", piece("2025-12-31")}});
  // The store refuses to delete a year's closing record; any error message counts here.
  EXPECT_NE(raw_error("DELETE FROM exercices_clos"), "");
  // 2027 cannot be closed while 2026 is still open.
  validate({enter("2027-03-01", "BQ", "Frais", {{"6318", "Frais", 5000, 0}, {"5211", "Banque", 0, 5000}})});
  EXPECT_EQ(report_refused(ledger::cloturer_exercice, {{"exercice", 2027}}),
            "Clôturez d'abord l'exercice 2026.");
}

TEST_P(Statements, ClosingALossGoesTo139) {
  // A single expense of 5,000 and no income makes a loss of 5,000 for 2025.
  validate({enter("2025-03-01", "BQ", "Frais", {{"6318", "Frais", 5000, 0}, {"5211", "Banque", 0, 5000}})});
  EXPECT_EQ(report(ledger::cloturer_exercice, {{"exercice", 2025}})["resultat"], -5000);
  // The loss is carried as a debit of 5,000 to 139 and the bank's credit of 5,000 is carried with
  // it; 6318, an expense account, is not carried, so only these two rows appear.
  EXPECT_EQ(report(reports::get_balance, {{"du", "2026-01-01"}, {"au", "2026-01-01"}})["comptes"],
            (Json::array({
                {{"compte", "139"}, {"intitule", "Résultat net : perte"}, {"debit", 5000}, {"credit", 0},
                 {"solde_debiteur", 5000}, {"solde_crediteur", 0}, {"ouverture_debiteur", 0},
                 {"ouverture_crediteur", 0}, {"cloture_debiteur", 5000}, {"cloture_crediteur", 0}},
                {{"compte", "5211"}, {"intitule", "Banques en monnaie nationale"}, {"debit", 0}, {"credit", 5000},
                 {"solde_debiteur", 0}, {"solde_crediteur", 5000}, {"ouverture_debiteur", 0},
                 {"ouverture_crediteur", 0}, {"cloture_debiteur", 0}, {"cloture_crediteur", 5000}},
            })));
}

// Random drafts, validations, reversals and a closing: the balance, with or
// without drafts, over any span, is the plain sum of the journal's lines,
// and the grand livre closes each account on its balance.
TEST_P(Statements, BalanceIsThePlainSumOfTheLines) {
  // Shuffled in place on every call, so each random voucher takes three distinct accounts from
  // this list.
  std::vector<const char*> accounts = {"1013", "4011", "4111", "422", "4431", "4452", "5211", "6011", "6222", "7011"};
  // The seed is printed with any failure through SCOPED_TRACE, so the same sequence of vouchers
  // can be replayed.
  const unsigned seed = test_support::test_seed();  // TAMAREL_TEST_SEED replays a failure
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937_64 random(seed);
  // Amounts up to 2^40 francs: a total read back through a lossy text or
  // a float of the wrong width would not come out to the franc.
  std::uniform_int_distribution<Amount> amount(1, Amount{1} << 40);
  std::uniform_int_distribution<int> day(1, 28), month(1, 12), action(0, 9);
  std::vector<std::int64_t> drafts;
  // Debits the first account a + b and credits the next two a and b, so every voucher balances;
  // with each amount at most 2^40, a voucher's debit stays at or below 2^41.
  auto random_lines = [&]() {
    const Amount a = amount(random), b = amount(random);
    std::shuffle(accounts.begin(), accounts.end(), random);
    return std::vector<exemple::Line>{{accounts[0], "", a + b, 0}, {accounts[1], "", 0, a}, {accounts[2], "", 0, b}};
  };
  // 120 steps: the first 80 are dated in 2025 and the rest in 2026, with the 2025 closing in
  // between.
  for (int step = 0; step < 120; ++step) {
    const int year = step < 80 ? 2025 : 2026;
    char date[11];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month(random), day(random));
    const int what = action(random);
    // Actions 0 to 5 add a draft, and so does any step taken when no draft is waiting; 6 to 8
    // validate the latest draft, and 8 also reverses it on 28 December of its year; 9 deletes it.
    if (what < 6 || drafts.empty()) {
      drafts.push_back(enter(date, "OD", "Pièce " + std::to_string(step), random_lines()));
    } else if (what < 9) {
      validate({drafts.back()});
      if (what == 8) ok(ledger::contrepasser_piece, {{"id", drafts.back()}, {"date", std::to_string(year) + "-12-28"}});
      drafts.pop_back();
    } else {
      ok(ledger::delete_piece, {{"id", drafts.back()}});
      drafts.pop_back();
    }
    // The closing refuses a year that still holds drafts, so every pending 2025 draft is validated
    // first; after this point only 2026 drafts are ever made.
    if (step == 79) {
      validate(drafts);
      drafts.clear();
      report(ledger::cloturer_exercice, {{"exercice", 2025}});
    }
  }

  // Every line as another tool reads it: compte;date;etat;debit;credit.
  struct Line {
    std::string compte, date;
    bool validated;
    Amount debit, credit;
  };
  std::vector<Line> lines;
  // Joins each line to its voucher for the voucher's state; the amounts are cast to BIGINT so that
  // each reads back as an integer in the text.
  for (const std::string& row :
       raw_column("SELECT e.compte || ';' || e.date || ';' || p.etat || ';' || CAST(e.debit AS BIGINT) || ';' || "
                  "CAST(e.credit AS BIGINT) FROM ecritures e JOIN pieces p ON p.cle = e.piece")) {
    std::vector<std::string> f;
    // Splits on ';'; for the last field, find returns npos and substr takes the rest of the row
    // before the loop ends.
    for (std::size_t start = 0, semi;; start = semi + 1) {
      semi = row.find(';', start);
      f.push_back(row.substr(start, semi - start));
      if (semi == std::string::npos) break;
    }
    ASSERT_EQ(f.size(), 5u) << row;
    // A line counts as validated only when its voucher's state reads "validee"; every other state
    // counts as a draft.
    lines.push_back({f[0], f[1], f[2] == "validee", std::stoll(f[3]), std::stoll(f[4])});
  }
  // The run must have produced enough lines for the sums below to mean something.
  ASSERT_GT(lines.size(), 150u);
  // A whole year; a span inside the year, which has something to carry in; the single day of the
  // à-nouveaux; and a span across both years, which carries in nothing.
  for (const auto& [du, au] : {std::pair{"2025-01-01", "2025-12-31"}, std::pair{"2025-03-10", "2025-06-20"},
                               std::pair{"2026-01-01", "2026-01-01"}, std::pair{"2025-01-01", "2026-12-31"}}) {
    for (bool with_drafts : {false, true}) {
      std::map<std::string, std::pair<Amount, Amount>> want, got;
      for (const Line& l : lines) {
        if (l.date < du || l.date > au || (!with_drafts && !l.validated)) continue;
        want[l.compte].first += l.debit;
        want[l.compte].second += l.credit;
      }
      // What each account carries in: its lines from 1 January of du's year.
      std::map<std::string, Amount> carried;
      // The opening is counted from 1 January of du's year up to the day before du; for a du of 1
      // January that is empty, so every opening is zero.
      const std::string year_start = std::string(du).substr(0, 4) + "-01-01";
      for (const Line& l : lines) {
        if (l.date < year_start || l.date >= du || (!with_drafts && !l.validated)) continue;
        carried[l.compte] += l.debit - l.credit;
      }
      const Json args{{"du", du}, {"au", au}, {"brouillard", with_drafts}};
      const Json balance = report(reports::get_balance, args);
      for (const Json& r : balance["comptes"]) {
        const std::string compte = r["compte"];
        const Amount debit = r["debit"], credit = r["credit"];
        const Amount opened = r["ouverture_debiteur"].get<Amount>() - r["ouverture_crediteur"].get<Amount>();
        const Amount closed = r["cloture_debiteur"].get<Amount>() - r["cloture_crediteur"].get<Amount>();
        EXPECT_EQ(opened, carried[compte]) << compte << " " << du;
        EXPECT_EQ(closed, opened + debit - credit) << compte << " " << du;
        // An account listed without lines in the span must show no movement and a non-zero opening
        // balance; all others are collected to match `want`.
        if (want.count(compte)) {
          got[compte] = {debit, credit};
        } else {  // listed for its opening balance alone
          EXPECT_TRUE(debit == 0 && credit == 0 && opened != 0) << compte << " " << du;
        }
      }
      // Equality of the maps also requires that every account with lines in the span is listed by
      // the balance.
      EXPECT_EQ(got, want) << du << " " << au << " " << with_drafts;

      // The grand livre seven lines a page: each account closes on its
      // balance from 1 January of the span's year (its opening) to `au`.
      Json page_args = args;
      // Seven lines a page, so the accounts' closings are read back through several pages.
      page_args["limite"] = 7;
      std::map<std::string, Amount> closing;
      for (;;) {
        const Json page = report(reports::get_grand_livre, page_args);
        for (const Json& account : page["comptes"]) {
          if (!account["solde_cloture"].is_null()) closing[account["compte"]] = account["solde_cloture"];
        }
        if (page["suivant"].is_null()) break;
        page_args["apres"] = page["suivant"];
      }
      // The grand livre's closing runs from 1 January of du's year up to au, opening included; for
      // the two-year span this means every line of both years.
      const std::string opening = std::string(du).substr(0, 4) + "-01-01";
      // The grand livre closes exactly as many accounts as have lines in the span.
      EXPECT_EQ(closing.size(), want.size());
      for (const auto& [compte, sums] : want) {
        Amount expected = 0;
        for (const Line& l : lines) {
          if (l.compte == compte && l.date >= opening && l.date <= au &&
              (with_drafts || l.validated)) {
            expected += l.debit - l.credit;
          }
        }
        EXPECT_EQ(closing[compte], expected) << compte << " " << du << " " << au << " " << with_drafts;
      }
    }
  }
}

// The example's books in a local file, with a few articles, purchases, a
// return to the supplier and a sale, copied to an empty server: every
// report reads the same there, to the byte (the JSON of each command, each
// export's CSV and the sale's invoice).
TEST(CopiedBooks, AnswerTheSameStatementsOnTheServer) {
  // The test needs a PostgreSQL server and is skipped when none is set up for the tests.
  const auto server = store_test::test_server();
  if (!server) GTEST_SKIP() << store_test::kNoServer;
  store_test::TempDir dir;
  auto opened = store::open_database(dir.file("tamarel.db"));
  ASSERT_TRUE(opened.ok()) << opened.error();
  store::DbConnection local(std::move(opened).value());
  {
    auto lock = local.lock();
    store::sqlite::Session books(lock.get());
    for (const auto& [numero, intitule] : {std::pair{"2442", "Matériel informatique"},
                                           std::pair{"2844", "Amortissements du matériel et mobilier"},
                                           std::pair{"6055", "Fournitures de bureau non stockables"}}) {
      ASSERT_TRUE(ledger::add_compte(books, {{"compte", {{"numero", numero}, {"intitule", intitule}}}}).ok());
    }
    std::vector<std::int64_t> ids;
    for (const auto& v : exemple::vouchers()) {
      Json lignes = Json::array();
      for (const auto& l : v.lignes) {
        lignes.push_back({{"compte", l.compte}, {"libelle", l.libelle}, {"debit", l.debit}, {"credit", l.credit}});
      }
      auto added = ledger::add_piece(books, {{"piece", {{"date", v.date}, {"journal", v.journal}, {"libelle", v.libelle},
                                                        {"reference", ""}, {"lignes", lignes}}}});
      ASSERT_TRUE(added.ok()) << added.error();
      // The answer of add_piece carries its JSON in `text`; the new voucher's id is read from it
      // for the validation below.
      ids.push_back(Json::parse(added->text)["id"]);
    }
    ASSERT_TRUE(ledger::valider_pieces(books, {{"ids", ids}}).ok());
    // A draft, for the reports that show them on request.
    ASSERT_TRUE(ledger::add_piece(books, {{"piece", {{"date", "2025-01-31"}, {"journal", "OD"}, {"libelle", "Brouillon"},
                                                     {"reference", ""},
                                                     {"lignes", Json::array({{{"compte", "6055"}, {"libelle", ""}, {"debit", 10000}, {"credit", 0}},
                                                                             {{"compte", "5711"}, {"libelle", ""}, {"debit", 0}, {"credit", 10000}}})}}}})
                    .ok());
    // Rows written straight into the file: an article with a fractional price, one with nothing in
    // stock, and two purchases inserted out of date order, so both engines must read them in the
    // same order.
    ASSERT_EQ(sqlite3_exec(lock.get(),
                           "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) VALUES"
                           " ('RIZ-25', 'Riz 25 kg', 40, 5, 12500, 'Alimentation'),"
                           " ('HUILE-5', 'Huile 5 L', 12, 2, 4333.5, 'Alimentation'),"
                           " ('B-10', 'Savon', 0, 0, 250, 'Hygiène');"
                           "INSERT INTO achats (date, fournisseur, reference, montant, statut) VALUES"
                           " ('2025-01-05', 'SOGECI', 'F-001', 4720000, 'Non payé'),"
                           " ('2025-01-02', 'Moulins', 'F-000', 118000, 'Payé')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  // Trade on the file: goods bought and received, part sent back, a sale
  // validated (its invoice is compared below).
  auto trade_call = [&](const std::string& name, const Json& args) {
    // A trade call that fails is recorded and yields an empty Json, so the steps that depend on it
    // fail in turn rather than stop the test.
    auto answer = trade_test::call(local, name, args);
    EXPECT_TRUE(answer.ok()) << name << ": " << answer.error();
    return answer.ok() ? *answer : Json();
  };
  ASSERT_TRUE(test_support::on_file(local, store::add_article,
                                    store::Article{std::nullopt, "MAR-A", "Marchandise A", 0, 0, 0, "Marchandises"})
                  .ok());
  // 300 units bought at 10,000 each, then received, before 20 of them are sent back to the
  // supplier.
  const Json achat = trade_call("add_achat_detaille", {{"achat", {{"date", "2025-01-06"}, {"fournisseur", "Diallo"}, {"reference", "F-002"},
      {"lignes", Json::array({{{"article", "MAR-A"}, {"quantite", 300}, {"prix_unitaire", 10000}}})}}}});
  trade_call("recevoir_achat", {{"id", achat["achat"]["id"]}});
  trade_call("retourner_achat", {{"id", achat["achat"]["id"]}, {"date", "2025-01-08"},
                                 {"lignes", Json::array({{{"article", "MAR-A"}, {"quantite", 20}}})}});
  // 200 units sold at 22,500 each; the sale's id is kept so that its invoice can be compared on
  // both engines.
  const std::int64_t sale = trade_call("add_vente", {{"vente", {{"date", "2025-01-10"}, {"client", "Kone"},
      {"lignes", Json::array({{{"article", "MAR-A"}, {"quantite", 200}, {"prix_unitaire", 22500}}})}}}})["vente"]["id"];
  trade_call("valider_vente", {{"id", sale}});

  store_test::PgSchema schema(*server);
  auto session = store::postgres::Session::open(schema.conninfo());  // migrates the empty schema
  ASSERT_TRUE(session.ok()) << session.error();
  {
    auto target = schema.connect();
    auto lock = local.lock();
    // Copies the whole local file, under its lock, into the freshly migrated schema.
    auto copied = store::postgres::copy_from_sqlite(lock.get(), target);
    ASSERT_TRUE(copied.ok()) << copied.error();
  }

  struct Case {
    const char* name;
    ReportCommand command;
    Json args;
  };
  // Each of these report commands is run with the same arguments on the file and on the server.
  const Case cases[] = {
      {"balance", reports::get_balance, kJanuary},
      {"balance with drafts", reports::get_balance, {{"du", "2025-01-01"}, {"au", "2025-12-31"}, {"brouillard", true}}},
      {"compte de résultat", reports::get_compte_resultat, {{"exercice", 2025}}},
      {"bilan", reports::get_bilan, {{"exercice", 2025}}},
      {"bilan with drafts", reports::get_bilan, {{"exercice", 2025}, {"brouillard", true}}},
      {"grand livre", reports::get_grand_livre, {{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"limite", 7}}},
      {"grand livre of 4", reports::get_grand_livre, {{"du", "2025-01-01"}, {"au", "2025-01-31"}, {"compte", "4"}}},
      {"stock", reports::get_etat_stocks, Json::object()},
      {"purchases", reports::get_journal_achats, kJanuary},
  };
  // The lock is held from here to the end of the test while the file session is read.
  auto lock = local.lock();
  store::sqlite::Session file(lock.get());
  for (const Case& c : cases) {
    auto here = c.command(file, c.args);
    auto there = c.command(**session, c.args);
    ASSERT_TRUE(here.ok()) << c.name << ": " << here.error();
    ASSERT_TRUE(there.ok()) << c.name << ": " << there.error();
    // The JSON dumps are compared as strings, so key order, number formatting and the order of
    // rows must all match, not just their values.
    EXPECT_EQ(there->dump(), here->dump()) << c.name;
  }
  // The cases hold what they should: the return among the purchases.
  const Json purchases = reports::get_journal_achats(**session, kJanuary).value();
  // The two inserted purchases, the detailed purchase and the return, the return listed last with
  // a negative amount.
  ASSERT_EQ(purchases["achats"].size(), 4u);
  EXPECT_EQ(purchases["achats"][3]["statut"], "Retour fournisseur");
  EXPECT_EQ(purchases["achats"][3]["montant"], -236000);
  // The sale's invoice is built on each engine with the same letterhead; its parts are compared
  // one by one and its table through the CSV.
  auto invoice_here = reports::invoice_document(file, sale, reports::Letterhead{"SARL Exemple", {}});
  auto invoice_there = reports::invoice_document(**session, sale, reports::Letterhead{"SARL Exemple", {}});
  ASSERT_TRUE(invoice_here.ok()) << invoice_here.error();
  ASSERT_TRUE(invoice_there.ok()) << invoice_there.error();
  EXPECT_EQ(invoice_there->title, invoice_here->title);
  EXPECT_EQ(invoice_there->period, invoice_here->period);
  EXPECT_EQ(invoice_there->addressee, invoice_here->addressee);
  EXPECT_EQ(invoice_there->closing, invoice_here->closing);
  EXPECT_EQ(reports::to_csv(*invoice_there), reports::to_csv(*invoice_here));
  EXPECT_EQ(*reports::invoice_file_name(**session, sale), *reports::invoice_file_name(file, sale));
  // Each exportable report, asked for as CSV with drafts over January, must give the same CSV on
  // both engines.
  for (const char* rapport : {"bilan", "compte_resultat", "balance", "grand_livre", "etat_stocks", "journal_achats"}) {
    auto request = reports::read_export_request(
        {{"rapport", rapport}, {"format", "csv"}, {"du", "2025-01-01"}, {"au", "2025-01-31"}, {"brouillard", true}});
    ASSERT_TRUE(request.ok()) << request.error();
    // Both calls get the same date argument, so nothing separates the two documents but the engine
    // they were read from.
    auto here = reports::report_document(file, *request, reports::Letterhead{"SARL Exemple"}, "2025-02-01");
    auto there = reports::report_document(**session, *request, reports::Letterhead{"SARL Exemple"}, "2025-02-01");
    ASSERT_TRUE(here.ok() && there.ok()) << rapport;
    EXPECT_EQ(reports::to_csv(*there), reports::to_csv(*here)) << rapport;
  }
}

// Two workstations closing the same year at once: the closing waits for
// the other's to end, then meets the closed year; one à-nouveaux voucher.
TEST(SharedServer, TwoWorkstationsClosingAtOnceCloseTheYearOnce) {
  const auto server = store_test::test_server();
  if (!server) GTEST_SKIP() << store_test::kNoServer;
  store_test::PgSchema schema(*server);
  // Two sessions open on the same schema stand for two workstations sharing a server.
  std::vector<std::unique_ptr<store::postgres::Session>> stations;
  for (int i = 0; i < 2; ++i) {
    auto opened = store::postgres::Session::open(schema.conninfo());
    ASSERT_TRUE(opened.ok()) << opened.error();
    stations.push_back(std::move(opened).value());
  }
  // Twenty validated vouchers on 1 to 20 March, of 1,000 × the day's number in francs each, all
  // entered from the first station.
  for (int day = 1; day <= 20; ++day) {
    ledger::Piece piece{"2025-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day), "BQ", "Frais", "",
                        {{"6318", "Frais", *core::Fcfa::of(1000 * day), {}}, {"5211", "Banque", {}, *core::Fcfa::of(1000 * day)}}};
    auto id = ledger::add_piece(*stations[0], piece);
    ASSERT_TRUE(id.ok()) << id.error();
    ASSERT_TRUE(ledger::validate(*stations[0], {*id}).ok());
  }
  // Prefilled with empty answers, so that each thread only assigns the slot at its own index.
  std::vector<Result<Json>> answers(2, Json());
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    // Both stations start closing 2025 at once, each on its own session.
    threads.emplace_back([&, i] { answers[i] = ledger::cloturer_exercice(*stations[i], {{"exercice", 2025}}); });
  }
  for (auto& thread : threads) thread.join();
  const int closed = static_cast<int>(answers[0].ok()) + static_cast<int>(answers[1].ok());
  // Exactly one closing succeeds; the other must answer that the year is already closed.
  ASSERT_EQ(closed, 1);
  const Result<Json>& refused = answers[0].ok() ? answers[1] : answers[0];
  EXPECT_EQ(refused.error(), "L'exercice 2025 est déjà clôturé.");
  // Read through a separate connection to the schema: a single à-nouveaux voucher shows that the
  // year was closed once.
  auto vouchers = schema.connect().query("SELECT count(*) FROM pieces WHERE journal = 'AN'");
  ASSERT_TRUE(vouchers.ok());
  EXPECT_EQ(vouchers->text(0, 0), "1");
}

// Each Statements test runs twice, on the local SQLite file and on PostgreSQL, its name suffixed
// by engine_name.
INSTANTIATE_TEST_SUITE_P(BothEngines, Statements,
                         ::testing::Values(ledger_test::Engine::sqlite, ledger_test::Engine::postgres),
                         ledger_test::engine_name);

}  // namespace
