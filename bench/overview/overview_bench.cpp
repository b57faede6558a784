// tableau_de_bord and notifications, which the page asks for on every visit
// of the dashboard and every page shown, beside the Compte de résultat of the
// exercice so far (the report whose XI the dashboard shows), all on the same
// file of 1,000,000 journal
// lines (100,000 validated vouchers of 10 lines over 2025 and 2026, 2025
// left open, a few drafts). The figures that matter are the ratios,
// measured in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "overview/dashboard.h"
#include "overview/notifications.h"
#include "reports/report_commands.h"
#include "store/database.h"
#include "store/sqlite/session.h"

namespace {

constexpr int kVouchers = 100'000;
constexpr int kLinesPerVoucher = 10;
constexpr const char* kToday = "2026-12-20";

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::string text = message ? message : "?";
    sqlite3_free(message);
    throw std::runtime_error(text);
  }
}

// The journal file, made once for the whole run and removed at exit.
class Journal {
 public:
  Journal() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamarel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    auto connection = store::open_database((dir_ / "tamarel.db").string());
    if (!connection) throw std::runtime_error(connection.error());
    db_ = std::make_unique<store::DbConnection>(std::move(connection).value());
    fill();
  }
  ~Journal() {
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // The benchmarks run on one thread: the lock is not held between calls.
  sqlite3* raw() { return db_->lock().get(); }

 private:
  // Vouchers are written as drafts, then marked validated in one statement
  // (the chain's hashes are not what is measured), the last few left drafts.
  void fill() {
    sqlite3* db = db_->lock().get();
    exec(db, "BEGIN");
    sqlite3_stmt* piece = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO pieces (cle, date, journal, libelle, reference) VALUES (?1, ?2, 'OD', 'Pièce', '')",
                       -1, &piece, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES (?1, ?2, 'Ligne', ?3, ?4, ?5)",
                       -1, &line, nullptr);
    static const char* kAccounts[] = {"4011", "4111", "4431", "4452", "5211", "5711", "6011", "6031", "6222", "7011", "7091"};
    for (int v = 0; v < kVouchers; ++v) {
      char date[16], key[32];
      const int month = v * 24 / kVouchers;  // 0 to 23: January 2025 to December 2026
      std::snprintf(date, sizeof date, "%d-%02d-%02d", 2025 + month / 12, 1 + month % 12, 1 + v % 28);
      std::snprintf(key, sizeof key, "OD-%06d", v + 1);
      sqlite3_bind_text(piece, 1, key, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(piece, 2, date, -1, SQLITE_TRANSIENT);
      sqlite3_step(piece);
      sqlite3_reset(piece);
      for (int l = 0; l < kLinesPerVoucher; ++l) {
        const double amount = 1000.0 * (1 + (v * 7 + l / 2) % 997);
        sqlite3_bind_text(line, 1, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(line, 2, kAccounts[(v * 13 + l * 7) % std::size(kAccounts)], -1, SQLITE_STATIC);
        sqlite3_bind_double(line, 3, l % 2 == 0 ? amount : 0);
        sqlite3_bind_double(line, 4, l % 2 == 0 ? 0 : amount);
        sqlite3_bind_text(line, 5, key, -1, SQLITE_TRANSIENT);
        sqlite3_step(line);
        sqlite3_reset(line);
      }
    }
    sqlite3_finalize(piece);
    sqlite3_finalize(line);
    exec(db, "UPDATE pieces SET etat = 'validee', numero = cle, valide_le = '2026-12-31T00:00:00Z', rang = id, hash = 'x'"
             " WHERE id <= 99990");
    exec(db, "COMMIT");
    exec(db, "ANALYZE");
  }

  std::filesystem::path dir_;
  std::unique_ptr<store::DbConnection> db_;
};

Journal& journal() {
  static Journal instance;
  return instance;
}

template <class Command>
void run(benchmark::State& state, Command command) {
  store::sqlite::Session session(journal().raw());
  for (auto _ : state) {
    auto answer = command(session);
    if (!answer) {
      state.SkipWithError(answer.error().c_str());
      return;
    }
    benchmark::DoNotOptimize(answer);
  }
}

void BM_CompteResultatSoFar(benchmark::State& state) {
  run(state, [](store::Session& db) { return reports::get_compte_resultat(db, {{"exercice", 2026}, {"au", kToday}}); });
}

void BM_TableauDeBord(benchmark::State& state) {
  run(state, [](store::Session& db) { return overview::tableau_de_bord(db, Json::object(), kToday); });
}

void BM_Notifications(benchmark::State& state) {
  run(state, [](store::Session& db) { return overview::notifications(db, Json::object(), kToday); });
}

BENCHMARK(BM_CompteResultatSoFar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableauDeBord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Notifications)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
