// tableau_de_bord and notifications, which the page asks for on every visit
// of the dashboard and every page shown, beside the Compte de résultat of the
// exercice so far (the report whose XI the dashboard shows), all on the same
// file of 1,000,000 journal
// lines (100,000 validated vouchers of 10 lines over 2025 and 2026, 2025
// left open, a few drafts). The figures that matter are the ratios,
// measured in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_journal.h"
#include "overview/dashboard.h"
#include "overview/notifications.h"
#include "reports/report_commands.h"
#include "store/sqlite/session.h"

namespace {

constexpr const char* kToday = "2026-12-20";

bench::BenchJournal& journal() {
  static bench::BenchJournal instance(bench::JournalShape{
      {"4011", "4111", "4431", "4452", "5211", "5711", "6011", "6031", "6222", "7011", "7091"}, 24, 2025, 10});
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
