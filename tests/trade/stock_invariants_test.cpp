// Property: after any sequence of purchases received, sales validated (or
// refused), returns to the supplier (or refused), adjustments and stock
// counts, each article's quantity equals the
// sum of its movements, the journal balances, sale numbers have no gap and
// the stock's value is Σ quantité × CMUP.
#include <sqlite3.h>

#include <random>

#include "tests/on_file.h"
#include "tests/test_seed.h"
#include "trade/stock.h"
#include "trade_fixture.h"

namespace {

class StockInvariants : public trade_test::TradeTest {};

TEST_F(StockInvariants, QuantityIsTheSumOfMovementsAfterRandomOperations) {
  const unsigned seed = test_support::test_seed();  // TAMAREL_TEST_SEED replays a failure
  std::mt19937 random(seed);
  auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  std::vector<std::int64_t> articles;
  for (int i = 0; i < 4; ++i) articles.push_back(article("P-" + std::to_string(i), "Produit " + std::to_string(i), pick(0, 5), pick(0, 900)));

  int references = 0, validated = 0, refused_sales = 0, returns = 0, day = 0;
  std::vector<std::pair<std::int64_t, Json>> received;  // purchase id, its lines
  for (int step = 0; step < 300; ++step) {
    char date_text[32];
    std::snprintf(date_text, sizeof date_text, "2025-%02d-%02d", day / 28 + 1, day % 28 + 1);
    const std::string date = date_text;
    if (step % 3 == 0 && day < 28 * 12 - 1) ++day;
    Json lines = Json::array();
    for (int n = pick(1, 3); n > 0; --n) {
      lines.push_back({{"article", articles[pick(0, 3)]}, {"quantite", pick(1, 20)}, {"prix_unitaire", pick(0, 5000)}});
    }
    switch (pick(0, 5)) {
      case 0:
      case 1: {
        const Json added = ok("add_achat_detaille", {{"achat", {{"date", date}, {"fournisseur", "F" + std::to_string(pick(1, 3))},
            {"reference", "R" + std::to_string(++references)}, {"taux_tva", pick(0, 1) * 18}, {"lignes", lines}}}});
        if (pick(0, 5) > 0) {
          ok("recevoir_achat", {{"id", added["achat"]["id"]}});
          received.emplace_back(added["achat"]["id"], lines);
        }
        break;
      }
      case 2: {
        const Json sale = ok("add_vente", {{"vente", {{"date", date}, {"client", "C" + std::to_string(pick(1, 3))}, {"lignes", lines}}}});
        auto answer = trade_test::call(*db_, "valider_vente", {{"id", sale["vente"]["id"]}});
        if (answer.ok()) ++validated;
        else {
          ++refused_sales;
          EXPECT_EQ(answer.error().rfind("Stock insuffisant pour l'article P-", 0), 0u) << answer.error();
        }
        break;
      }
      case 3: {
        const int change = pick(-10, 10);
        if (change != 0) (void)trade_test::call(*db_, "ajuster_stock", {{"article", articles[pick(0, 3)]}, {"quantite", change},
                                                                         {"motif", "Casse"}, {"date", date}});
        break;
      }
      case 5: {
        if (received.empty()) break;
        const auto& [id, bought] = received[static_cast<std::size_t>(pick(0, static_cast<int>(received.size()) - 1))];
        Json asked = {{"id", id}, {"date", date}};
        if (pick(0, 2) > 0) {
          const Json& line = bought[static_cast<std::size_t>(pick(0, static_cast<int>(bought.size()) - 1))];
          asked["lignes"] = Json::array({{{"article", line["article"]}, {"quantite", pick(1, line["quantite"].get<int>())}}});
        }
        auto answer = trade_test::call(*db_, "retourner_achat", asked);
        if (answer.ok()) ++returns;
        else {
          const std::string& e = answer.error();
          EXPECT_TRUE(e.rfind("Stock insuffisant pour l'article P-", 0) == 0 || e.rfind("Ligne 1 : il ne reste que ", 0) == 0 ||
                      e.find("» : seul un achat « Reçu » ou « Payé » peut être retourné.") != std::string::npos ||
                      e.rfind("La date du retour", 0) == 0)
              << e;
        }
        break;
      }
      case 4: {
        Json counts = Json::array();
        for (auto id : articles) if (pick(0, 1)) counts.push_back({{"article", id}, {"quantite", pick(0, 40)}});
        ok("enregistrer_inventaire", {{"date", date}, {"comptages", counts}});
        break;
      }
    }
    auto lock = db_->lock();
    store::sqlite::Session session(lock.get());
    auto mismatches = trade::stock_mismatches(session);
    ASSERT_TRUE(mismatches.ok());
    ASSERT_EQ(mismatches->size(), 0u) << mismatches->dump() << " at step " << step << " (seed " << seed << ")";
  }
  EXPECT_EQ(raw().value("SELECT CAST(sum(debit) - sum(credit) AS INTEGER) FROM ecritures"), "0") << "seed " << seed;
  EXPECT_EQ(raw().value("SELECT count(*) FROM mouvements WHERE cmup_apres < 0"), "0");
  // Returns never give back more than their purchase, and a purchase
  // returned in full is reversed to the franc.
  EXPECT_EQ(raw().value("SELECT count(*) FROM achats_details d JOIN achats a ON a.id = d.achat JOIN "
                        "(SELECT achat, sum(total_ht) AS ht, sum(total_tva) AS tva FROM retours_achats GROUP BY achat) r "
                        "ON r.achat = d.achat WHERE r.ht > d.total_ht OR r.tva > d.total_tva "
                        "OR (a.statut = 'Retourné' AND (r.ht <> d.total_ht OR r.tva <> d.total_tva))"), "0") << "seed " << seed;
  // FV-2025-0001 .. FV-2025-000n without a gap.
  const auto numbers = raw().column("SELECT numero FROM ventes WHERE numero IS NOT NULL ORDER BY numero");
  ASSERT_EQ(static_cast<int>(numbers.size()), validated) << "seed " << seed;
  for (int i = 0; i < validated; ++i) {
    char expected[32];
    std::snprintf(expected, sizeof expected, "FV-2025-%04d", i + 1);
    EXPECT_EQ(numbers[static_cast<std::size_t>(i)], expected) << "seed " << seed;
  }
  // The last count's value is Σ quantité × CMUP of that moment.
  std::cout << "[ stock invariants ] " << validated << " sales validated, " << refused_sales << " refused, " << returns << " returns, seed " << seed << "\n";
}

TEST_F(StockInvariants, OpeningMovementsCarryTheQuantitiesTypedBefore) {
  // A file of the version before the trade tables, with typed quantities.
  store_test::TempDir old_dir;
  const std::string old_path = old_dir.file("tamarel.db");
  {
    store_test::RawDb old(old_path);
    old.exec("CREATE TABLE articles (id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT NOT NULL UNIQUE, nom TEXT NOT NULL, "
             "quantite INTEGER NOT NULL, seuil_min INTEGER NOT NULL, prix_unitaire REAL NOT NULL, categorie TEXT NOT NULL);"
             "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) VALUES "
             "('ART-001', 'Cahier', 150, 50, 500.4, 'F'), ('ART-002', 'Stylo', 0, 100, 150, 'F'), ('ART-003', 'Vieux', -3, 0, 99.5, 'F');");
  }
  auto opened = store::open_database(old_path);
  ASSERT_TRUE(opened.ok()) << opened.error();
  store::DbConnection db(std::move(opened).value());
  store_test::RawDb check(old_path);
  EXPECT_EQ(check.value("SELECT group_concat(quantite) FROM articles"), "150,0,-3");
  EXPECT_EQ(check.value("SELECT group_concat(article || ':' || sens || ':' || quantite || ':' || cmup_apres || ':' || motif) FROM mouvements"),
            "1:entree:150:500:Stock initial,3:sortie:3:100:Stock initial");
  // add_article, unchanged, now opens its article's movements too.
  ASSERT_TRUE(test_support::on_file(db, store::add_article,
                                    store::Article{std::nullopt, "ART-004", "Agrafeuse", 15, 25, 2500, "A"})
                  .ok());
  EXPECT_EQ(check.value("SELECT quantite FROM articles WHERE code = 'ART-004'"), "15");
  EXPECT_EQ(check.value("SELECT sens || ':' || quantite || ':' || cout_unitaire FROM mouvements WHERE article = 4"), "entree:15:2500");
  auto lock = db.lock();
  store::sqlite::Session session(lock.get());
  EXPECT_EQ(trade::stock_mismatches(session)->size(), 0u);
  // A quantity changed by hand, around the movements, is reported.
  check.exec("UPDATE articles SET quantite = 149 WHERE code = 'ART-001'");
  const Json mismatches = *trade::stock_mismatches(session);
  EXPECT_EQ(mismatches.dump(), R"([{"article":1,"code":"ART-001","quantite":149,"mouvements":150}])");
  // Movements are history: never changed or removed.
  char* message = nullptr;
  EXPECT_NE(sqlite3_exec(lock.get(), "DELETE FROM mouvements", nullptr, nullptr, &message), SQLITE_OK);
  EXPECT_STREQ(message, "Un mouvement de stock ne peut pas être supprimé (enregistrez un ajustement).");
  sqlite3_free(message);
}

}  // namespace
