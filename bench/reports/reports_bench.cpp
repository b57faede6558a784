// get_balance beside the plain aggregate a developer would write by hand
// (SELECT compte, SUM(debit), SUM(credit) ... GROUP BY compte, raw C API),
// and get_compte_resultat / get_bilan beside get_balance, all on the same
// file of 1,000,000 journal lines (100,000 validated vouchers of 10 lines
// over one year). The figures that matter are the ratios, measured in the
// same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "reports/report_commands.h"
#include "store/database.h"
#include "store/sqlite/session.h"

namespace {

constexpr int kVouchers = 100'000;
constexpr int kLinesPerVoucher = 10;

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
  // Vouchers are written as drafts, then marked validated in one statement:
  // the chain's hashes are not what is measured here.
  void fill() {
    sqlite3* db = db_->lock().get();
    exec(db, "BEGIN");
    sqlite3_stmt* piece = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO pieces (cle, date, journal, libelle, reference) VALUES (?1, ?2, 'OD', 'Pièce', '')",
                       -1, &piece, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES (?1, ?2, 'Ligne', ?3, ?4, ?5)",
                       -1, &line, nullptr);
    static const char* kAccounts[] = {"1013", "162",  "2442", "2844", "311",  "4011", "4111", "422",  "4431", "4441",
                                      "4452", "5211", "5711", "6011", "6031", "6055", "6222", "6318", "6611", "6813",
                                      "7011", "7061", "4091", "4191", "5651"};
    for (int v = 0; v < kVouchers; ++v) {
      char date[16], key[32];
      std::snprintf(date, sizeof date, "2026-%02d-%02d", 1 + v * 12 / kVouchers, 1 + v % 28);
      std::snprintf(key, sizeof key, "OD-2026-%06d", v + 1);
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
    exec(db, "UPDATE pieces SET etat = 'validee', numero = cle, valide_le = '2026-12-31T00:00:00Z', rang = id, hash = 'x'");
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

const Json kYear{{"du", "2026-01-01"}, {"au", "2026-12-31"}};

void BM_RawGroupBy(benchmark::State& state) {
  sqlite3* db = journal().raw();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT compte, SUM(debit), SUM(credit) FROM ecritures WHERE date BETWEEN ?1 AND ?2 GROUP BY compte",
                     -1, &stmt, nullptr);
  for (auto _ : state) {
    sqlite3_bind_text(stmt, 1, "2026-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, "2026-12-31", -1, SQLITE_STATIC);
    double sum = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) sum += sqlite3_column_double(stmt, 1);
    sqlite3_reset(stmt);
    benchmark::DoNotOptimize(sum);
  }
  sqlite3_finalize(stmt);
}
BENCHMARK(BM_RawGroupBy)->Unit(benchmark::kMillisecond);

void BM_GetBalance(benchmark::State& state) {
  store::sqlite::Session db(journal().raw());
  for (auto _ : state) {
    auto answer = reports::get_balance(db, kYear);
    if (!answer) state.SkipWithError(answer.error().c_str());
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_GetBalance)->Unit(benchmark::kMillisecond);

void BM_GetCompteResultat(benchmark::State& state) {
  store::sqlite::Session db(journal().raw());
  for (auto _ : state) {
    auto answer = reports::get_compte_resultat(db, Json{{"exercice", 2026}});
    if (!answer) state.SkipWithError(answer.error().c_str());
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_GetCompteResultat)->Unit(benchmark::kMillisecond);

void BM_GetBilan(benchmark::State& state) {
  store::sqlite::Session db(journal().raw());
  for (auto _ : state) {
    auto answer = reports::get_bilan(db, Json{{"exercice", 2026}});
    if (!answer) state.SkipWithError(answer.error().c_str());
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_GetBilan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
