// get_balance on PostgreSQL beside the same query run by psql on the same
// server, on a journal of 1,000,000 lines (the vouchers of bench_reports:
// 100,000 validated vouchers of 10 lines over one year).
//
// The baseline is psql itself: one psql process prepares the balance's SQL
// text (reports/postgres_sql.h, its ?N written $N as the session sends it)
// with the same parameter types, then EXECUTEs it with the same dates once
// per iteration under \timing; each "Time:" line is that iteration's time
// (psql times the round trip: sending, the server's work, receiving the
// rows; not its printing). get_balance is timed the same way, per call, on
// one open session. The figure is the ratio of the medians, counter
// "vs_psql" on BM_Postgres_GetBalance (target: at most 1.3).
//
// The server is TAMAREL_BENCH_PG (a libpq connection string) when set, else
// a throwaway cluster this program starts with scripts/pg-test-cluster.sh
// and stops at exit.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "reports/postgres_sql.h"
#include "reports/report_commands.h"
#include "store/postgres/session.h"

namespace {

constexpr int kRuns = 300;
constexpr const char* kPsql = "/usr/lib/postgresql/15/bin/psql";

// The server and, in a fresh schema of it, the journal.
class Server {
 public:
  Server() {
    if (const char* given = std::getenv("TAMAREL_BENCH_PG"); given != nullptr && *given != '\0') {
      server_ = given;
    } else {
      dir_ = "/tmp/tamarel-pg-bench-reports-" + std::to_string(getpid());
      if (std::system(script("start").c_str()) != 0) throw std::runtime_error("no PostgreSQL cluster");
      server_ = "host=" + dir_ + " user=tamarel dbname=postgres";
    }
    auto admin = store::postgres::Connection::open(server_);
    if (!admin) throw std::runtime_error(admin.error().message);
    if (!admin->exec("DROP SCHEMA IF EXISTS " + kSchema + " CASCADE; CREATE SCHEMA " + kSchema)) {
      throw std::runtime_error("no schema");
    }
    conninfo_ = server_ + " options='-csearch_path=" + kSchema + "'";
    auto session = store::postgres::Session::open(conninfo_);  // makes the tables
    if (!session) throw std::runtime_error(session.error());
    session_ = std::move(session).value();
    fill();
  }
  ~Server() {
    session_.reset();
    // TAMAREL_BENCH_KEEP=1 keeps the journal on a server of one's own, to
    // look at the plans with psql afterwards.
    const char* keep = std::getenv("TAMAREL_BENCH_KEEP");
    if (keep == nullptr || !dir_.empty()) {
      if (auto admin = store::postgres::Connection::open(server_)) (void)admin->exec("DROP SCHEMA " + kSchema + " CASCADE");
    }
    if (!dir_.empty()) (void)std::system(script("stop").c_str());
  }

  store::Session& session() { return *session_; }
  const std::string& conninfo() const { return conninfo_; }

 private:
  inline static const std::string kSchema = "bench_reports";

  std::string script(const std::string& action) const {
    return std::string(TAMAREL_SOURCE_DIR) + "/scripts/pg-test-cluster.sh " + action + " " + dir_ + " >/dev/null";
  }

  // The vouchers of bench_reports, made on the server by generate_series
  // and written validated as they are: the fill's transaction runs with
  // session_replication_role = replica, which keeps the triggers (the
  // guards that refuse validated rows written outside a validation, the
  // daily fold, the change notices) from firing for its own writes only.
  // The daily fold is then written from the lines in one statement, as the
  // validation trigger would have written it. (The test cluster's user is
  // the superuser the setting needs.)
  void fill() {
    auto connection = store::postgres::Connection::open(conninfo_);
    if (!connection) throw std::runtime_error(connection.error().message);
    const char* sql =
        "BEGIN;"
        "SET LOCAL session_replication_role = replica;"
        "INSERT INTO pieces (cle, numero, date, journal, libelle, reference, etat, valide_le, rang, hash)"
        " SELECT k, k, d, 'OD', 'Pièce', '', 'validee', '2026-12-31T00:00:00Z', v + 1, 'x' FROM ("
        "  SELECT v, 'OD-2026-' || lpad((v + 1)::text, 6, '0') AS k,"
        "   '2026-' || lpad((1 + v * 12 / 100000)::text, 2, '0') || '-' || lpad((1 + v % 28)::text, 2, '0') AS d"
        "  FROM generate_series(0, 99999) v) s;"
        "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece)"
        " SELECT d, (ARRAY['1013', '162', '2442', '2844', '311', '4011', '4111', '422', '4431', '4441',"
        "                  '4452', '5211', '5711', '6011', '6031', '6055', '6222', '6318', '6611', '6813',"
        "                  '7011', '7061', '4091', '4191', '5651'])[1 + (v * 13 + l * 7) % 25],"
        "  'Ligne', CASE WHEN l % 2 = 0 THEN a ELSE 0 END, CASE WHEN l % 2 = 0 THEN 0 ELSE a END, k FROM ("
        "  SELECT v, l, 1000.0 * (1 + (v * 7 + l / 2) % 997) AS a, 'OD-2026-' || lpad((v + 1)::text, 6, '0') AS k,"
        "   '2026-' || lpad((1 + v * 12 / 100000)::text, 2, '0') || '-' || lpad((1 + v % 28)::text, 2, '0') AS d"
        "  FROM generate_series(0, 99999) v, generate_series(0, 9) l ORDER BY v, l) s;"
        "INSERT INTO soldes_jour (date, compte, debit, credit)"
        " SELECT date, compte, SUM(debit), SUM(credit) FROM ecritures GROUP BY date, compte;"
        "COMMIT;"
        "ANALYZE";
    if (auto done = connection->exec(sql); !done) throw std::runtime_error(done.error().message);
  }

  std::string server_;
  std::string conninfo_;
  std::string dir_;
  std::unique_ptr<store::postgres::Session> session_;
};

Server& server() {
  static Server instance;
  return instance;
}

const Json kYear{{"du", "2026-01-01"}, {"au", "2026-12-31"}};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The seconds psql reports for each of kRuns executions of the balance's
// statement, prepared once.
std::vector<double> psql_times() {
  const std::string script = "/tmp/tamarel-bench-reports-" + std::to_string(getpid()) + ".sql";
  {
    std::ofstream out(script);
    out << "PREPARE balance (text, text) AS "
        << store::postgres::dollar_placeholders(reports::postgres::kSql.balance_validated) << ";\n\\timing on\n";
    for (int i = 0; i < kRuns; ++i) out << "EXECUTE balance ('2026-01-01', '2026-12-31');\n";
  }
  const std::string command =
      std::string(kPsql) + " -X -q -o /dev/null -v ON_ERROR_STOP=1 -f " + script + " \"" + server().conninfo() + "\"";
  std::vector<double> seconds;
  if (FILE* out = popen(command.c_str(), "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, out) != nullptr) {
      double ms = 0;
      if (std::sscanf(line, "Time: %lf ms", &ms) == 1) seconds.push_back(ms / 1000);
    }
    pclose(out);
  }
  std::remove(script.c_str());
  return seconds;
}

double psql_median = 0;

void BM_Postgres_PsqlSameQuery(benchmark::State& state) {
  const std::vector<double> times = psql_times();
  if (times.size() != static_cast<std::size_t>(kRuns)) {
    state.SkipWithError("psql did not give its timings");
    return;
  }
  std::size_t next = 0;
  for (auto _ : state) state.SetIterationTime(times[next++ % times.size()]);
  psql_median = median(times);
  state.counters["median_ms"] = psql_median * 1000;
}

void BM_Postgres_GetBalance(benchmark::State& state) {
  store::Session& session = server().session();
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    auto answer = reports::get_balance(session, kYear);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!answer) state.SkipWithError(answer.error().c_str());
    benchmark::DoNotOptimize(answer);
    state.SetIterationTime(seconds);
    times.push_back(seconds);
  }
  state.counters["median_ms"] = median(times) * 1000;
  if (psql_median > 0) state.counters["vs_psql"] = median(times) / psql_median;
}

// A page of the grand livre (500 lines) in the middle of the journal: the
// lines come in account, date, id order from the cursor on, however long
// the journal; shown beside get_balance, not a target.
void BM_Postgres_GrandLivrePage(benchmark::State& state) {
  store::Session& session = server().session();
  const Json page{{"du", "2026-01-01"}, {"au", "2026-12-31"}, {"apres", "4431|2026-06-15|0"}};
  for (auto _ : state) {
    auto answer = reports::get_grand_livre(session, page);
    if (!answer) state.SkipWithError(answer.error().c_str());
    benchmark::DoNotOptimize(answer);
  }
}

}  // namespace

// psql first: the ratio is taken on get_balance's line.
BENCHMARK(BM_Postgres_PsqlSameQuery)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();
BENCHMARK(BM_Postgres_GetBalance)->Unit(benchmark::kMillisecond)->Iterations(kRuns)->UseManualTime();

BENCHMARK(BM_Postgres_GrandLivrePage)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
