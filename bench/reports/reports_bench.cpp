// get_balance beside the plain aggregate a developer would write by hand
// (SELECT compte, SUM(debit), SUM(credit) ... GROUP BY compte, raw C API),
// and get_compte_resultat / get_bilan beside get_balance, all on the same
// file of 1,000,000 journal lines (100,000 validated vouchers of 10 lines
// over one year). The figures that matter are the ratios, measured in the
// same run.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_journal.h"
#include "reports/report_commands.h"
#include "store/sqlite/session.h"

namespace {

bench::BenchJournal& journal() {
  static bench::BenchJournal instance(bench::JournalShape{
      {"1013", "162", "2442", "2844", "311", "4011", "4111", "422", "4431", "4441", "4452", "5211", "5711",
       "6011", "6031", "6055", "6222", "6318", "6611", "6813", "7011", "7061", "4091", "4191", "5651"}});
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
