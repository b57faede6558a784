// write_copy (SQLite's online backup in steps under the connection's lock,
// then a rename) beside the baseline of copying the same file with
// std::filesystem::copy_file, which is what a copy costs at the least. The
// figure that matters is the ratio, measured in the same run; it is what the
// daily copy adds to the first start of a day.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "backup/online_copy.h"

namespace {

namespace fs = std::filesystem;

// A temporary folder with tamarel.db holding `rows` articles.
class BenchBooks {
 public:
  explicit BenchBooks(int rows) {
    std::string pattern = (fs::temp_directory_path() / "tamarel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    auto connection = store::open_database(file().string());
    if (!connection) throw std::runtime_error(connection.error());
    db_ = std::make_unique<store::DbConnection>(std::move(connection).value());
    auto lock = db_->lock();
    const std::string fill =
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(rows) +
        ") INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
        "SELECT 'ART-' || i, 'Vis à bois 4x40', i, 5, 150, 'Quincaillerie' FROM n";
    sqlite3_exec(lock.get(), fill.c_str(), nullptr, nullptr, nullptr);
  }
  ~BenchBooks() {
    db_.reset();
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path file() const { return dir_ / "tamarel.db"; }
  fs::path target() const { return dir_ / "copie.db"; }
  store::DbConnection& db() { return *db_; }

 private:
  fs::path dir_;
  std::unique_ptr<store::DbConnection> db_;
};

void BM_WriteCopy(benchmark::State& state) {
  BenchBooks books(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto written = backup::write_copy(books.db(), books.target().string());
    if (!written) state.SkipWithError(written.error().c_str());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(books.file())));
}

void BM_FileCopyBaseline(benchmark::State& state) {
  BenchBooks books(static_cast<int>(state.range(0)));
  for (auto _ : state) fs::copy_file(books.file(), books.target(), fs::copy_options::overwrite_existing);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * fs::file_size(books.file())));
}

BENCHMARK(BM_WriteCopy)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileCopyBaseline)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
