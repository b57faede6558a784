// A file whose stock movements were written before each movement kept its
// value: once migrated, every movement's value is the change of the value
// the program then reckoned (quantity × rounded unit cost), so an article's
// value is the one the last count posted, and 0 when nothing is held; the
// categories already used join the list.
#include <gtest/gtest.h>

#include "raw_db.h"
#include "store/database.h"
#include "store/migration.h"
#include "store/schema.h"
#include "temp_dir.h"

namespace {

using store_test::RawDb;
using store_test::TempDir;

constexpr int kBeforeValues = 11;

TEST(StockValueMigration, OldMovementsGetTheValuesTheyThenMoved) {
  TempDir dir;
  const std::string path = dir.file("tamarel.db");
  {
    RawDb raw(path);
    for (std::string_view sql : store::kSchema) raw.exec(std::string(sql));
    raw.exec("INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) VALUES "
             "('A-1', 'Vis', 10, 2, 1500.5, 'Quincaillerie'), ('B-1', 'Clou', 4, 0, 100, 'Fournitures')");
    for (const store::Migration& step : store::migrations()) {
      if (step.version > kBeforeValues) break;
      raw.exec(std::string(step.sql));
    }
    raw.exec("PRAGMA user_version = " + std::to_string(kBeforeValues));
    // As the program wrote them then: an entry moving the rounded mean,
    // exits at it; B sold out.
    raw.exec("INSERT INTO mouvements (date, article, sens, quantite, cout_unitaire, cmup_apres, motif, origine, document) VALUES "
             "('2025-01-05', 1, 'entree', 3, 1000, 1385, 'Achat', 'achat', 'F-1'),"
             "('2025-01-06', 1, 'sortie', 5, 1385, 1385, 'Vente', 'vente', 'FV-1'),"
             "('2025-01-06', 2, 'sortie', 4, 100, 100, 'Vente', 'vente', 'FV-1')");
  }
  auto connection = store::open_database(path);
  ASSERT_TRUE(connection.ok()) << connection.error();
  RawDb raw(path);
  EXPECT_EQ(raw.value("PRAGMA user_version"), std::to_string(store::latest_schema_version()));
  // A: 10 × 1501, then 13 × 1385, then 8 × 1385.
  EXPECT_EQ(raw.column("SELECT valeur FROM mouvements WHERE article = 1 ORDER BY id"),
            (std::vector<std::string>{"15010", "2995", "-6925"}));
  EXPECT_EQ(raw.value("SELECT sum(valeur) FROM mouvements WHERE article = 1"), "11080");
  EXPECT_EQ(raw.value("SELECT sum(valeur) FROM mouvements WHERE article = 2"), "0");
  // History stays guarded, and new articles open with their value.
  EXPECT_EQ(raw.value("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND name = 'mouvements_garde_modification'"),
            "1");
  raw.exec("INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) VALUES ('C-1', 'Écrou', 6, 0, 9.5, 'x')");
  EXPECT_EQ(raw.value("SELECT valeur FROM mouvements WHERE article = 3"), "60");
  EXPECT_EQ(raw.column("SELECT nom FROM categories_articles ORDER BY id"),
            (std::vector<std::string>{"Fournitures", "Papeterie", "Accessoires", "Quincaillerie"}));
}

}  // namespace
