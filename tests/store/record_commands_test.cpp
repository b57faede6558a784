// The six record commands on a fresh database file.
#include "store/record_commands.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

#include "raw_db.h"
#include "temp_dir.h"

namespace {

using store_test::RawDb;
using store_test::TempDir;

class RecordCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    auto connection = store::open_database(path_);
    ASSERT_TRUE(connection.ok()) << connection.error();
    db_ = std::make_unique<store::DbConnection>(std::move(connection).value());
  }

  static store::Article article(const std::string& code, double prix = 1500) {
    return {std::nullopt, code, "Vis", 10, 2, prix, "Quincaillerie"};
  }
  static store::Achat achat(const std::string& reference) {
    return {std::nullopt, "2024-01-15", "SOCOCE", reference, 250000, "Payé"};
  }
  static store::Ecriture ecriture() { return {std::nullopt, "2024-01-15", "601", "Achat", 125.5, 0, "F-12"}; }

  TempDir dir_;
  std::string path_ = dir_.file("tamarel.db");
  std::unique_ptr<store::DbConnection> db_;
};

TEST_F(RecordCommands, ListsOfEmptyTablesAreEmpty) {
  auto articles = store::get_articles(*db_);
  auto achats = store::get_achats(*db_);
  auto ecritures = store::get_ecritures(*db_);
  ASSERT_TRUE(articles.ok() && achats.ok() && ecritures.ok());
  EXPECT_TRUE(articles->empty());
  EXPECT_TRUE(achats->empty());
  EXPECT_TRUE(ecritures->empty());
}

TEST_F(RecordCommands, AddedRecordsComeBackWithTheTablesIds) {
  auto given_id = article("A-1");
  given_id.id = 77;  // ignored: the table assigns the id
  EXPECT_EQ(store::add_article(*db_, given_id).value(), "Article ajouté avec succès");
  EXPECT_EQ(store::add_article(*db_, article("A-2", 0.1)).value(), "Article ajouté avec succès");
  EXPECT_EQ(store::add_achat(*db_, achat("BC-1")).value(), "Achat enregistré avec succès");
  EXPECT_EQ(store::add_ecriture(*db_, ecriture()).value(), "Écriture enregistrée avec succès");

  auto articles = store::get_articles(*db_);
  ASSERT_TRUE(articles.ok()) << articles.error();
  ASSERT_EQ(articles->size(), 2u);
  EXPECT_EQ(store::to_json((*articles)[0]).dump(),
            R"({"id":1,"code":"A-1","nom":"Vis","quantite":10,"seuil_min":2,"prix_unitaire":1500.0,"categorie":"Quincaillerie"})");
  EXPECT_EQ((*articles)[1].id, 2);
  EXPECT_EQ((*articles)[1].prix_unitaire, 0.1);
  EXPECT_EQ(store::to_json(store::get_achats(*db_).value().at(0)).dump(),
            R"({"id":1,"date":"2024-01-15","fournisseur":"SOCOCE","reference":"BC-1","montant":250000.0,"statut":"Payé"})");
  EXPECT_EQ(store::to_json(store::get_ecritures(*db_).value().at(0)).dump(),
            R"({"id":1,"date":"2024-01-15","compte":"601","libelle":"Achat","debit":125.5,"credit":0.0,"piece":"F-12"})");

  // The numeric texts were stored as numbers, not as text.
  RawDb raw(path_);
  EXPECT_EQ(raw.value("SELECT typeof(quantite) || ' ' || typeof(prix_unitaire) FROM articles WHERE id = 1"),
            "integer real");
}

TEST_F(RecordCommands, DuplicateKeysFailWithSqlitesMessageAndStoreNothing) {
  ASSERT_TRUE(store::add_article(*db_, article("A-1", 100)).ok());
  auto again = store::add_article(*db_, article("A-1", 200));
  ASSERT_FALSE(again.ok());
  EXPECT_EQ(again.error(), "UNIQUE constraint failed: articles.code");
  auto articles = store::get_articles(*db_).value();
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].prix_unitaire, 100);

  ASSERT_TRUE(store::add_achat(*db_, achat("BC-1")).ok());
  auto achat_again = store::add_achat(*db_, achat("BC-1"));
  ASSERT_FALSE(achat_again.ok());
  EXPECT_EQ(achat_again.error(), "UNIQUE constraint failed: achats.reference");
  EXPECT_EQ(store::get_achats(*db_).value().size(), 1u);

  // A failed add does not use up an id.
  ASSERT_TRUE(store::add_article(*db_, article("A-2")).ok());
  EXPECT_EQ(store::get_articles(*db_).value().back().id, 2);
}

TEST_F(RecordCommands, IdenticalEcrituresAreStoredTwice) {
  ASSERT_TRUE(store::add_ecriture(*db_, ecriture()).ok());
  ASSERT_TRUE(store::add_ecriture(*db_, ecriture()).ok());
  auto ecritures = store::get_ecritures(*db_).value();
  ASSERT_EQ(ecritures.size(), 2u);
  EXPECT_EQ(ecritures[0].id, 1);
  EXPECT_EQ(ecritures[1].id, 2);
  EXPECT_EQ(ecritures[1].libelle, "Achat");
}

// Edge values must come back exactly as they went in: negative, zero, empty,
// the i32 limits, and doubles whose decimal text is long or tiny, up to the
// largest amount (2^53) and the largest stock value.
TEST_F(RecordCommands, EdgeValuesAreStoredUnchanged) {
  const store::Article cases[] = {
      {std::nullopt, "", "", 0, 0, 0, ""},
      {std::nullopt, "neg", "Écrou ½", -5, -1, -0.5, "catégorie"},
      {std::nullopt, "max", std::string("nul\0inside", 10), std::numeric_limits<std::int32_t>::max(),
       std::numeric_limits<std::int32_t>::min(), 4194304, "c"},
      {std::nullopt, "tiny", "n", 1, 1, 1e-7, "c"},
      {std::nullopt, "third", "n", 1, 1, 1.0 / 3.0, "c"},
      {std::nullopt, "huge", "n", 1, 1, -9007199254740992.0, "c"},
      {std::nullopt, "big-int", "n", 1, 1, 9007199254740992.0, "c"},
  };
  for (const auto& record : cases) ASSERT_TRUE(store::add_article(*db_, record).ok()) << record.code;

  auto stored = store::get_articles(*db_).value();
  ASSERT_EQ(stored.size(), std::size(cases));
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const auto& want = cases[i];
    const auto& got = stored[i];
    EXPECT_EQ(got.code, want.code);
    EXPECT_EQ(got.nom, want.nom) << want.code;
    EXPECT_EQ(got.quantite, want.quantite) << want.code;
    EXPECT_EQ(got.seuil_min, want.seuil_min) << want.code;
    EXPECT_EQ(got.prix_unitaire, want.prix_unitaire) << want.code;
    EXPECT_EQ(got.categorie, want.categorie) << want.code;
  }
}

TEST_F(RecordCommands, NonFiniteAmountsAreRefusedAndNothingIsStored) {
  auto ecriture_inf = ecriture();
  ecriture_inf.credit = std::numeric_limits<double>::infinity();
  auto refused = store::add_ecriture(*db_, ecriture_inf);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "`credit` is not a finite number");
  EXPECT_FALSE(store::add_article(*db_, article("nan", std::nan(""))).ok());
  EXPECT_TRUE(store::get_ecritures(*db_).value().empty());
  EXPECT_TRUE(store::get_articles(*db_).value().empty());
}

// Rows written by another tool can hold what no add stores. A list then
// fails with the first bad value, returns none of the good rows, and the
// table is left as it was.
struct BadRowCase {
  const char* name;
  const char* setup;  // SQL run on a raw connection after one good row was added
  int table;          // 0 articles, 1 achats, 2 ecritures
  const char* error;
};

TEST_F(RecordCommands, ValuesWrittenOutsideTheProgramFailTheWholeList) {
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
    ASSERT_TRUE(store::add_article(db, article("A-1")).ok());
    ASSERT_TRUE(store::add_achat(db, achat("r1")).ok());
    ASSERT_TRUE(store::add_ecriture(db, ecriture()).ok());
    RawDb(path).exec(c.setup);

    std::string error;
    if (c.table == 0) error = store::get_articles(db).error();
    if (c.table == 1) error = store::get_achats(db).error();
    if (c.table == 2) error = store::get_ecritures(db).error();
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(RawDb(path).value("SELECT count(*) FROM articles"), c.table == 0 ? "2" : "1") << c.name;
  }

  // NULL needs a table without NOT NULL, as an external tool could make.
  RawDb(path_).exec(std::string(kLooseArticles) +
                    "INSERT INTO articles VALUES (2, 'B', NULL, 1, 1, 1.0, 'c')");
  EXPECT_EQ(store::get_articles(*db_).error(), "Invalid column type Null at index: 2, name: nom");
  // A failed list leaves the connection free for the next command.
  EXPECT_TRUE(store::add_achat(*db_, achat("after")).ok());
}

TEST_F(RecordCommands, NullIdAndIntegerAmountsAreRead) {
  RawDb(path_).exec(
      "DROP TABLE achats; CREATE TABLE achats (id, date, fournisseur, reference, montant, statut);"
      "INSERT INTO achats VALUES (NULL, 'd', 'f', 'r', 42, 's');");
  auto achats = store::get_achats(*db_);
  ASSERT_TRUE(achats.ok()) << achats.error();
  EXPECT_EQ(store::to_json(achats->at(0)).dump(),
            R"({"id":null,"date":"d","fournisseur":"f","reference":"r","montant":42.0,"statut":"s"})");
}

// Another connection holding the file: the add waits (busy timeout) and
// succeeds when the lock goes away in time, and fails with SQLite's
// "database is locked" when it does not, storing nothing.
TEST_F(RecordCommands, AddWaitsForAnotherConnectionsLock) {
  {
    RawDb holder(path_);
    holder.exec("BEGIN EXCLUSIVE");
    std::thread release([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      holder.exec("COMMIT");
    });
    auto added = store::add_article(*db_, article("waited"));
    release.join();
    EXPECT_TRUE(added.ok()) << added.error();
  }
  {
    RawDb holder(path_);
    holder.exec("BEGIN EXCLUSIVE");
    auto refused = store::add_article(*db_, article("refused"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), "database is locked");
    holder.exec("COMMIT");
  }
  auto articles = store::get_articles(*db_).value();
  ASSERT_EQ(articles.size(), 1u);
  EXPECT_EQ(articles[0].code, "waited");
}

}  // namespace
