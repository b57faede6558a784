// "Copier mes données locales vers le serveur" on a journal of N lines,
// beside a baseline where the server writes the same rows itself (INSERT
// ... SELECT over generate_series, triggers off as in the copy): the ratio
// is what reading the file and sending the rows costs on top of the
// server's own work. The bench starts a PostgreSQL cluster of its own
// (scripts/pg-test-cluster.sh) in a temporary folder.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "store/database.h"
#include "store/postgres/copy_from_sqlite.h"
#include "store/postgres/migration.h"

namespace {

namespace pg = store::postgres;

// The cluster, started once for the whole run and stopped at exit.
class Cluster {
 public:
  Cluster() : dir_("/tmp/tamarel-bench-pg-" + std::to_string(getpid())) {
    if (std::system((script() + " start " + dir_ + " >/dev/null").c_str()) != 0) throw std::runtime_error("no cluster");
  }
  ~Cluster() { (void)std::system((script() + " stop " + dir_).c_str()); }
  std::string conninfo(const std::string& schema) const {
    return "host=" + dir_ + " user=tamarel dbname=postgres options='-csearch_path=" + schema + "'";
  }

 private:
  static std::string script() { return std::string(TAMAREL_SOURCE_DIR) + "/scripts/pg-test-cluster.sh"; }
  std::string dir_;
};

Cluster& cluster() {
  static Cluster instance;
  return instance;
}

// A fresh migrated schema, its connection, dropped afterwards.
class EmptyServer {
 public:
  EmptyServer() : connection_(pg::Connection::open(cluster().conninfo("copie")).value()) {
    (void)connection_.exec("DROP SCHEMA IF EXISTS copie CASCADE; CREATE SCHEMA copie");
    if (!pg::migrate(connection_)) throw std::runtime_error("migration failed");
  }
  ~EmptyServer() { (void)connection_.exec("DROP SCHEMA copie CASCADE"); }
  pg::Connection& connection() { return connection_; }

 private:
  pg::Connection connection_;
};

// A local file of `lines` journal lines, two per draft voucher.
class LocalFile {
 public:
  explicit LocalFile(int lines) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamarel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    auto connection = store::open_database((dir_ / "tamarel.db").string());
    if (!connection) throw std::runtime_error(connection.error());
    db_ = std::move(connection).value();
    sqlite3_exec(db_.get(), "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db_.get(),
                       "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) "
                       "VALUES ('2025-03-14', ?1, 'Vente au comptant', ?2, ?3, 'P-' || ?4)",
                       -1, &stmt, nullptr);
    for (int i = 0; i < lines; ++i) {
      sqlite3_bind_text(stmt, 1, i % 2 == 0 ? "5711" : "7011", -1, SQLITE_STATIC);
      sqlite3_bind_double(stmt, 2, i % 2 == 0 ? 1250.0 + i : 0);
      sqlite3_bind_double(stmt, 3, i % 2 == 0 ? 0 : 1250.0 + i - 1);
      sqlite3_bind_int(stmt, 4, i / 2);
      sqlite3_step(stmt);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr);
  }
  ~LocalFile() {
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  sqlite3* get() { return db_.get(); }

 private:
  std::filesystem::path dir_;
  store::Connection db_;
};

void BM_CopyFromSqlite(benchmark::State& state) {
  LocalFile local(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto server = std::make_unique<EmptyServer>();
    state.ResumeTiming();
    auto copied = pg::copy_from_sqlite(local.get(), server->connection());
    if (!copied) state.SkipWithError(copied.error().c_str());
    state.PauseTiming();
    server.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same rows (lines, and the drafts the lines' trigger made) written by
// the server from generate_series in one transaction, triggers off.
void BM_ServerWritesTheSameRows(benchmark::State& state) {
  const std::string lines = std::to_string(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto server = std::make_unique<EmptyServer>();
    state.ResumeTiming();
    auto written = server->connection().exec(
        "BEGIN; ALTER TABLE ecritures DISABLE TRIGGER USER; ALTER TABLE pieces DISABLE TRIGGER USER;"
        "INSERT INTO pieces (id, cle, date, journal, libelle, reference) "
        "  SELECT p, 'P-' || (p - 1), '2025-03-14', 'OD', 'Vente au comptant', 'P-' || (p - 1) "
        "  FROM generate_series(1, " + lines + " / 2) p;"
        "INSERT INTO ecritures (id, date, compte, libelle, debit, credit, piece) "
        "  SELECT i + 1, '2025-03-14', CASE WHEN i % 2 = 0 THEN '5711' ELSE '7011' END, 'Vente au comptant', "
        "         CASE WHEN i % 2 = 0 THEN 1250 + i ELSE 0 END, CASE WHEN i % 2 = 0 THEN 0 ELSE 1249 + i END, 'P-' || (i / 2) "
        "  FROM generate_series(0, " + lines + " - 1) i;"
        "ALTER TABLE ecritures ENABLE TRIGGER USER; ALTER TABLE pieces ENABLE TRIGGER USER; COMMIT");
    if (!written) state.SkipWithError(written.error().message.c_str());
    state.PauseTiming();
    server.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ServerWritesTheSameRows)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFromSqlite)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
