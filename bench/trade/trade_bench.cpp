// Receiving a 50-line purchase (50 stock entries with their CMUP, the AC
// voucher added and validated through the ledger, the state) beside a
// baseline that does the same inserts with the raw SQLite API in one
// transaction: 50 movements (whose trigger raises the quantities), the
// voucher header and its three lines, the state. The figure that matters is
// the ratio of the pair, measured in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "store/open_books.h"
#include "store/record_commands.h"
#include "store/sqlite/session.h"
#include "trade/commands.h"

namespace {

constexpr int kLines = 50;

// Runs the trade command `name` as the bridge does on the local file: over
// a session on the connection, its lock held for the call.
Result<Json> call(store::DbConnection& db, const std::string& name, const Json& args) {
  for (const auto& [command, function] : trade::session_commands()) {
    if (command != name) continue;
    auto lock = db.lock();
    store::sqlite::Session session(lock.get());
    return function(session, args);
  }
  throw std::runtime_error("no command " + name);
}

// A temporary database file with 50 articles, removed afterwards.
class BenchDb {
 public:
  BenchDb() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamarel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    auto connection = store::open_database((dir_ / "tamarel.db").string());
    if (!connection) throw std::runtime_error(connection.error());
    db_ = std::make_unique<store::DbConnection>(std::move(connection).value());
    for (int i = 0; i < kLines; ++i) {
      store::Article article{std::nullopt, "K-" + std::to_string(i), "Article", 0, 0, 0, "C"};
      const auto added =
          store::with_file_session(*db_, [&](store::Session& session) { return store::add_article(session, article); });
      if (!added) throw std::runtime_error("add_article");
    }
  }
  ~BenchDb() {
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  store::DbConnection& db() { return *db_; }

  // A new pending purchase of 50 lines; returns its id.
  std::int64_t add_purchase() {
    Json lines = Json::array();
    for (int i = 0; i < kLines; ++i) lines.push_back({{"article", i + 1}, {"quantite", 1 + i % 7}, {"prix_unitaire", 100 + i}});
    auto added = call(*db_, "add_achat_detaille", {{"achat", {{"date", "2025-04-01"}, {"fournisseur", "Diallo"},
        {"reference", "B-" + std::to_string(++references_)}, {"lignes", lines}}}});
    if (!added) throw std::runtime_error(added.error());
    return (*added)["achat"]["id"];
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<store::DbConnection> db_;
  int references_ = 0;
};

void BM_RecevoirAchat50Lignes(benchmark::State& state) {
  BenchDb bench;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int64_t id = bench.add_purchase();
    state.ResumeTiming();
    auto received = call(bench.db(), "recevoir_achat", {{"id", id}});
    if (!received) state.SkipWithError(received.error().c_str());
    benchmark::DoNotOptimize(received);
  }
}

// The same rows written with the raw API, statements prepared once per call.
void raw_receive(sqlite3* db, std::int64_t id, int& counter) {
  sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  sqlite3_stmt* move = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO mouvements (date, article, sens, quantite, cout_unitaire, cmup_apres, motif, origine, "
                         "origine_id, document) VALUES ('2025-04-01', ?1, 'entree', ?2, ?3, ?3, 'Achat', 'achat', ?4, 'B')",
                     -1, &move, nullptr);
  for (int i = 0; i < kLines; ++i) {
    sqlite3_bind_int64(move, 1, i + 1);
    sqlite3_bind_int64(move, 2, 1 + i % 7);
    sqlite3_bind_int64(move, 3, 100 + i);
    sqlite3_bind_int64(move, 4, id);
    sqlite3_step(move);
    sqlite3_reset(move);
  }
  sqlite3_finalize(move);
  const std::string key = "RAW-" + std::to_string(++counter);
  sqlite3_stmt* piece = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO pieces (cle, date, journal, libelle, reference) VALUES (?1, '2025-04-01', 'AC', 'Achat', 'B')",
                     -1, &piece, nullptr);
  sqlite3_bind_text(piece, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_step(piece);
  sqlite3_finalize(piece);
  sqlite3_stmt* line = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES ('2025-04-01', ?1, 'Achat', ?2, ?3, ?4)",
                     -1, &line, nullptr);
  const char* accounts[] = {"6011", "4452", "4011001"};
  const double debits[] = {5000, 900, 0}, credits[] = {0, 0, 5900};
  for (int i = 0; i < 3; ++i) {
    sqlite3_bind_text(line, 1, accounts[i], -1, SQLITE_STATIC);
    sqlite3_bind_double(line, 2, debits[i]);
    sqlite3_bind_double(line, 3, credits[i]);
    sqlite3_bind_text(line, 4, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(line);
    sqlite3_reset(line);
  }
  sqlite3_finalize(line);
  sqlite3_stmt* statut = nullptr;
  sqlite3_prepare_v2(db, "UPDATE achats SET statut = 'Reçu' WHERE id = ?1", -1, &statut, nullptr);
  sqlite3_bind_int64(statut, 1, id);
  sqlite3_step(statut);
  sqlite3_finalize(statut);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_RawSameInserts(benchmark::State& state) {
  BenchDb bench;
  int counter = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::int64_t id = bench.add_purchase();
    state.ResumeTiming();
    auto lock = bench.db().lock();
    raw_receive(lock.get(), id, counter);
  }
}

BENCHMARK(BM_RecevoirAchat50Lignes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSameInserts)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
