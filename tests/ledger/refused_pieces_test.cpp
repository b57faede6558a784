// Vouchers the books refuse: each with its French sentences (every error
// at once, joined by a space), and nothing of it stored.
#include <gtest/gtest.h>

#include "fixture.h"
#include "ledger/rules.h"

namespace ledger_test {
namespace {

// One refusal case: the label shown on failure, the JSON sent as the piece, and the exact sentence
// that refused() must return for it.
struct Refusal {
  const char* name;
  Json piece;
  const char* message;
};

// Takes the piece by value and returns the changed copy, so the shared base piece stays intact
// across cases, and two calls can be nested to change two fields.
Json with(Json piece, const std::string& key, Json value) {
  piece[key] = std::move(value);
  return piece;
}

// Wraps a brace list of lines into a JSON array so each case can spell its lines inline.
Json lines(std::initializer_list<Json> items) { return Json(items); }

class RefusedPieces : public EngineTest {};

TEST_P(RefusedPieces, EachRuleRefusesWithItsSentenceAndStoresNothing) {
  // 2024 is closed; the rules read the closed years from the file.
  raw_exec("INSERT INTO exercices_clos (annee, clos_le) VALUES (2024, '2025-03-31')");
  // Each case below changes one field of this base piece, and most expect a single sentence, so
  // any other error from the base would show up in every message.
  const Json p = piece();
  // Several errors come back joined by a space, e.g. "one line" gives both the two-line rule and
  // the imbalance of 1 000 against 0. A single line may reach exactly 2^53: "sum beyond 2^53" uses
  // 2^53 plus 1 on the debit side, each line legal, and only the total of 2^53 + 1 is refused.
  const Refusal cases[] = {
      {"unbalanced", with(p, "lignes", lines({line("6011", 1000, 0), line("4011", 0, 900)})),
       "Pièce déséquilibrée : débit 1 000 FCFA, crédit 900 FCFA (écart 100 FCFA)."},
      {"one line", with(p, "lignes", lines({line("6011", 1000, 0)})),
       "Une pièce doit comporter au moins deux lignes. Pièce déséquilibrée : débit 1 000 FCFA, crédit 0 FCFA (écart "
       "1 000 FCFA)."},
      {"no line", with(p, "lignes", Json::array()), "Une pièce doit comporter au moins deux lignes."},
      {"both sides", with(p, "lignes", lines({line("6011", 1000, 1000), line("4011", 0, 0)})),
       "Ligne 1 : une ligne porte soit un débit, soit un crédit, pas les deux. Ligne 2 : une ligne doit porter un débit "
       "ou un crédit."},
      {"neither side", with(p, "lignes", lines({line("6011", 1000, 0), line("4011", 0, 0), line("4011", 0, 1000)})),
       "Ligne 2 : une ligne doit porter un débit ou un crédit."},
      {"fraction",
       with(p, "lignes",
            lines({Json{{"compte", "6011"}, {"debit", 10.5}, {"credit", 0}}, line("4011", 0, 10)})),
       "Ligne 1 : le montant 10.5 n'est pas un nombre entier de francs."},
      {"negative", with(p, "lignes", lines({line("6011", -1000, 0), line("4011", 0, -1000)})),
       "Ligne 1 : un montant ne peut pas être négatif."},
      {"beyond 2^53",
       with(p, "lignes", lines({line("6011", (std::int64_t{1} << 53) + 1, 0), line("4011", 0, 1)})),
       "Ligne 1 : le montant dépasse le maximum admis (9 007 199 254 740 992 FCFA)."},
      {"sum beyond 2^53",
       with(p, "lignes",
            lines({line("6011", std::int64_t{1} << 53, 0), line("6011", 1, 0), line("4011", 0, 1)})),
       "Les totaux de la pièce dépassent le maximum admis (9 007 199 254 740 992 FCFA)."},
      {"amount as text",
       with(p, "lignes", lines({Json{{"compte", "6011"}, {"debit", "1000"}}, line("4011", 0, 1000)})),
       "Ligne 1 : le debit doit être un nombre entier de francs."},
      {"unknown account", with(p, "lignes", lines({line("6011", 1000, 0), line("999", 0, 1000)})),
       "Ligne 2 : le compte 999 n'existe pas dans le plan comptable."},
      {"class account", with(p, "lignes", lines({line("6", 1000, 0), line("4011", 0, 1000)})),
       "Ligne 1 : le compte 6 est une classe ; choisissez un compte de cette classe."},
      {"no account", with(p, "lignes", lines({line("", 1000, 0), line("4011", 0, 1000)})),
       "Ligne 1 : choisissez un compte."},
      {"closed year", with(p, "date", "2024-12-31"), "L'exercice 2024 est clos : aucune pièce ne peut plus y être datée."},
      {"bad date", with(p, "date", "2025-02-29"), "La date « 2025-02-29 » n'est pas une date valide (AAAA-MM-JJ)."},
      {"date in another form", with(p, "date", "05/01/2025"),
       "La date « 05/01/2025 » n'est pas une date valide (AAAA-MM-JJ)."},
      {"unknown journal", with(p, "journal", "XX"), "Le journal « XX » n'existe pas (AC, VT, BQ, CA, OD ou AN)."},
      {"no date", Json{{"journal", "OD"}, {"lignes", Json::array()}}, "Indiquez la date de la pièce."},
      {"not an object", Json::array(), "La pièce doit être un objet {date, journal, libelle, reference, lignes}."},
  };
  // SCOPED_TRACE puts the case name into every failure reported inside this iteration.
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(refused(ledger::add_piece, {{"piece", c.piece}}), c.message);
    // Counted after each case, so a case that left partial rows is caught at once and named by the
    // trace.
    EXPECT_EQ(count("pieces"), "0");
    EXPECT_EQ(count("ecritures"), "0");
  }
  // The key itself is missing here, which none of the cases above can express since they all send
  // a "piece".
  EXPECT_EQ(refused(ledger::add_piece, Json::object()), "Champ manquant : la pièce.");
  // The rules of the piece and those of the books together, every error.
  EXPECT_EQ(refused(ledger::add_piece,
                    {{"piece", with(with(p, "date", "2024-06-30"),
                                    "lignes", lines({line("999", 500, 0), line("", 0, 400)}))}}),
            "Ligne 2 : choisissez un compte. Pièce déséquilibrée : débit 500 FCFA, crédit 400 FCFA (écart 100 FCFA). "
            "L'exercice 2024 est clos : aucune pièce ne peut plus y être datée. Ligne 1 : le compte 999 n'existe pas "
            "dans le plan comptable.");
  EXPECT_EQ(count("pieces"), "0");
}

// The same rules hold for a change to a draft, which keeps its old content.
TEST_P(RefusedPieces, ARefusedUpdateKeepsTheDraftAsItWas) {
  // The stored draft balances, with a debit of 1 000 on its first line and a credit of 1 000 on
  // its second.
  const std::int64_t id = add(piece());
  Json unbalanced = piece();
  // Lowering the second line's credit to 999 leaves a 1 FCFA gap.
  unbalanced["lignes"][1]["credit"] = 999;
  EXPECT_EQ(refused(ledger::update_piece, {{"id", id}, {"piece", unbalanced}}),
            "Pièce déséquilibrée : débit 1 000 FCFA, crédit 999 FCFA (écart 1 FCFA).");
  // The stored credits are still 0 and 1 000, so the refused update changed none of the draft's
  // lines.
  EXPECT_EQ(raw_column("SELECT CAST(credit AS INTEGER) FROM ecritures ORDER BY id"),
            (std::vector<std::string>{"0", "1000"}));
}

// A draft grown line by line may be anything until it is validated; then
// every rule applies to its stored lines, and none of the batch is validated.
TEST_P(RefusedPieces, ValidationChecksDraftsGrownLineByLineAllOrNone) {
  const std::int64_t good = add(piece());
  // Rows go straight into the table, past add_piece's rules: F-12 carries 125.5 on each side, and
  // F-13 dates its two lines differently.
  raw_exec(
      "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES "
      "('2025-01-06', '6011', 'a', 125.5, 0, 'F-12'), ('2025-01-06', '4011', 'b', 0, 125.5, 'F-12');"
      "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES "
      "('2025-01-06', '6011', 'a', 100, 0, 'F-13'), ('2025-01-07', '4011', 'b', 0, 100, 'F-13');");
  // The pieces rows keyed F-12 and F-13 are looked up after inserting only lines, to get the ids
  // to validate.
  const std::string fraction = raw_value("SELECT id FROM pieces WHERE cle = 'F-12'");
  const std::string dates = raw_value("SELECT id FROM pieces WHERE cle = 'F-13'");
  // The good draft comes first in the batch, yet is not validated either, as the two counts
  // further down confirm.
  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", {good, std::stoll(fraction)}}}),
            "Le brouillard " + fraction +
                " (« F-12 ») ne peut pas être validé : Ligne 1 : le montant 125.5 n'est pas un nombre entier de francs.");
  // The message names the line that differs (2025-01-07) against the piece's date, taken from its
  // first line (2025-01-06).
  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", {std::stoll(dates)}}}),
            "Le brouillard " + dates +
                " (« F-13 ») ne peut pas être validé : Ligne 2 : elle est datée du 2025-01-07, la pièce du 2025-01-06 ; "
                "toutes les lignes d'une pièce portent sa date.");
  EXPECT_EQ(raw_value("SELECT count(*) FROM pieces WHERE etat = 'validee'"), "0");
  // An empty numbering table shows no number was handed out to any draft of the refused batches.
  EXPECT_EQ(count("numerotation"), "0");
  // These refusals cover the shape of the request: an unknown id, an empty list, an id sent as
  // text, and no list at all.
  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", {9999}}}), "La pièce 9999 n'existe pas.");
  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", Json::array()}}), "Choisissez au moins une pièce.");
  EXPECT_EQ(refused(ledger::valider_pieces, {{"ids", {"1"}}}), "La pièce doit être un identifiant (nombre entier positif).");
  EXPECT_EQ(refused(ledger::valider_pieces, Json::object()), "Champ manquant : les pièces.");
}

// Runs every test of this suite once on SQLite and once on PostgreSQL, naming each run by its
// engine.
INSTANTIATE_TEST_SUITE_P(Engines, RefusedPieces, ::testing::Values(Engine::sqlite, Engine::postgres), engine_name);

// The piece's own rules are a pure function: it reads nothing and returns
// every error it finds, in order, each line's with its number.
TEST(PieceRules, EveryErrorOfThePieceComesAtOnce) {
  // Dereferences the result of Fcfa::of, so every amount written with it here, -5 included, is
  // taken as given.
  const auto fcfa = [](std::int64_t francs) { return *core::Fcfa::of(francs); };
  // The default amount stands for an empty side: a line with two of them gets "must carry a debit
  // or a credit".
  const core::Fcfa none;
  const ledger::Ligne debit{"6011", "", fcfa(1000), none}, credit{"4011", "", none, fcfa(1000)};
  struct Case {
    const char* name;
    ledger::Piece piece;
    std::vector<std::string> errors;
  };
  // In "every line" the debits total 5 − 5 + 1 000 = 1 000 and the credits 5 + 1 000 = 1 005,
  // hence the 5 FCFA gap. When the totals pass 2^53, only that error comes back, with no imbalance
  // sentence.
  const Case cases[] = {
      {"kept", {"2025-01-05", "OD", "", "", {debit, credit}}, {}},
      {"date, journal and lines",
       {"2025-02-29", "XX", "", "", {debit}},
       {"La date « 2025-02-29 » n'est pas une date valide (AAAA-MM-JJ).",
        "Le journal « XX » n'existe pas (AC, VT, BQ, CA, OD ou AN).", "Une pièce doit comporter au moins deux lignes.",
        "Pièce déséquilibrée : débit 1 000 FCFA, crédit 0 FCFA (écart 1 000 FCFA)."}},
      {"every line",
       {"2025-01-05",
        "OD",
        "",
        "",
        {{"", "", fcfa(5), fcfa(5)}, {"4011", "", none, none}, {"4011", "", fcfa(-5), none}, debit, credit}},
       {"Ligne 1 : une ligne porte soit un débit, soit un crédit, pas les deux.", "Ligne 1 : choisissez un compte.",
        "Ligne 2 : une ligne doit porter un débit ou un crédit.", "Ligne 3 : un montant ne peut pas être négatif.",
        "Pièce déséquilibrée : débit 1 000 FCFA, crédit 1 005 FCFA (écart 5 FCFA)."}},
      {"totals beyond 2^53",
       {"2025-01-05", "OD", "", "", {{"6011", "", fcfa(core::Fcfa::kMax), none}, debit, credit}},
       {"Les totaux de la pièce dépassent le maximum admis (9 007 199 254 740 992 FCFA)."}},
      // The chart, the journals table and the closed years are the books'
      // to check: an unknown account is no error of the piece itself.
      {"account unknown to the chart", {"2025-01-05", "OD", "", "", {{"999", "", fcfa(1000), none}, credit}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole list is compared, so both the order and the count of errors must match.
    EXPECT_EQ(ledger::piece_errors(c.piece), c.errors);
  }
}

}  // namespace
}  // namespace ledger_test
