// The six record commands through RecordStore, on both engines: the local
// SQLite file and a PostgreSQL server. One suite, the engine its parameter;
// where the engines answer differently (their refusal texts) the case
// states both.
#include "store/record_store.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

#include "pg_schema.h"
#include "raw_db.h"
#include "store/database.h"
#include "store/postgres/record_store.h"
#include "store/sqlite/record_store.h"
#include "temp_dir.h"

namespace {

// The two engines the suite runs on; each case runs once per value, as instantiated at the end of
// the file.
enum class Engine { sqlite, postgres };

// Googletest calls this to print the parameter in failure messages, so a failing case names its
// engine in words.
void PrintTo(Engine engine, std::ostream* out) { *out << (engine == Engine::sqlite ? "SQLite" : "PostgreSQL"); }

// Gives each instance its name suffix, for example
// Engines/RecordStoreTest.ListsOfEmptyTablesAreEmpty/SQLite.
std::string engine_name(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::sqlite ? "SQLite" : "PostgreSQL";
}

// Each case gets books of its own: a new SQLite file in a temporary folder, or a PgSchema made for
// this case on the test server. store_ is the one RecordStore the case talks to.
class RecordStoreTest : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    // On SQLite the connection is held in sqlite_ for the whole case, and store_ is built on that
    // object rather than given its own connection.
    if (GetParam() == Engine::sqlite) {
      auto connection = store::open_database(dir_.file("tamarel.db"));
      ASSERT_TRUE(connection.ok()) << connection.error();
      sqlite_ = std::make_unique<store::DbConnection>(std::move(connection).value());
      store_ = store::sqlite::make_record_store(*sqlite_);
      return;
    }
    const auto server = store_test::test_server();
    // Without a reachable server the PostgreSQL instance is skipped, not failed, and GTEST_SKIP in
    // SetUp also keeps the body from running.
    if (!server) GTEST_SKIP() << store_test::kNoServer;
    schema_ = std::make_unique<store_test::PgSchema>(*server);
    // Here the store opens its own connection from the schema's conninfo. schema_ is kept so the
    // raw helpers can connect to the same schema.
    auto opened = store::postgres::open_record_store(schema_->conninfo());
    ASSERT_TRUE(opened.ok()) << opened.error();
    store_ = std::move(opened).value();
  }

  // The text each engine answers with.
  std::string per_engine(const std::string& sqlite, const std::string& postgres) const {
    // Picks the expected text for the running engine: SQLite passes on its own constraint text,
    // while PostgreSQL answers in French.
    return GetParam() == Engine::sqlite ? sqlite : postgres;
  }

  // Another tool's connection to the same books: runs `sql`, or reads the
  // first value of its first row.
  void raw_exec(const std::string& sql) {
    // Each call opens a fresh raw connection on the same file or schema, so what it reads or
    // changes bypasses the RecordStore. On PostgreSQL a failed statement is recorded as a
    // non-fatal failure and the case goes on.
    if (GetParam() == Engine::sqlite) return store_test::RawDb(dir_.file("tamarel.db")).exec(sql);
    auto done = schema_->connect().exec(sql);
    EXPECT_TRUE(done.ok()) << sql << ": " << done.error().message;
  }
  // Collects column 0 of every row. If the query fails, the failure is recorded, the loop never
  // runs because result tests false, and an empty vector comes back.
  std::vector<std::string> raw_column(const std::string& sql) {
    if (GetParam() == Engine::sqlite) return store_test::RawDb(dir_.file("tamarel.db")).column(sql);
    std::vector<std::string> values;
    auto result = schema_->connect().query(sql);
    EXPECT_TRUE(result.ok()) << sql << ": " << result.error().message;
    for (int row = 0; result && row < result->rows(); ++row) values.emplace_back(result->text(row, 0));
    return values;
  }
  // On PostgreSQL a failed query or an empty result yields "no value", which matches no expected
  // count, so such a case fails at its comparison.
  std::string raw_value(const std::string& sql) {
    if (GetParam() == Engine::sqlite) return store_test::RawDb(dir_.file("tamarel.db")).value(sql);
    auto result = schema_->connect().query(sql);
    if (!result || result->rows() == 0) return "no value";
    return std::string(result->text(0, 0));
  }

  // Builders for valid records with the id left empty, fields in struct order: article("A-1") has
  // code A-1, nom Vis, quantite 10, seuil_min 2, prix 1500 and categorie Quincaillerie.
  static store::Article article(const std::string& code, double prix = 1500) {
    return {std::nullopt, code, "Vis", 10, 2, prix, "Quincaillerie"};
  }
  // Each achat needs a reference of its own, because a repeated reference is refused.
  static store::Achat achat(const std::string& reference) {
    return {std::nullopt, "2024-01-15", "SOCOCE", reference, 250000, "Payé"};
  }
  // Every call yields the same line on piece F-12. Ecritures have no unique key, so two calls put
  // two lines on one piece.
  static store::Ecriture ecriture() { return {std::nullopt, "2024-01-15", "601", "Achat", 125.5, 0, "F-12"}; }

  // Declared before store_, so they are destroyed after it: members die in reverse order, and
  // store_ must go before the connection and the folder holding the file.
  store_test::TempDir dir_;
  std::unique_ptr<store::DbConnection> sqlite_;
  std::unique_ptr<store_test::PgSchema> schema_;
  std::unique_ptr<store::RecordStore> store_;
};

// The JSON getters answer "[]" for an empty table.
TEST_P(RecordStoreTest, ListsOfEmptyTablesAreEmpty) {
  EXPECT_TRUE(store_->get_articles().value().empty());
  EXPECT_TRUE(store_->get_achats().value().empty());
  EXPECT_TRUE(store_->get_ecritures().value().empty());
  EXPECT_EQ(store_->get_articles_json().value().text, "[]");
  EXPECT_EQ(store_->get_achats_json().value().text, "[]");
  EXPECT_EQ(store_->get_ecritures_json().value().text, "[]");
}

// Ids count from 1 in insertion order, and the lists come back in that order.
TEST_P(RecordStoreTest, AddedRecordsComeBackWithTheTablesIdsAsRecordsAndAsJson) {
  auto given_id = article("A-1");
  given_id.id = 77;  // ignored: the table gives the id
  EXPECT_EQ(store_->add_article(given_id).value(), "Article ajouté avec succès");
  EXPECT_EQ(store_->add_article(article("A-2", 0.1)).value(), "Article ajouté avec succès");
  EXPECT_EQ(store_->add_achat(achat("BC-1")).value(), "Achat enregistré avec succès");
  EXPECT_EQ(store_->add_ecriture(ecriture()).value(), "Écriture enregistrée avec succès");

  // Amounts are written with a fractional part even when whole: 1500 becomes 1500.0 and 0 becomes
  // 0.0, while 0.1 is written as 0.1.
  const std::string articles_json =
      R"([{"id":1,"code":"A-1","nom":"Vis","quantite":10,"seuil_min":2,"prix_unitaire":1500.0,"categorie":"Quincaillerie"},)"
      R"({"id":2,"code":"A-2","nom":"Vis","quantite":10,"seuil_min":2,"prix_unitaire":0.1,"categorie":"Quincaillerie"}])";
  EXPECT_EQ(store_->get_articles_json().value().text, articles_json);
  auto articles = store_->get_articles().value();
  ASSERT_EQ(articles.size(), 2u);
  EXPECT_EQ(articles[1].id, 2);
  EXPECT_EQ(articles[1].prix_unitaire, 0.1);
  EXPECT_EQ(store_->get_achats_json().value().text,
            R"([{"id":1,"date":"2024-01-15","fournisseur":"SOCOCE","reference":"BC-1","montant":250000.0,"statut":"Payé"}])");
  EXPECT_EQ(store_->get_ecritures_json().value().text,
            R"([{"id":1,"date":"2024-01-15","compte":"601","libelle":"Achat","debit":125.5,"credit":0.0,"piece":"F-12"}])");
  // to_json on one fetched record gives the same object as its element in get_ecritures_json.
  EXPECT_EQ(store::to_json(store_->get_ecritures().value().at(0)).dump(),
            R"({"id":1,"date":"2024-01-15","compte":"601","libelle":"Achat","debit":125.5,"credit":0.0,"piece":"F-12"})");
}

// The second adds of A-1 and BC-1 are refused, and the next adds get id 2. So a refused add leaves
// no row and takes no id.
TEST_P(RecordStoreTest, DuplicateKeysAreRefusedStoreNothingAndUseUpNoId) {
  ASSERT_TRUE(store_->add_article(article("A-1", 100)).ok());
  auto again = store_->add_article(article("A-1", 200));
  ASSERT_FALSE(again.ok());
  // SQLite hands back its raw constraint message; PostgreSQL maps the violation to a French
  // sentence for each table.
  EXPECT_EQ(again.error(), per_engine("UNIQUE constraint failed: articles.code", "Un article porte déjà ce code."));
  auto articles = store_->get_articles().value();
  ASSERT_EQ(articles.size(), 1u);
  // The first row keeps its 100, so the refused duplicate did not overwrite it.
  EXPECT_EQ(articles[0].prix_unitaire, 100);

  ASSERT_TRUE(store_->add_achat(achat("BC-1")).ok());
  auto achat_again = store_->add_achat(achat("BC-1"));
  ASSERT_FALSE(achat_again.ok());
  EXPECT_EQ(achat_again.error(),
            per_engine("UNIQUE constraint failed: achats.reference", "Un achat porte déjà cette référence."));
  EXPECT_EQ(store_->get_achats().value().size(), 1u);

  ASSERT_TRUE(store_->add_article(article("A-2")).ok());
  ASSERT_TRUE(store_->add_achat(achat("BC-2")).ok());
  EXPECT_EQ(store_->get_articles().value().back().id, 2);
  EXPECT_EQ(store_->get_achats().value().back().id, 2);
}

// Unlike articles and achats, identical ecritures are not duplicates: both are kept, with ids 1
// and 2.
TEST_P(RecordStoreTest, IdenticalEcrituresAreStoredTwice) {
  ASSERT_TRUE(store_->add_ecriture(ecriture()).ok());
  ASSERT_TRUE(store_->add_ecriture(ecriture()).ok());
  auto ecritures = store_->get_ecritures().value();
  ASSERT_EQ(ecritures.size(), 2u);
  EXPECT_EQ(ecritures[0].id, 1);
  EXPECT_EQ(ecritures[1].id, 2);
  EXPECT_EQ(ecritures[1].libelle, "Achat");
}

// Edge values come back exactly as they went in: negative, zero, empty,
// the i32 limits, accented text, and doubles whose decimal text is long,
// tiny or not exact in binary, up to the largest amount (2^53) and the
// largest stock value.
TEST_P(RecordStoreTest, EdgeValuesAreStoredUnchanged) {
  // "max" has a stock value of 2147483647 × 4194304 = 9007199250546688, just under 2^53. "huge" is
  // exactly −2^53, the limit itself. The literal 9007199254740993.0 cannot be held in a double and
  // rounds to 2^53. The quote-laden texts must come back verbatim.
  const store::Article cases[] = {
      {std::nullopt, "", "", 0, 0, 0, ""},
      {std::nullopt, "neg", "Écrou ½ — « quote » ' \" \\", -5, -1, -0.5, "catégorie"},
      {std::nullopt, "max", "n", std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
       4194304, "c"},
      {std::nullopt, "tiny", "n", 1, 1, 1e-7, "c"},
      {std::nullopt, "third", "n", 1, 1, 1.0 / 3.0, "c"},
      {std::nullopt, "huge", "n", 1, 1, -9007199254740992.0, "c"},
      {std::nullopt, "denormal", "n", 1, 1, 5e-324, "c"},
      {std::nullopt, "big-int", "n", 1, 1, 9007199254740993.0, "c"},
      {std::nullopt, "'; DROP TABLE articles; --", "$1", 1, 1, 1, "?1"},
  };
  // The ASSERT stops at the first refused case, so the checks below never run on a partial table.
  for (const auto& record : cases) ASSERT_TRUE(store_->add_article(record).ok()) << record.code;

  auto stored = store_->get_articles().value();
  ASSERT_EQ(stored.size(), std::size(cases));
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto& want = cases[i];
    const auto& got = stored[i];
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.nom, want.nom) << want.code;
    EXPECT_EQ(got.quantite, want.quantite) << want.code;
    EXPECT_EQ(got.seuil_min, want.seuil_min) << want.code;
    // Compared with ==, not a tolerance, so rounding of even the last bit on the way through the
    // store fails here.
    EXPECT_EQ(got.prix_unitaire, want.prix_unitaire) << want.code;
    EXPECT_EQ(got.categorie, want.categorie) << want.code;
  }
}

// NaN and infinity are refused before anything is written, so both tables stay empty.
TEST_P(RecordStoreTest, NonFiniteAmountsAreRefusedAndNothingIsStored) {
  auto ecriture_inf = ecriture();
  ecriture_inf.credit = std::numeric_limits<double>::infinity();
  auto refused = store_->add_ecriture(ecriture_inf);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            per_engine("`credit` is not a finite number", "La valeur de « credit » n'est pas un nombre fini."));
  auto nan = store_->add_article(article("nan", std::nan("")));
  ASSERT_FALSE(nan.ok());
  EXPECT_EQ(nan.error(), per_engine("`prix_unitaire` is not a finite number",
                                    "La valeur de « prix_unitaire » n'est pas un nombre fini."));
  EXPECT_TRUE(store_->get_ecritures().value().empty());
  EXPECT_TRUE(store_->get_articles().value().empty());
}

// An amount beyond 2^53 francs, or an article whose stock value
// (quantite × prix_unitaire) would be, is refused in French on both
// engines, and nothing of it is stored: no row, no opening movement.
TEST_P(RecordStoreTest, AmountsBeyondTheLimitAreRefusedAndNothingIsStored) {
  // 2^53 = 9 007 199 254 740 992 is the bound every amount and every stock value is checked
  // against. The shared tail lets the expected sentences differ only in the field they name.
  const std::string beyond = " dépasse la limite de 9 007 199 254 740 992 FCFA.";
  const std::string value = "La valeur en stock de l'article (quantite × prix_unitaire)" + beyond;
  // "over" is 2^53 + 2. "two" has a price of exactly 2^53 but a stock of 2^54. "many" gives
  // 2147483647 × 4194305 = 9007201398030335. "owed" gives −2147483648 × 4194305, whose magnitude
  // 2^53 + 2^31 is also beyond. "over" is named by its price although its stock is over too.
  const std::pair<store::Article, std::string> articles[] = {
      {article("over", 9007199254740994.0), "Le montant « prix_unitaire »" + beyond},
      {article("below", -1e16), "Le montant « prix_unitaire »" + beyond},
      {article("huge", 1e21), "Le montant « prix_unitaire »" + beyond},
      {article("max", DBL_MAX), "Le montant « prix_unitaire »" + beyond},
      {{std::nullopt, "two", "n", 2, 0, 9007199254740992.0, "c"}, value},
      {{std::nullopt, "many", "n", std::numeric_limits<std::int32_t>::max(), 0, 4194305, "c"}, value},
      {{std::nullopt, "owed", "n", std::numeric_limits<std::int32_t>::min(), 0, 4194305, "c"}, value},
  };
  for (const auto& [record, sentence] : articles) {
    auto refused = store_->add_article(record);
    ASSERT_FALSE(refused.ok()) << record.code;
    EXPECT_EQ(refused.error(), sentence) << record.code;
  }
  auto achat_over = achat("BC-1");
  achat_over.montant = 1e19;
  auto ecriture_debit = ecriture();
  // 2^54 is twice the limit; −1e300 checks the bound on the negative side.
  ecriture_debit.debit = 18014398509481984.0;
  auto ecriture_credit = ecriture();
  ecriture_credit.credit = -1e300;
  EXPECT_EQ(store_->add_achat(achat_over).error(), "Le montant « montant »" + beyond);
  EXPECT_EQ(store_->add_ecriture(ecriture_debit).error(), "Le montant « debit »" + beyond);
  EXPECT_EQ(store_->add_ecriture(ecriture_credit).error(), "Le montant « credit »" + beyond);
  // Counted through a raw connection, which also reaches mouvements, where an article's opening
  // movement goes.
  EXPECT_EQ(raw_value("SELECT count(*) FROM articles"), "0");
  EXPECT_EQ(raw_value("SELECT count(*) FROM mouvements"), "0");
  EXPECT_EQ(raw_value("SELECT count(*) FROM achats"), "0");
  EXPECT_EQ(raw_value("SELECT count(*) FROM ecritures"), "0");
}

// A NUL character inside a text: SQLite keeps it; PostgreSQL's text cannot
// hold it, so the add is refused whole rather than cut at the NUL.
TEST_P(RecordStoreTest, ATextWithANulCharacterIsKeptWholeOrRefusedWhole) {
  // The explicit length keeps the embedded NUL and the "inside" after it; built from a plain
  // literal, the string would stop at "nul".
  const std::string nom("nul\0inside", 10);
  auto added = store_->add_article({std::nullopt, "A-1", nom, 1, 1, 1, "c"});
  if (GetParam() == Engine::sqlite) {
    ASSERT_TRUE(added.ok()) << added.error();
    EXPECT_EQ(store_->get_articles().value().at(0).nom, nom);
    return;
  }
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.error(), "Un texte contient un caractère que la base de données ne peut pas enregistrer.");
  EXPECT_TRUE(store_->get_articles().value().empty());
  // The refused add left no row holding A-1, so the same code is accepted afterwards.
  EXPECT_TRUE(store_->add_article(article("A-1")).ok());  // and the code is still free
}

// The books' guards live in the database on both engines and refuse with
// the same French sentences: a line opens the draft of its piece text, a
// validated voucher's number cannot be taken by hand, a validated voucher
// takes no more lines, nor does a closed exercice.
TEST_P(RecordStoreTest, LinesOpenTheirDraftAndTheGuardsRefuseWithTheSameSentences) {
  // Two lines on piece F-12, a debit on 601 and a credit on 401. The first opens the piece as a
  // draft (brouillard) in journal OD, and the second joins it, so pieces holds one row.
  ASSERT_TRUE(store_->add_ecriture(ecriture()).ok());
  auto second = ecriture();
  second.compte = "401";
  second.debit = 0;
  second.credit = 125.5;
  ASSERT_TRUE(store_->add_ecriture(second).ok());
  EXPECT_EQ(raw_value("SELECT count(*) || ' ' || min(cle) || ' ' || min(journal) || ' ' || min(etat) FROM pieces"),
            "1 F-12 OD brouillard");

  auto reserved = ecriture();
  // This piece text is refused as reserved for validated vouchers.
  reserved.piece = "AC-2024-0001";
  auto refused = store_->add_ecriture(reserved);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Ce numéro de pièce est réservé aux pièces validées : choisissez une autre pièce.");

  // Validates F-12 directly by filling numero, valide_le, rang and hash along with etat, so the
  // next line on F-12 meets the validated-voucher guard.
  raw_exec("UPDATE pieces SET etat = 'validee', numero = cle, valide_le = '2024-01-31', rang = 1, hash = 'h' "
           "WHERE cle = 'F-12'");
  auto late = store_->add_ecriture(ecriture());
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(late.error(),
            "Pièce validée : aucune ligne ne peut y être ajoutée (corrigez-la par une contre-passation).");

  // A closed exercice takes no line, and stays closed; a date that is not
  // a date is no closed year.
  raw_exec("INSERT INTO exercices_clos (annee, clos_le) VALUES (2023, '2024-01-05')");
  auto closed = ecriture();
  closed.date = "2023-12-31";
  closed.piece = "F-13";
  auto closed_refused = store_->add_ecriture(closed);
  ASSERT_FALSE(closed_refused.ok());
  EXPECT_EQ(closed_refused.error(), "Cet exercice est clôturé : aucune pièce ne peut y être ajoutée ni validée.");
  // "d" gives no year, so the closed 2023 does not apply; the line is accepted and opens piece
  // F-13.
  closed.date = "d";
  EXPECT_TRUE(store_->add_ecriture(closed).ok());
  // Three lines in all, two on F-12 and one on F-13, and two pieces: the refused lines left
  // nothing behind.
  EXPECT_EQ(store_->get_ecritures().value().size(), 3u);
  EXPECT_EQ(raw_value("SELECT count(*) FROM pieces"), "2");
}

// An article's typed quantity becomes its opening stock movement, at its
// unit price rounded to the franc (halves away from zero), bounded to 0;
// the article keeps its quantity.
TEST_P(RecordStoreTest, AnArticlesTypedQuantityBecomesItsOpeningMovement) {
  // "half" rounds 2.5 away from zero to 3, and "below-half" rounds 1499.49 to 1499. "negative"
  // rounds −0.5 to −1, bounded to 0, and its −5 becomes a sortie of 5. "lowest" becomes a sortie
  // of 2147483648, beyond int32. "none" makes no movement, hence five rows for six articles.
  const store::Article cases[] = {
      {std::nullopt, "half", "n", 10, 1, 2.5, "c"},
      {std::nullopt, "below-half", "n", 3, 1, 1499.49, "c"},
      {std::nullopt, "negative", "n", -5, 1, -0.5, "c"},
      {std::nullopt, "huge", "n", 1, 1, 1e15, "c"},
      {std::nullopt, "lowest", "n", std::numeric_limits<std::int32_t>::min(), 1, 1, "c"},
      {std::nullopt, "none", "n", 0, 1, 7, "c"},
  };
  for (const auto& record : cases) ASSERT_TRUE(store_->add_article(record).ok()) << record.code;
  EXPECT_EQ(raw_column("SELECT document || ' ' || sens || ' ' || quantite || ' ' || cout_unitaire || ' ' || "
                       "cmup_apres || ' ' || origine FROM mouvements ORDER BY id"),
            (std::vector<std::string>{"half entree 10 3 3 ouverture", "below-half entree 3 1499 1499 ouverture",
                                      "negative sortie 5 0 0 ouverture",
                                      "huge entree 1 1000000000000000 1000000000000000 ouverture",
                                      "lowest sortie 2147483648 1 1 ouverture"}));
  auto stored = store_->get_articles().value();
  ASSERT_EQ(stored.size(), std::size(cases));
  // The article keeps the signed quantity it was given, such as −5, not the movement's quantity.
  for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i].quantite, cases[i].quantite) << cases[i].code;
}

// The last argument names each instance by its engine.
INSTANTIATE_TEST_SUITE_P(Engines, RecordStoreTest, ::testing::Values(Engine::sqlite, Engine::postgres), engine_name);

}  // namespace
