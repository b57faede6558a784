// The six record commands over a store::Session, on both engines: the local
// SQLite file and a PostgreSQL server, each reached as the bridge reaches it
// (store::OpenBooks::with_session). One suite, the engine its parameter;
// where the engines answer differently (their refusal texts) the case
// states both, and what only one engine can meet (SQLite's busy file, a
// lost server session) is checked on that engine.
#include "store/record_commands.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "pg_schema.h"
#include "raw_db.h"
#include "store/database.h"
#include "store/open_books.h"
#include "store/postgres/session.h"
#include "temp_dir.h"
#include "tests/on_file.h"

namespace {

using store_test::RawDb;
using store_test::TempDir;

enum class Engine { sqlite, postgres };

void PrintTo(Engine engine, std::ostream* out) { *out << (engine == Engine::sqlite ? "SQLite" : "PostgreSQL"); }

std::string engine_name(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::sqlite ? "SQLite" : "PostgreSQL";
}

store::Article article(const std::string& code, double prix = 1500) {
  return {std::nullopt, code, "Vis", 10, 2, prix, "Quincaillerie"};
}
store::Achat achat(const std::string& reference) {
  return {std::nullopt, "2024-01-15", "SOCOCE", reference, 250000, "Payé"};
}
store::Ecriture ecriture() { return {std::nullopt, "2024-01-15", "601", "Achat", 125.5, 0, "F-12"}; }

class RecordCommands : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::sqlite) {
      auto connection = store::open_database(path_);
      ASSERT_TRUE(connection.ok()) << connection.error();
      sqlite_ = std::make_unique<store::DbConnection>(std::move(connection).value());
      books_ = std::make_unique<store::OpenBooks>(store::OpenBooks::local(*sqlite_));
      return;
    }
    const auto server = store_test::test_server();
    if (!server) GTEST_SKIP() << store_test::kNoServer;
    schema_ = std::make_unique<store_test::PgSchema>(*server);
    auto session = store::postgres::Session::open(schema_->conninfo());
    ASSERT_TRUE(session.ok()) << session.error();
    books_ = std::make_unique<store::OpenBooks>(store::OpenBooks::shared(std::move(session).value(), {}));
  }

  bool on_sqlite() const { return GetParam() == Engine::sqlite; }

  // The text each engine answers with.
  std::string per_engine(const std::string& sqlite, const std::string& postgres) const {
    return on_sqlite() ? sqlite : postgres;
  }

  // The commands as the bridge runs them.
  template <class Command>
  auto run(Command command) {
    return books_->with_session([&](store::Session& session) { return command(session); });
  }
  Result<std::string> add(const store::Article& record) {
    return run([&](store::Session& s) { return store::add_article(s, record); });
  }
  Result<std::string> add(const store::Achat& record) {
    return run([&](store::Session& s) { return store::add_achat(s, record); });
  }
  Result<std::string> add(const store::Ecriture& record) {
    return run([&](store::Session& s) { return store::add_ecriture(s, record); });
  }
  Result<std::vector<store::Article>> articles() { return run([](store::Session& s) { return store::get_articles(s); }); }
  Result<std::vector<store::Achat>> achats() { return run([](store::Session& s) { return store::get_achats(s); }); }
  Result<std::vector<store::Ecriture>> ecritures() {
    return run([](store::Session& s) { return store::get_ecritures(s); });
  }
  Result<core::WrittenJson> articles_json() { return run([](store::Session& s) { return store::get_articles_json(s); }); }
  Result<core::WrittenJson> achats_json() { return run([](store::Session& s) { return store::get_achats_json(s); }); }
  Result<core::WrittenJson> ecritures_json() {
    return run([](store::Session& s) { return store::get_ecritures_json(s); });
  }

  // Another tool's connection to the same books: runs `sql`, or reads the
  // first column of its rows.
  void raw_exec(const std::string& sql) {
    if (on_sqlite()) return RawDb(path_).exec(sql);
    auto done = schema_->connect().exec(sql);
    EXPECT_TRUE(done.ok()) << sql << ": " << done.error().message;
  }
  std::vector<std::string> raw_column(const std::string& sql) {
    if (on_sqlite()) return RawDb(path_).column(sql);
    std::vector<std::string> values;
    auto result = schema_->connect().query(sql);
    EXPECT_TRUE(result.ok()) << sql << ": " << result.error().message;
    for (int row = 0; result && row < result->rows(); ++row) values.emplace_back(result->text(row, 0));
    return values;
  }
  std::string raw_value(const std::string& sql) {
    auto values = raw_column(sql);
    return values.empty() ? "no value" : values.front();
  }

  TempDir dir_;
  std::string path_ = dir_.file("tamarel.db");
  std::unique_ptr<store::DbConnection> sqlite_;
  std::unique_ptr<store_test::PgSchema> schema_;
  std::unique_ptr<store::OpenBooks> books_;
};

TEST_P(RecordCommands, ListsOfEmptyTablesAreEmpty) {
  EXPECT_TRUE(articles().value().empty());
  EXPECT_TRUE(achats().value().empty());
  EXPECT_TRUE(ecritures().value().empty());
  EXPECT_EQ(articles_json().value().text, "[]");
  EXPECT_EQ(achats_json().value().text, "[]");
  EXPECT_EQ(ecritures_json().value().text, "[]");
}

TEST_P(RecordCommands, AddedRecordsComeBackWithTheTablesIdsAsRecordsAndAsJson) {
  auto given_id = article("A-1");
  given_id.id = 77;  // ignored: the table gives the id
  EXPECT_EQ(add(given_id).value(), "Article ajouté avec succès");
  EXPECT_EQ(add(article("A-2", 0.1)).value(), "Article ajouté avec succès");
  EXPECT_EQ(add(achat("BC-1")).value(), "Achat enregistré avec succès");
  EXPECT_EQ(add(ecriture()).value(), "Écriture enregistrée avec succès");

  const std::string first_article =
      R"({"id":1,"code":"A-1","nom":"Vis","quantite":10,"seuil_min":2,"prix_unitaire":1500.0,"categorie":"Quincaillerie"})";
  EXPECT_EQ(articles_json().value().text,
            "[" + first_article +
                R"(,{"id":2,"code":"A-2","nom":"Vis","quantite":10,"seuil_min":2,"prix_unitaire":0.1,"categorie":"Quincaillerie"}])");
  auto listed = articles().value();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(store::to_json(listed[0]).dump(), first_article);
  EXPECT_EQ(listed[1].id, 2);
  EXPECT_EQ(listed[1].prix_unitaire, 0.1);

  const std::string first_achat =
      R"({"id":1,"date":"2024-01-15","fournisseur":"SOCOCE","reference":"BC-1","montant":250000.0,"statut":"Payé"})";
  EXPECT_EQ(achats_json().value().text, "[" + first_achat + "]");
  EXPECT_EQ(store::to_json(achats().value().at(0)).dump(), first_achat);
  const std::string first_ecriture =
      R"({"id":1,"date":"2024-01-15","compte":"601","libelle":"Achat","debit":125.5,"credit":0.0,"piece":"F-12"})";
  EXPECT_EQ(ecritures_json().value().text, "[" + first_ecriture + "]");
  EXPECT_EQ(store::to_json(ecritures().value().at(0)).dump(), first_ecriture);

  // The numbers were stored as numbers, not as the text they were bound as.
  EXPECT_EQ(raw_value(per_engine("SELECT typeof(quantite) || ' ' || typeof(prix_unitaire) FROM articles WHERE id = 1",
                                 "SELECT pg_typeof(quantite) || ' ' || pg_typeof(prix_unitaire) FROM articles "
                                 "WHERE id = 1")),
            per_engine("integer real", "integer double precision"));
}

TEST_P(RecordCommands, DuplicateKeysAreRefusedStoreNothingAndUseUpNoId) {
  ASSERT_TRUE(add(article("A-1", 100)).ok());
  auto again = add(article("A-1", 200));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), per_engine("UNIQUE constraint failed: articles.code", "Un article porte déjà ce code."));
  auto listed = articles().value();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].prix_unitaire, 100);

  ASSERT_TRUE(add(achat("BC-1")).ok());
  auto achat_again = add(achat("BC-1"));
  ASSERT_FALSE(achat_again.ok());
  EXPECT_EQ(achat_again.error(),
            per_engine("UNIQUE constraint failed: achats.reference", "Un achat porte déjà cette référence."));
  EXPECT_EQ(achats().value().size(), 1u);

  // A failed add does not use up an id.
  ASSERT_TRUE(add(article("A-2")).ok());
  ASSERT_TRUE(add(achat("BC-2")).ok());
  EXPECT_EQ(articles().value().back().id, 2);
  EXPECT_EQ(achats().value().back().id, 2);
}

TEST_P(RecordCommands, IdenticalEcrituresAreStoredTwice) {
  ASSERT_TRUE(add(ecriture()).ok());
  ASSERT_TRUE(add(ecriture()).ok());
  auto listed = ecritures().value();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0].id, 1);
  EXPECT_EQ(listed[1].id, 2);
  EXPECT_EQ(listed[1].libelle, "Achat");
}

// Edge values come back exactly as they went in: negative, zero, empty,
// the i32 limits, accented text, and doubles whose decimal text is long,
// tiny or not exact in binary, up to the largest amount (2^53) and the
// largest stock value; as records and as the JSON text to_json writes.
TEST_P(RecordCommands, EdgeValuesAreStoredUnchanged) {
  const store::Article cases[] = {
      {std::nullopt, "", "", 0, 0, 0, ""},
      {std::nullopt, "neg", "Écrou ½ — « quote » ' \" \\ \n\t\x01", -5, -1, -0.5, "catégorie"},
      {std::nullopt, "max", "n", std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
       4194304, "c"},
      {std::nullopt, "tiny", "n", 1, 1, 1e-7, "c"},
      {std::nullopt, "third", "n", 1, 1, 1.0 / 3.0, "c"},
      {std::nullopt, "huge", "n", 1, 1, -9007199254740992.0, "c"},
      {std::nullopt, "denormal", "n", 1, 1, 5e-324, "c"},
      {std::nullopt, "big-int", "n", 1, 1, 9007199254740993.0, "c"},
      {std::nullopt, "'; DROP TABLE articles; --", "$1", 1, 1, 1, "?1"},
  };
  for (const auto& record : cases) ASSERT_TRUE(add(record).ok()) << record.code;

  auto stored = articles().value();
  ASSERT_EQ(stored.size(), std::size(cases));
  Json expected = Json::array();
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto& want = cases[i];
    const auto& got = stored[i];
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.nom, want.nom) << want.code;
    EXPECT_EQ(got.quantite, want.quantite) << want.code;
    EXPECT_EQ(got.seuil_min, want.seuil_min) << want.code;
    EXPECT_EQ(got.prix_unitaire, want.prix_unitaire) << want.code;
    EXPECT_EQ(got.categorie, want.categorie) << want.code;
    store::Article with_id = want;
    with_id.id = static_cast<std::int32_t>(i + 1);
    expected.push_back(store::to_json(with_id));
  }
  EXPECT_EQ(articles_json().value().text, expected.dump());
}

TEST_P(RecordCommands, NonFiniteAmountsAreRefusedAndNothingIsStored) {
  auto ecriture_inf = ecriture();
  ecriture_inf.credit = std::numeric_limits<double>::infinity();
  auto refused = add(ecriture_inf);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            per_engine("`credit` is not a finite number", "La valeur de « credit » n'est pas un nombre fini."));
  auto nan = add(article("nan", std::nan("")));
  ASSERT_FALSE(nan.ok());
  EXPECT_EQ(nan.error(), per_engine("`prix_unitaire` is not a finite number",
                                    "La valeur de « prix_unitaire » n'est pas un nombre fini."));
  EXPECT_TRUE(ecritures().value().empty());
  EXPECT_TRUE(articles().value().empty());
}

// An amount beyond 2^53 francs, or an article whose stock value
// (quantite × prix_unitaire) would be, is refused in French on both
// engines, and nothing of it is stored: no row, no opening movement.
TEST_P(RecordCommands, AmountsBeyondTheLimitAreRefusedAndNothingIsStored) {
  const std::string beyond = " dépasse la limite de 9 007 199 254 740 992 FCFA.";
  const std::string value = "La valeur en stock de l'article (quantite × prix_unitaire)" + beyond;
  const std::pair<store::Article, std::string> refused_articles[] = {
      {article("over", 9007199254740994.0), "Le montant « prix_unitaire »" + beyond},
      {article("below", -1e16), "Le montant « prix_unitaire »" + beyond},
      {article("huge", 1e21), "Le montant « prix_unitaire »" + beyond},
      {article("max", DBL_MAX), "Le montant « prix_unitaire »" + beyond},
      {{std::nullopt, "two", "n", 2, 0, 9007199254740992.0, "c"}, value},
      {{std::nullopt, "many", "n", std::numeric_limits<std::int32_t>::max(), 0, 4194305, "c"}, value},
      {{std::nullopt, "owed", "n", std::numeric_limits<std::int32_t>::min(), 0, 4194305, "c"}, value},
  };
  for (const auto& [record, sentence] : refused_articles) {
    auto refused = add(record);
    ASSERT_FALSE(refused.ok()) << record.code;
    EXPECT_EQ(refused.error(), sentence) << record.code;
  }
  auto achat_over = achat("BC-1");
  achat_over.montant = 1e19;
  auto ecriture_debit = ecriture();
  ecriture_debit.debit = 18014398509481984.0;
  auto ecriture_credit = ecriture();
  ecriture_credit.credit = -1e300;
  EXPECT_EQ(add(achat_over).error(), "Le montant « montant »" + beyond);
  EXPECT_EQ(add(ecriture_debit).error(), "Le montant « debit »" + beyond);
  EXPECT_EQ(add(ecriture_credit).error(), "Le montant « credit »" + beyond);
  EXPECT_EQ(raw_value("SELECT count(*) FROM articles"), "0");
  EXPECT_EQ(raw_value("SELECT count(*) FROM mouvements"), "0");
  EXPECT_EQ(raw_value("SELECT count(*) FROM achats"), "0");
  EXPECT_EQ(raw_value("SELECT count(*) FROM ecritures"), "0");
}

// A NUL character inside a text: SQLite keeps it; PostgreSQL's text cannot
// hold it, so the add is refused whole rather than cut at the NUL.
TEST_P(RecordCommands, ATextWithANulCharacterIsKeptWholeOrRefusedWhole) {
  const std::string nom("nul\0inside", 10);
  auto added = add(store::Article{std::nullopt, "A-1", nom, 1, 1, 1, "c"});
  if (on_sqlite()) {
    ASSERT_TRUE(added.ok()) << added.error();
    EXPECT_EQ(articles().value().at(0).nom, nom);
    EXPECT_EQ(articles_json().value().text,
              R"([{"id":1,"code":"A-1","nom":"nul\u0000inside","quantite":1,"seuil_min":1,"prix_unitaire":1.0,"categorie":"c"}])");
    return;
  }
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.error(), "Un texte contient un caractère que la base de données ne peut pas enregistrer.");
  EXPECT_TRUE(articles().value().empty());
  EXPECT_TRUE(add(article("A-1")).ok());  // and the code is still free
}

// The books' guards live in the database on both engines and refuse with
// the same French sentences: a line opens the draft of its piece text, a
// validated voucher's number cannot be taken by hand, a validated voucher
// takes no more lines, nor does a closed exercice.
TEST_P(RecordCommands, LinesOpenTheirDraftAndTheGuardsRefuseWithTheSameSentences) {
  ASSERT_TRUE(add(ecriture()).ok());
  auto second = ecriture();
  second.compte = "401";
  second.debit = 0;
  second.credit = 125.5;
  ASSERT_TRUE(add(second).ok());
  EXPECT_EQ(raw_value("SELECT count(*) || ' ' || min(cle) || ' ' || min(journal) || ' ' || min(etat) FROM pieces"),
            "1 F-12 OD brouillard");

  // Every line of a voucher bears its date: one of another date is refused
  // and nothing of it is stored.
  auto other_day = second;
  other_day.date = "2024-01-16";
  auto mixed = add(other_day);
  ASSERT_FALSE(mixed.ok());
  EXPECT_EQ(mixed.error(),
            "La pièce « F-12 » est datée du 15/01/2024 : toutes ses lignes portent cette date (ligne du 16/01/2024 "
            "refusée).");
  EXPECT_EQ(ecritures().value().size(), 2u);

  auto reserved = ecriture();
  reserved.piece = "AC-2024-0001";
  auto refused = add(reserved);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Ce numéro de pièce est réservé aux pièces validées : choisissez une autre pièce.");

  raw_exec("UPDATE pieces SET etat = 'validee', numero = cle, valide_le = '2024-01-31', rang = 1, hash = 'h' "
           "WHERE cle = 'F-12'");
  auto late = add(ecriture());
  ASSERT_FALSE(late.ok());
  EXPECT_EQ(late.error(),
            "Pièce validée : aucune ligne ne peut y être ajoutée (corrigez-la par une contre-passation).");

  // A closed exercice takes no line, and stays closed; a date that is not
  // a date is no closed year.
  raw_exec("INSERT INTO exercices_clos (annee, clos_le) VALUES (2023, '2024-01-05')");
  auto closed = ecriture();
  closed.date = "2023-12-31";
  closed.piece = "F-13";
  auto closed_refused = add(closed);
  ASSERT_FALSE(closed_refused.ok());
  EXPECT_EQ(closed_refused.error(), "Cet exercice est clôturé : aucune pièce ne peut y être ajoutée ni validée.");
  closed.date = "d";
  EXPECT_TRUE(add(closed).ok());
  EXPECT_EQ(ecritures().value().size(), 3u);
  EXPECT_EQ(raw_value("SELECT count(*) FROM pieces"), "2");
}

// An article's typed quantity becomes its opening stock movement, at its
// unit price rounded to the franc (halves away from zero), bounded to 0;
// the article keeps its quantity.
TEST_P(RecordCommands, AnArticlesTypedQuantityBecomesItsOpeningMovement) {
  const store::Article cases[] = {
      {std::nullopt, "half", "n", 10, 1, 2.5, "c"},
      {std::nullopt, "below-half", "n", 3, 1, 1499.49, "c"},
      {std::nullopt, "negative", "n", -5, 1, -0.5, "c"},
      {std::nullopt, "huge", "n", 1, 1, 1e15, "c"},
      {std::nullopt, "lowest", "n", std::numeric_limits<std::int32_t>::min(), 1, 1, "c"},
      {std::nullopt, "none", "n", 0, 1, 7, "c"},
  };
  for (const auto& record : cases) ASSERT_TRUE(add(record).ok()) << record.code;
  EXPECT_EQ(raw_column("SELECT document || ' ' || sens || ' ' || quantite || ' ' || cout_unitaire || ' ' || "
                       "cmup_apres || ' ' || origine FROM mouvements ORDER BY id"),
            (std::vector<std::string>{"half entree 10 3 3 ouverture", "below-half entree 3 1499 1499 ouverture",
                                      "negative sortie 5 0 0 ouverture",
                                      "huge entree 1 1000000000000000 1000000000000000 ouverture",
                                      "lowest sortie 2147483648 1 1 ouverture"}));
  auto stored = articles().value();
  ASSERT_EQ(stored.size(), std::size(cases));
  for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i].quantite, cases[i].quantite) << cases[i].code;
}

INSTANTIATE_TEST_SUITE_P(Engines, RecordCommands, ::testing::Values(Engine::sqlite, Engine::postgres), engine_name);

// --- what only the local file meets ----------------------------------------

class RecordCommandsOnFile : public ::testing::Test {
 protected:
  void SetUp() override {
    auto connection = store::open_database(path_);
    ASSERT_TRUE(connection.ok()) << connection.error();
    db_ = std::make_unique<store::DbConnection>(std::move(connection).value());
  }

  TempDir dir_;
  std::string path_ = dir_.file("tamarel.db");
  std::unique_ptr<store::DbConnection> db_;
};

// Rows written by another tool can hold what no add stores. A list then
// fails with the first bad value (SQLite's reading texts), returns none of
// the good rows, as records or as JSON, and the table is left as it was.
struct BadRowCase {
  const char* name;
  const char* setup;  // SQL run on a raw connection after one good row was added
  int table;          // 0 articles, 1 achats, 2 ecritures
  const char* error;
};

TEST_F(RecordCommandsOnFile, ValuesWrittenOutsideTheProgramFailTheWholeList) {
  const char* kLooseArticles =
      "DROP TABLE articles; CREATE TABLE articles (id INTEGER PRIMARY KEY, code, nom, quantite, seuil_min, "
      "prix_unitaire, categorie); INSERT INTO articles VALUES (1, 'A-1', 'Vis', 10, 2, 1500.0, 'Q'); ";
  const BadRowCase cases[] = {
      {"text in a REAL column",
       "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
       "VALUES ('B', 'n', 1, 1, 'abc', 'c')",
       0, "Invalid column type Text at index: 5, name: prix_unitaire"},
      {"integer beyond 32 bits",
       "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
       "VALUES ('B', 'n', 5000000000, 1, 1, 'c')",
       0, "Integer 5000000000 out of range at index 3"},
      {"negative integer beyond 32 bits",
       "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
       "VALUES ('B', 'n', 1, -2147483649, 1, 'c')",
       0, "Integer -2147483649 out of range at index 4"},
      {"id beyond 32 bits",
       "INSERT INTO articles (id, code, nom, quantite, seuil_min, prix_unitaire, categorie) "
       "VALUES (3000000000, 'B', 'n', 1, 1, 1, 'c')",
       0, "Integer 3000000000 out of range at index 0"},
      {"real in an INTEGER column",
       "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
       "VALUES ('B', 'n', 2.5, 1, 1, 'c')",
       0, "Invalid column type Real at index: 3, name: quantite"},
      {"invalid UTF-8",
       "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
       "VALUES ('B', CAST(x'41ff42' AS TEXT), 1, 1, 1, 'c')",
       0, "Conversion error from type Text at index: 2, invalid utf-8 sequence of 1 bytes from index 1"},
      {"blob", "INSERT INTO achats (date, fournisseur, reference, montant, statut) VALUES ('d', 'f', 'r2', 1, x'0102')",
       1, "Invalid column type Blob at index: 5, name: statut"},
      {"text amount in ecritures",
       "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES ('d', 'c', 'l', 1, 'x', 'p')", 2,
       "Invalid column type Text at index: 5, name: credit"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string path = dir.file("tamarel.db");
    store::DbConnection db(store::open_database(path).value());
    ASSERT_TRUE(test_support::on_file(db, store::add_article, article("A-1")).ok());
    ASSERT_TRUE(test_support::on_file(db, store::add_achat, achat("r1")).ok());
    ASSERT_TRUE(test_support::on_file(db, store::add_ecriture, ecriture()).ok());
    RawDb(path).exec(c.setup);

    std::string error;
    std::string json_error;
    if (c.table == 0)
      error = test_support::on_file(db, store::get_articles).error(),
      json_error = test_support::on_file(db, store::get_articles_json).error();
    if (c.table == 1)
      error = test_support::on_file(db, store::get_achats).error(),
      json_error = test_support::on_file(db, store::get_achats_json).error();
    if (c.table == 2)
      error = test_support::on_file(db, store::get_ecritures).error(),
      json_error = test_support::on_file(db, store::get_ecritures_json).error();
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(json_error, c.error) << c.name;
    EXPECT_EQ(RawDb(path).value("SELECT count(*) FROM articles"), c.table == 0 ? "2" : "1") << c.name;
  }

  // NULL needs a table without NOT NULL, as an external tool could make.
  RawDb(path_).exec(std::string(kLooseArticles) + "INSERT INTO articles VALUES (2, 'B', NULL, 1, 1, 1.0, 'c')");
  EXPECT_EQ(test_support::on_file(*db_, store::get_articles).error(),
            "Invalid column type Null at index: 2, name: nom");
  // A failed list leaves the connection free for the next command.
  EXPECT_TRUE(test_support::on_file(*db_, store::add_achat, achat("after")).ok());
}

TEST_F(RecordCommandsOnFile, NullIdAndIntegerAmountsAreRead) {
  RawDb(path_).exec(
      "DROP TABLE achats; CREATE TABLE achats (id, date, fournisseur, reference, montant, statut);"
      "INSERT INTO achats VALUES (NULL, 'd', 'f', 'r', 42, 's');");
  auto listed = test_support::on_file(*db_, store::get_achats);
  ASSERT_TRUE(listed.ok()) << listed.error();
  const std::string expected =
      R"({"id":null,"date":"d","fournisseur":"f","reference":"r","montant":42.0,"statut":"s"})";
  EXPECT_EQ(store::to_json(listed->at(0)).dump(), expected);
  EXPECT_EQ(test_support::on_file(*db_, store::get_achats_json).value().text, "[" + expected + "]");
}

// Another connection holding the file: the add waits (busy timeout) and
// succeeds when the lock goes away in time, and fails with SQLite's
// "database is locked" when it does not, storing nothing.
TEST_F(RecordCommandsOnFile, AddWaitsForAnotherConnectionsLock) {
  {
    RawDb holder(path_);
    holder.exec("BEGIN EXCLUSIVE");
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      holder.exec("COMMIT");
    });
    auto added = test_support::on_file(*db_, store::add_article, article("waited"));
    release.join();
    EXPECT_TRUE(added.ok()) << added.error();
  }
  {
    RawDb holder(path_);
    holder.exec("BEGIN EXCLUSIVE");
    auto refused = test_support::on_file(*db_, store::add_article, article("refused"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "database is locked");
    holder.exec("COMMIT");
  }
  auto listed = test_support::on_file(*db_, store::get_articles).value();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].code, "waited");
}

// --- what only a shared server meets ---------------------------------------

class RecordCommandsOnServer : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto server = store_test::test_server();
    if (!server) GTEST_SKIP() << store_test::kNoServer;
    schema_ = std::make_unique<store_test::PgSchema>(*server);
    auto session = store::postgres::Session::open(schema_->conninfo());
    ASSERT_TRUE(session.ok()) << session.error();
    session_ = std::move(session).value();
  }

  std::string value(const std::string& sql) {
    auto result = schema_->connect().query(sql);
    if (!result) return "error " + result.error().sqlstate;
    return std::string(result->text(0, 0));
  }

  std::unique_ptr<store_test::PgSchema> schema_;
  std::unique_ptr<store::postgres::Session> session_;
};

// Rows another tool wrote (a NOT NULL dropped, a value out of the record's
// range) fail the whole list with a French sentence, and the session goes on.
TEST_F(RecordCommandsOnServer, ValuesWrittenOutsideTheProgramFailTheWholeList) {
  ASSERT_TRUE(store::add_achat(*session_, {std::nullopt, "d", "f", "r1", 1, "s"}).ok());
  auto tool = schema_->connect();
  ASSERT_TRUE(tool.exec("ALTER TABLE achats ALTER COLUMN statut DROP NOT NULL; "
                        "INSERT INTO achats (date, fournisseur, reference, montant, statut) "
                        "VALUES ('d', 'f', 'r2', 1, NULL)").ok());
  EXPECT_EQ(store::get_achats(*session_).error(),
            "La base de données contient une valeur vide dans la colonne « statut » (ligne 2).");
  EXPECT_EQ(store::get_achats_json(*session_).error(), store::get_achats(*session_).error());

  ASSERT_TRUE(tool.exec("ALTER TABLE articles ALTER COLUMN quantite TYPE bigint; "
                        "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
                        "VALUES ('B', 'n', 5000000000, 1, 1, 'c')").ok());
  EXPECT_EQ(store::get_articles(*session_).error(),
            "La base de données contient une valeur qui n'est pas un entier sur 32 bits dans la colonne « quantite » "
            "(ligne 1).");
  EXPECT_EQ(store::get_articles_json(*session_).error(), store::get_articles(*session_).error());
  EXPECT_TRUE(store::add_ecriture(*session_, {std::nullopt, "d", "c", "l", 1, 0, "p"}).ok());
}

// The server ends the session (a restart, an administrator): the command
// that meets it fails with a French sentence and stores nothing; the next
// command connects again and works.
TEST_F(RecordCommandsOnServer, ALostSessionFailsOneCommandThenTheNextConnectsAgain) {
  ASSERT_TRUE(store::add_article(*session_, {std::nullopt, "A-1", "n", 1, 1, 1, "c"}).ok());
  auto admin = schema_->connect();
  auto ended = admin.query("SELECT count(pg_terminate_backend(pid, 5000)) FROM pg_stat_activity "
                           "WHERE pid <> pg_backend_pid() AND application_name = '" + schema_->name() + "'");
  ASSERT_TRUE(ended.ok()) << ended.error().message;
  ASSERT_EQ(ended->text(0, 0), "1");

  auto failed = store::add_article(*session_, {std::nullopt, "A-2", "n", 1, 1, 1, "c"});
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error() == "La connexion au serveur de base de données a été perdue." ||
              failed.error() == "Le serveur de base de données s'arrête ou a interrompu l'opération.")
      << failed.error();
  auto listed = store::get_articles(*session_);
  ASSERT_TRUE(listed.ok()) << listed.error();
  EXPECT_EQ(listed->size(), 1u);
  EXPECT_TRUE(store::add_article(*session_, {std::nullopt, "A-2", "n", 1, 1, 1, "c"}).ok());
}

// Workstations adding at once: every distinct code is stored once, each
// taken code is refused with the sentence, whichever check catches it (the
// INSERT's own test or the constraint).
TEST_F(RecordCommandsOnServer, WorkstationsAddingTheSameCodesAtOnceStoreEachOnce) {
  constexpr int kStations = 4;
  constexpr int kCodes = 100;
  std::vector<int> stored(kStations, 0);
  std::vector<std::string> other_errors(kStations);
  std::vector<std::thread> stations;
  for (int s = 0; s < kStations; ++s) {
    stations.emplace_back([&, s] {
      auto session = store::postgres::Session::open(schema_->conninfo());
      if (!session) {
        other_errors[s] = session.error();
        return;
      }
      for (int code = 0; code < kCodes; ++code) {
        auto added = store::add_article(**session, {std::nullopt, "C-" + std::to_string(code), "n", 1, 1, 1, "c"});
        if (added) ++stored[s];
        else if (added.error() != "Un article porte déjà ce code.") other_errors[s] = added.error();
      }
    });
  }
  for (auto& station : stations) station.join();
  int total = 0;
  for (int s = 0; s < kStations; ++s) {
    total += stored[s];
    EXPECT_EQ(other_errors[s], "");
  }
  EXPECT_EQ(total, kCodes);
  EXPECT_EQ(value("SELECT count(DISTINCT code) FROM articles"), std::to_string(kCodes));
}

}  // namespace
