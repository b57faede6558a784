// A process killed (SIGKILL) while receiving purchases leaves each purchase
// either received in full (its 50 stock entries, the quantities, its AC
// voucher validated and its state) or not at all.
#include <signal.h>

#include <chrono>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "tests/store/child_process.h"
#include "trade/stock.h"
#include "trade_fixture.h"
#include "tests/test_seed.h"

namespace {

using namespace store_test;

// Each trial kills one child. kLines must match the 50 movements in the expected received state
// below.
constexpr int kTrials = 12;
constexpr int kLines = 50;

// Quantities cycle through 1 to 7 and prices run from 100 to 149, so the lines differ from one
// another.
Json fifty_lines() {
  Json lines = Json::array();
  for (int i = 0; i < kLines; ++i) lines.push_back({{"article", "K-" + std::to_string(i)}, {"quantite", 1 + i % 7}, {"prix_unitaire", 100 + i}});
  return lines;
}

// Child body: adds and receives purchases "T<trial>-<n>" until killed,
// writing "<id>\n" once each receipt is committed.
[[noreturn]] void receive_until_killed(const std::string& path, int trial, int ack_fd) {
  // Exit codes 3, 4 and 5 tell the child's failures apart; the parent requires death by a signal,
  // so any of these exits fails the trial.
  auto connection = store::open_database(path);
  if (!connection) _exit(3);
  store::DbConnection db(std::move(connection).value());
  const Json lines = fifty_lines();
  for (int n = 0;; ++n) {
    auto added = trade_test::call(db, "add_achat_detaille", {{"achat", {{"date", "2025-04-01"}, {"fournisseur", "Diallo"},
        {"reference", "T" + std::to_string(trial) + "-" + std::to_string(n)}, {"lignes", lines}}}});
    if (!added) _exit(4);
    const std::int64_t id = (*added)["achat"]["id"];
    if (!trade_test::call(db, "recevoir_achat", {{"id", id}})) _exit(5);
    // The id is acknowledged only after recevoir_achat has returned, so every acknowledged
    // purchase must be found received after the kill.
    write_all(ack_fd, std::to_string(id) + "\n");
  }
}

class Crash : public trade_test::TradeTest {};

TEST_F(Crash, AReceiptKilledMidwayIsAllOrNothing) {
  for (int i = 0; i < kLines; ++i) article("K-" + std::to_string(i), "Article " + std::to_string(i));
  // The fixture's connection is reset before the children open the same database file.
  db_.reset();
  const unsigned seed = test_support::test_seed();  // TAMAREL_TEST_SEED replays a failure
  std::mt19937 random(seed);
  // The seeded generator gives the same sequence of kill delays for a given seed, although the
  // child's progress at each kill can still vary.
  std::uniform_int_distribution<int> delay_ms(20, 300);
  int receipts = 0;
  for (int trial = 0; trial < kTrials; ++trial) {
    const KilledChild run = kill_midway([&](int ack) { receive_until_killed(path_, trial, ack); },
                                        std::chrono::milliseconds(delay_ms(random)));
    ASSERT_TRUE(WIFSIGNALED(run.status)) << "seed " << seed;
    const std::set<std::string> acknowledged(run.acknowledged.begin(), run.acknowledged.end());
    // The set drops repeated ids; the count is used only for the summary line.
    receipts += static_cast<int>(acknowledged.size());

    auto reopened = store::open_database(path_);
    ASSERT_TRUE(reopened.ok()) << reopened.error();
    store::DbConnection db(std::move(reopened).value());
    RawDb check(path_);
    ASSERT_EQ(check.value("PRAGMA integrity_check"), "ok");
    for (const std::string& id : acknowledged) {
      EXPECT_EQ(check.value("SELECT statut FROM achats WHERE id = " + id), "Reçu") << id << " seed " << seed;
    }
    // Each purchase: received with everything, or pending with nothing.
    const auto states = check.column(
        "SELECT a.statut || ':' || (SELECT count(*) FROM mouvements m WHERE m.origine = 'achat' AND m.origine_id = a.id) || ':' || "
        "coalesce((SELECT p.etat || '/' || (SELECT count(*) FROM ecritures e WHERE e.piece = p.numero) FROM pieces p "
        "WHERE p.id = d.piece_reception), '-') FROM achats a JOIN achats_details d ON d.achat = a.id");
    // "statut:movements:voucher state/entries": a received purchase has 50 movements and a
    // validated voucher with 3 entries, while a pending one has no movements and no voucher ('-').
    for (const std::string& state : states) {
      EXPECT_TRUE(state == "Reçu:50:validee/3" || state == "En attente:0:-") << state << " seed " << seed;
    }
    // No voucher may be left in the 'brouillard' state after a kill.
    EXPECT_EQ(check.value("SELECT count(*) FROM pieces WHERE etat = 'brouillard'"), "0") << "seed " << seed;
    auto lock = db.lock();
    store::sqlite::Session session(lock.get());
    // The stock held must agree with the movements recorded, even after a kill.
    EXPECT_EQ(trade::stock_mismatches(session)->size(), 0u) << "seed " << seed;
  }
  // Prints the seed even on success, so that any run can be replayed.
  std::cout << "[ crash ] " << kTrials << " kills, " << receipts << " acknowledged receipts, seed " << seed << "\n";
}

}  // namespace
