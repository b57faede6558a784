// Migrating files: one written by the first version keeps every row and its
// three tables' texts; a file from a newer version is refused untouched.
#include "store/migration.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "raw_db.h"
#include "store/database.h"
#include "store/record_commands.h"
#include "store/schema.h"
#include "temp_dir.h"
#include "tests/on_file.h"

namespace {

using store_test::RawDb;
using store_test::TempDir;

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A file as the first version left it: the three tables only, version 0,
// with rows, including lines that do not balance and a fraction.
void write_first_version_file(const std::string& path) {
  RawDb raw(path);
  for (std::string_view sql : store::kSchema) raw.exec(std::string(sql));
  raw.exec(
      "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
      "VALUES ('A-1', 'Vis', 10, 2, 1500.5, 'Quincaillerie');"
      "INSERT INTO achats (date, fournisseur, reference, montant, statut) "
      "VALUES ('2024-01-15', 'SOCOCE', 'BC-1', 250000, 'Payé');"
      "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES "
      "('2024-01-15', '601', 'Achat', 125.5, 0, 'F-12'),"
      "('2024-01-15', '401', 'Achat', 0, 125.5, 'F-12'),"
      "('2024-01-16', '521', 'Dépôt', 1000, 0, 'B-1');");
}

TEST(Migration, AFileOfTheFirstVersionKeepsEveryRowAndItsTableTexts) {
  TempDir dir;
  const std::string path = dir.file("tamarel.db");
  write_first_version_file(path);
  std::vector<std::string> tables_before, rows_before;
  {
    RawDb raw(path);
    tables_before = raw.column("SELECT sql FROM sqlite_master WHERE name IN ('articles', 'achats', 'ecritures') ORDER BY name");
    rows_before = raw.column(
        "SELECT id || date || compte || libelle || debit || credit || piece FROM ecritures ORDER BY id");
  }

  auto connection = store::open_database(path);
  ASSERT_TRUE(connection.ok()) << connection.error();
  RawDb raw(path);
  EXPECT_EQ(raw.value("PRAGMA user_version"), std::to_string(store::latest_schema_version()));
  EXPECT_EQ(raw.column("SELECT sql FROM sqlite_master WHERE name IN ('articles', 'achats', 'ecritures') ORDER BY name"),
            tables_before);
  EXPECT_EQ(raw.column("SELECT id || date || compte || libelle || debit || credit || piece FROM ecritures ORDER BY id"),
            rows_before);
  EXPECT_EQ(raw.value("SELECT prix_unitaire FROM articles WHERE code = 'A-1'"), "1500.5");
  EXPECT_EQ(raw.value("SELECT montant FROM achats"), "250000.0");
  // The old lines are drafts now, one per piece text, unbalanced ones too.
  EXPECT_EQ(raw.column("SELECT cle || ' ' || date || ' ' || journal || ' ' || etat FROM pieces ORDER BY id"),
            (std::vector<std::string>{"F-12 2024-01-15 OD brouillard", "B-1 2024-01-16 OD brouillard"}));
  EXPECT_EQ(raw.value("SELECT count(*) FROM comptes WHERE length(numero) = 3"), "430");
  EXPECT_EQ(raw.value("PRAGMA integrity_check"), "ok");

  // The six record commands read the migrated file as before.
  store::DbConnection db(std::move(connection).value());
  EXPECT_EQ(
      test_support::on_file(db, store::get_ecritures_json).value().text,
      R"([{"id":1,"date":"2024-01-15","compte":"601","libelle":"Achat","debit":125.5,"credit":0.0,"piece":"F-12"},)"
      R"({"id":2,"date":"2024-01-15","compte":"401","libelle":"Achat","debit":0.0,"credit":125.5,"piece":"F-12"},)"
      R"({"id":3,"date":"2024-01-16","compte":"521","libelle":"Dépôt","debit":1000.0,"credit":0.0,"piece":"B-1"}])");
}

TEST(Migration, OpeningAgainRunsNoStepTwice) {
  TempDir dir;
  const std::string path = dir.file("tamarel.db");
  ASSERT_TRUE(store::open_database(path).ok());
  { RawDb(path).exec("INSERT INTO journaux (code, intitule) VALUES ('ZZ', 'Ajouté à la main')"); }
  ASSERT_TRUE(store::open_database(path).ok());
  RawDb raw(path);
  EXPECT_EQ(raw.value("SELECT count(*) FROM journaux"), "7");
  EXPECT_EQ(raw.value("SELECT count(*) FROM comptes WHERE numero = '601'"), "1");
}

TEST(Migration, AFileFromANewerVersionIsRefusedAndLeftUntouched) {
  TempDir dir;
  const std::string path = dir.file("tamarel.db");
  { RawDb(path).exec("CREATE TABLE plus_tard (x); PRAGMA user_version = " +
                     std::to_string(store::latest_schema_version() + 1)); }
  const std::string before = file_bytes(path);
  auto connection = store::open_database(path);
  ASSERT_FALSE(connection.ok());
  EXPECT_EQ(connection.error(),
            "ce fichier a été écrit par une version plus récente de Tamarel (schéma " +
                std::to_string(store::latest_schema_version() + 1) + ", cette version connaît le schéma " +
                std::to_string(store::latest_schema_version()) +
                ") ; il n'a pas été modifié : ouvrez-le avec la version qui l'a écrit ou une plus récente.");
  EXPECT_EQ(file_bytes(path), before);
}

// A step that fails leaves the file at the version before it, step and all.
TEST(Migration, AFailingStepIsUndoneWhole) {
  TempDir dir;
  const std::string path = dir.file("tamarel.db");
  write_first_version_file(path);
  // A table of the first step's name already there makes that step fail
  // half-way, after it has created other tables.
  { RawDb(path).exec("CREATE TABLE numerotation (x)"); }
  auto connection = store::open_database(path);
  ASSERT_FALSE(connection.ok());
  EXPECT_EQ(connection.error(), "0001_ledger: table numerotation already exists");
  RawDb raw(path);
  EXPECT_EQ(raw.value("PRAGMA user_version"), "0");
  EXPECT_EQ(raw.value("SELECT count(*) FROM sqlite_master WHERE name IN ('pieces', 'comptes', 'journaux')"), "0");
  EXPECT_EQ(raw.value("SELECT count(*) FROM ecritures"), "3");
}

}  // namespace
