// Four workstations buying and selling the same few articles at once on one
// PostgreSQL database: no stock update is lost, every CMUP follows from the
// movements before it, sales numbers and voucher numbers have no gap and no
// duplicate, and the journal's check (with the stock's) is clean.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "core/json.h"
#include "store/postgres/session.h"
#include "tests/store/child_process.h"
#include "tests/store/pg_schema.h"
#include "tests/test_seed.h"
#include "trade/cmup.h"
#include "tests/trade/trade_call.h"

namespace {

using namespace store_test;

constexpr int kWorkstations = 4;
constexpr int kRounds = 100;  // each: a purchase added and received, a sale added and validated
constexpr int kArticles = 3;
constexpr std::int64_t kOpening = 50;

using trade_test::call;

Json lines(std::int64_t article, std::int64_t quantite, std::int64_t prix) {
  return Json::array({{{"article", article}, {"quantite", quantite}, {"prix_unitaire", prix}}});
}

// What one workstation did: the units it moved in and out of each article
// (the operations that were accepted), the sales refused for want of stock,
// and any other failure.
struct Tally {
  std::array<std::int64_t, kArticles + 1> net{};  // by article id (1..kArticles)
  int sales = 0, short_of_stock = 0, failures = 0;
  std::string first_failure;

  void failed(const std::string& why) {
    if (failures++ == 0) first_failure = why;
  }
  std::string text() const {
    std::ostringstream out;
    for (int a = 1; a <= kArticles; ++a) out << net[a] << ' ';
    out << sales << ' ' << short_of_stock << ' ' << failures << ' ' << first_failure;
    return out.str();
  }
};

void one_round(store::Session& db, const std::string& who, int round, std::mt19937& random, Tally& tally) {
  const std::int64_t bought = 1 + static_cast<std::int64_t>(random() % kArticles);
  const std::int64_t quantite = 1 + static_cast<std::int64_t>(random() % 20);
  const std::int64_t prix = 900 + static_cast<std::int64_t>(random() % 400);
  // Two shared suppliers and clients: their sub-accounts are created by
  // whichever workstation comes first.
  auto added = call(db, "add_achat_detaille", {{"achat", {{"date", "2025-03-10"}, {"fournisseur", "Fournisseur " + std::to_string(round % 2)},
      {"reference", who + "-" + std::to_string(round)}, {"lignes", lines(bought, quantite, prix)}}}});
  auto received = added ? call(db, "recevoir_achat", {{"id", (*added)["achat"]["id"]}}) : added;
  if (received) tally.net[bought] += quantite; else tally.failed(received.error());

  // A sale of two articles: both leave together or neither.
  const std::int64_t first = 1 + static_cast<std::int64_t>(random() % kArticles);
  const std::int64_t second = first % kArticles + 1;
  const std::int64_t q1 = 1 + static_cast<std::int64_t>(random() % 15), q2 = 1 + static_cast<std::int64_t>(random() % 5);
  Json sale_lines = lines(second, q2, 2000);
  sale_lines.push_back({{"article", first}, {"quantite", q1}, {"prix_unitaire", 2500}});
  auto sale = call(db, "add_vente", {{"vente", {{"date", "2025-03-11"}, {"client", "Client " + std::to_string(round % 2)},
                                                {"lignes", sale_lines}}}});
  if (!sale) return tally.failed(sale.error());
  auto validated = call(db, "valider_vente", {{"id", (*sale)["vente"]["id"]}});
  if (validated) {
    tally.net[first] -= q1;
    tally.net[second] -= q2;
    ++tally.sales;
  } else if (validated.error().starts_with("Stock insuffisant")) {
    ++tally.short_of_stock;
  } else {
    tally.failed(validated.error());
  }
  if (round % 10 == 0) {
    auto loss = call(db, "ajuster_stock", {{"article", first}, {"quantite", -1}, {"motif", "Perte"}, {"date", "2025-03-12"}});
    if (loss) tally.net[first] -= 1;
    else if (!loss.error().starts_with("Stock insuffisant")) tally.failed(loss.error());
  }
}

// Child body: once started, runs its rounds, then reports its tally.
[[noreturn]] void trade_many(const std::string& conninfo, int p, unsigned seed, int start_fd, int report_fd) {
  auto session = store::postgres::Session::open(conninfo);
  if (!session) {
    write_all(report_fd, "r0 0 0 0 0 1 " + session.error());
    _exit(0);
  }
  write_all(report_fd, "r");
  char go;
  (void)!read(start_fd, &go, 1);
  std::mt19937 random(seed + static_cast<unsigned>(p));
  Tally tally;
  for (int round = 0; round < kRounds; ++round) one_round(**session, "W" + std::to_string(p), round, random, tally);
  write_all(report_fd, tally.text());
  _exit(0);
}

// The rows of `sql` through a plain connection, each row's columns joined by spaces.
std::vector<std::string> rows(const std::string& conninfo, const std::string& sql) {
  std::vector<std::string> out;
  auto connection = store::postgres::Connection::open(conninfo);
  if (!connection) return {"no connection"};
  auto result = connection->query(sql);
  if (!result) return {"query failed: " + sql};
  for (int row = 0; row < result->rows(); ++row) {
    std::string line;
    for (int column = 0; column < result->columns(); ++column) {
      if (column > 0) line += ' ';
      line += std::string(result->text(row, column));
    }
    out.push_back(line);
  }
  return out;
}

TEST(PostgresWorkstations, FourWorkstationsTradingTheSameArticlesLoseNoUpdate) {
  const auto server = test_server();
  if (!server) GTEST_SKIP() << kNoServer;
  PgSchema schema(*server);
  const std::string conninfo = schema.conninfo();
  {
    auto session = store::postgres::Session::open(conninfo);  // the schema, made once
    ASSERT_TRUE(session.ok()) << session.error();
    for (int a = 1; a <= kArticles; ++a) {
      ASSERT_TRUE((*session)->exec("INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
                                   "VALUES (?1, ?1, ?2, 0, 1000, 'Marchandises')",
                                   {std::string_view("ART-" + std::to_string(a)), kOpening}).ok());
    }
  }
  ASSERT_EQ(rows(conninfo, "SELECT string_agg(id::text, ',' ORDER BY id) FROM articles"), std::vector<std::string>{"1,2,3"});

  // Each workstation draws from seed + its number; the interleaving of the
  // four is the system's, so a seed replays what each one tried.
  const unsigned seed = test_support::test_seed();  // TAMAREL_TEST_SEED replays a failure
  SCOPED_TRACE("seed " + std::to_string(seed));
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  pid_t children[kWorkstations];
  int reports[kWorkstations];
  for (int p = 0; p < kWorkstations; ++p) {
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    children[p] = fork();
    ASSERT_NE(children[p], -1);
    if (children[p] == 0) {
      close(start[1]);
      close(report[0]);
      trade_many(conninfo, p, seed, start[0], report[1]);
    }
    close(report[1]);
    reports[p] = report[0];
  }
  close(start[0]);
  for (int p = 0; p < kWorkstations; ++p) {
    char ready = 0;
    ASSERT_EQ(read(reports[p], &ready, 1), 1);
    ASSERT_EQ(ready, 'r');
  }
  close(start[1]);  // every workstation starts now

  std::array<std::int64_t, kArticles + 1> expected{};
  for (int a = 1; a <= kArticles; ++a) expected[a] = kOpening;
  int sales = 0, short_of_stock = 0;
  for (int p = 0; p < kWorkstations; ++p) {
    std::istringstream report(read_all(reports[p]));
    close(reports[p]);
    const int status = wait_for(children[p]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    Tally tally;
    for (int a = 1; a <= kArticles; ++a) report >> tally.net[a];
    report >> tally.sales >> tally.short_of_stock >> tally.failures;
    std::getline(report, tally.first_failure);
    EXPECT_EQ(tally.failures, 0) << "workstation " << p << ":" << tally.first_failure;
    for (int a = 1; a <= kArticles; ++a) expected[a] += tally.net[a];
    sales += tally.sales;
    short_of_stock += tally.short_of_stock;
  }
  EXPECT_GT(sales, kWorkstations * kRounds / 2) << short_of_stock << " sales short of stock";

  // Each article holds exactly what the accepted operations moved.
  std::vector<std::string> quantities;
  for (int a = 1; a <= kArticles; ++a) quantities.push_back(std::to_string(expected[a]));
  EXPECT_EQ(rows(conninfo, "SELECT quantite FROM articles ORDER BY id"), quantities);

  // Every movement's value and CMUP follow from the one before it on its
  // article, in the order they were recorded.
  std::map<std::int64_t, trade::StockPosition> positions;
  for (const std::string& row : rows(conninfo, "SELECT article, sens, origine, quantite, cout_unitaire, cmup_apres, valeur "
                                                "FROM mouvements ORDER BY id")) {
    std::istringstream in(row);
    std::int64_t article, quantite, cout, cmup, valeur;
    std::string sens, origine;
    in >> article >> sens >> origine >> quantite >> cout >> cmup >> valeur;
    trade::StockPosition& position = positions[article];
    auto after = sens == "entree" ? trade::after_entry(position, quantite, *core::Fcfa::of(cout))
                                  : trade::after_exit(position, quantite, "");
    ASSERT_TRUE(after.ok()) << row << ": " << after.error();
    if (sens == "sortie") EXPECT_EQ(cout, position.cmup().francs()) << row;
    EXPECT_EQ(after->cmup().francs(), cmup) << row;
    EXPECT_EQ(after->valeur.francs() - position.valeur.francs(), valeur) << row;
    position = *after;
  }
  for (int a = 1; a <= kArticles; ++a) EXPECT_EQ(positions[a].quantite, expected[a]) << "article " << a;
  auto session = store::postgres::Session::open(conninfo);
  ASSERT_TRUE(session.ok());
  auto valued = call(**session, "get_stock_valorise", Json::object());
  ASSERT_TRUE(valued.ok()) << valued.error();
  for (const Json& article : *valued) {
    const trade::StockPosition& position = positions[article["article"].get<std::int64_t>()];
    EXPECT_EQ(article["cmup"], position.cmup().francs());
    EXPECT_EQ(article["valeur"], position.valeur.francs());
  }

  // Sales numbers: one per validated sale, 1 to n, no gap, no duplicate.
  const std::string n = std::to_string(sales);
  EXPECT_EQ(rows(conninfo, "SELECT count(numero) || ' ' || count(DISTINCT numero) || ' ' || "
                           "max(CAST(substr(numero, 9) AS integer)) FROM ventes"),
            std::vector<std::string>{n + " " + n + " " + n});
  EXPECT_EQ(rows(conninfo, "SELECT dernier FROM numerotation_ventes"), std::vector<std::string>{n});
  // Vouchers: gapless per journal (AC receipts, VT sales), all validated.
  EXPECT_EQ(rows(conninfo, "SELECT journal, count(*) = max(CAST(substr(numero, 9) AS integer)) AND count(*) = count(DISTINCT numero) "
                           "FROM pieces WHERE etat = 'validee' GROUP BY journal ORDER BY journal"),
            (std::vector<std::string>{"AC t", "VT t"}));
  EXPECT_EQ(rows(conninfo, "SELECT count(*) FROM pieces WHERE journal = 'VT'"), std::vector<std::string>{n});
  EXPECT_EQ(rows(conninfo, "SELECT count(*) FROM pieces WHERE etat <> 'validee'"), std::vector<std::string>{"0"});
  // Two suppliers and two clients, one sub-account each.
  EXPECT_EQ(rows(conninfo, "SELECT string_agg(compte, ',' ORDER BY compte) FROM tiers"),
            std::vector<std::string>{"4011001,4011002,4111001,4111002"});

  auto check = call(**session, "verifier_journal", Json::object());
  ASSERT_TRUE(check.ok()) << check.error();
  EXPECT_EQ((*check)["ok"], true) << check->dump();
  EXPECT_EQ((*check)["stocks_incoherents"], Json::array());
}

// A workstation's operation on rows another one is changing (its
// transaction still open) waits for it, then reads what it wrote: a
// purchase paid twice, the last units sold twice, a reference added twice.
TEST(PostgresWorkstations, AnOperationOnRowsBeingChangedWaitsThenSeesTheChange) {
  const auto server = test_server();
  if (!server) GTEST_SKIP() << kNoServer;
  PgSchema schema(*server);
  auto first = store::postgres::Session::open(schema.conninfo());
  auto second = store::postgres::Session::open(schema.conninfo());
  ASSERT_TRUE(first.ok() && second.ok());
  store::Session& one = **first;
  ASSERT_TRUE(one.exec("INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
                       "VALUES ('ART-1', 'Article', 5, 0, 100, 'Marchandises')").ok());
  auto added = call(one, "add_achat_detaille", {{"achat", {{"date", "2025-03-01"}, {"fournisseur", "F"}, {"reference", "R-1"},
                                                           {"lignes", lines(1, 1, 500)}}}});
  ASSERT_TRUE(added.ok()) << added.error();
  const std::int64_t achat = (*added)["achat"]["id"];
  ASSERT_TRUE(call(one, "recevoir_achat", {{"id", achat}}).ok());
  std::int64_t sales[2];
  for (int i = 0; i < 2; ++i) {
    auto sale = call(one, "add_vente", {{"vente", {{"date", "2025-03-02"}, {"client", "C"}, {"lignes", lines(1, i == 0 ? 6 : 1, 900)}}}});
    ASSERT_TRUE(sale.ok()) << sale.error();
    sales[i] = (*sale)["vente"]["id"];
  }
  const Json purchase = {{"achat", {{"date", "2025-03-03"}, {"fournisseur", "F"}, {"reference", "R-2"}, {"lignes", lines(1, 1, 1)}}}};
  struct Case {
    const char* command;
    Json by_first, by_second;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {"payer_achat", {{"id", achat}, {"moyen", "banque"}, {"date", "2025-03-03"}},
       {{"id", achat}, {"moyen", "caisse"}, {"date", "2025-03-03"}},
       "L'achat R-1 est « Payé » : seul un achat « Reçu » peut être payé."},
      {"valider_vente", {{"id", sales[0]}}, {{"id", sales[1]}},
       "Stock insuffisant pour l'article ART-1 Article : 0 disponible(s), 1 demandé(s)."},
      {"add_achat_detaille", purchase, purchase, "La référence d'achat R-2 existe déjà."},
  };
  for (const Case& c : cases) {
    auto nested = one.begin();
    ASSERT_TRUE(nested.ok()) << nested.error();
    auto done = call(one, c.command, c.by_first);
    ASSERT_TRUE(done.ok()) << c.command << ": " << done.error();
    Result<Json> other = make_error("not run");
    std::thread workstation([&] { other = call(**second, c.command, c.by_second); });
    // Long enough for the other workstation to reach the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(one.commit(*nested).ok());
    workstation.join();
    EXPECT_FALSE(other.ok()) << c.command << " accepted twice: " << (other ? other->dump() : "");
    if (!other) {
      EXPECT_EQ(other.error(), c.refusal) << c.command;
    }
  }
  EXPECT_EQ(rows(schema.conninfo(), "SELECT count(*) || ' ' || sum(montant) FROM reglements"), std::vector<std::string>{"1 590"});
  EXPECT_EQ(rows(schema.conninfo(), "SELECT quantite FROM articles"), std::vector<std::string>{"0"});
}

}  // namespace
