// Validation on PostgreSQL: four workstations validating at once against
// one alone, the same 800 two-line vouchers each run, in vouchers per
// second. The one-writer case is the baseline of the same run; the figure
// is the ratio (counter "vs_one_writer"). Validations queue on the chain's
// lock (ledger/postgres_sql.h), so the ratio shows what the other writers'
// round trips and checks overlap, not a scaling of the chain itself.
//
// The server is TAMAREL_BENCH_PG (a libpq connection string) when set, else
// a throwaway cluster this program starts with scripts/pg-test-cluster.sh
// and stops at exit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ledger/books.h"
#include "store/postgres/session.h"

namespace {

constexpr int kVouchers = 800;

class Server {
 public:
  Server() {
    if (const char* given = std::getenv("TAMAREL_BENCH_PG"); given != nullptr && *given != '\0') {
      conninfo_ = given;
      return;
    }
    dir_ = "/tmp/tamarel-pg-bench-" + std::to_string(getpid());
    if (std::system(script("start").c_str()) != 0) throw std::runtime_error("no PostgreSQL cluster");
    conninfo_ = "host=" + dir_ + " user=tamarel dbname=postgres";
  }
  ~Server() {
    if (!dir_.empty()) (void)std::system(script("stop").c_str());
  }
  // A fresh schema, its tables made: the connection string into it.
  std::string fresh_schema() {
    const std::string name = "bench_" + std::to_string(++schemas_);
    auto admin = store::postgres::Connection::open(conninfo_);
    if (!admin) throw std::runtime_error(admin.error().message);
    if (!admin->exec("DROP SCHEMA IF EXISTS " + name + " CASCADE; CREATE SCHEMA " + name)) {
      throw std::runtime_error("no schema");
    }
    const std::string conninfo = conninfo_ + " options='-csearch_path=" + name + "'";
    if (!store::postgres::Session::open(conninfo)) throw std::runtime_error("no session");
    return conninfo;
  }

 private:
  std::string script(const std::string& action) const {
    return std::string(TAMAREL_SOURCE_DIR) + "/scripts/pg-test-cluster.sh " + action + " " + dir_ + " >/dev/null";
  }
  std::string conninfo_;
  std::string dir_;
  int schemas_ = 0;
};

Server& server() {
  static Server instance;
  return instance;
}

ledger::Piece voucher() {
  return ledger::Piece{"2025-03-10", "OD", "Écriture", "B", {{"6011", "a", *core::Fcfa::of(1500), {}},
                                                            {"4011", "b", {}, *core::Fcfa::of(1500)}}};
}

double one_writer_rate = 0;

// `writers` workstations, each with its own connection and its share of
// the drafts (added before the clock starts), validate one voucher per call.
void validate_with(benchmark::State& state, int writers) {
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string conninfo = server().fresh_schema();
    std::vector<std::unique_ptr<store::postgres::Session>> sessions;
    std::vector<std::vector<std::int64_t>> drafts(writers);
    for (int w = 0; w < writers; ++w) {
      auto session = store::postgres::Session::open(conninfo);
      if (!session) throw std::runtime_error(session.error());
      for (int i = 0; i < kVouchers / writers; ++i) drafts[w].push_back(ledger::add_piece(**session, voucher()).value());
      sessions.push_back(std::move(session).value());
    }
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
      threads.emplace_back([&, w] {
        for (std::int64_t id : drafts[w]) {
          if (!ledger::validate(*sessions[w], {id})) std::abort();
        }
      });
    }
    for (auto& thread : threads) thread.join();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double rate = static_cast<double>(kVouchers) * static_cast<double>(state.iterations()) / seconds;
  state.counters["vouchers_per_s"] = rate;
  if (writers == 1) one_writer_rate = rate;
  if (writers > 1 && one_writer_rate > 0) state.counters["vs_one_writer"] = rate / one_writer_rate;
}

void BM_Postgres_ValidateOneWriter(benchmark::State& state) { validate_with(state, 1); }
void BM_Postgres_ValidateFourWriters(benchmark::State& state) { validate_with(state, 4); }

}  // namespace

BENCHMARK(BM_Postgres_ValidateOneWriter)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Postgres_ValidateFourWriters)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

BENCHMARK_MAIN();
