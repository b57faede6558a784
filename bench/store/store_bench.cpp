// get_articles and add_article beside a baseline that does the same SQLite
// work through the raw C API and writes the JSON text by hand. The figure
// that matters is the ratio of each pair, measured in the same run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <charconv>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "store/record_commands.h"

namespace {

// A temporary database file holding `rows` articles, removed afterwards.
class BenchDb {
 public:
  explicit BenchDb(int rows) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamarel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    auto connection = store::open_database((dir_ / "tamarel.db").string());
    if (!connection) throw std::runtime_error(connection.error());
    db_ = std::make_unique<store::DbConnection>(std::move(connection).value());
    fill(rows);
  }
  ~BenchDb() {
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  store::DbConnection& db() { return *db_; }

 private:
  // One transaction for the whole fill, so setting up 100,000 rows is quick.
  void fill(int rows) {
    auto lock = db_->lock();
    sqlite3* raw = lock.get();
    sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(raw,
                       "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
                       "VALUES (?1, 'Vis à bois 4x40', ?2, 5, ?3, 'Quincaillerie')",
                       -1, &stmt, nullptr);
    for (int i = 0; i < rows; ++i) {
      const std::string code = "ART-" + std::to_string(i);
      sqlite3_bind_text(stmt, 1, code.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(stmt, 2, i % 500);
      sqlite3_bind_double(stmt, 3, 100 + i * 0.25);
      sqlite3_step(stmt);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
  }

  std::filesystem::path dir_;
  std::unique_ptr<store::DbConnection> db_;
};

// The command as the bridge uses it: records, then their JSON answer text.
void BM_GetArticles(benchmark::State& state) {
  BenchDb bench(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto articles = store::get_articles(bench.db());
    Json answer = Json::array();
    for (const auto& article : *articles) answer.push_back(store::to_json(article));
    std::string text = answer.dump();
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Appends `text` as a JSON string; the benchmark rows hold no characters that
// need more than the usual escapes.
void append_json_string(std::string& out, const unsigned char* text, int size) {
  out += '"';
  for (int i = 0; i < size; ++i) {
    const char c = static_cast<char>(text[i]);
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

void append_number(std::string& out, double value) {
  char buffer[32];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
  if (std::string_view(buffer, static_cast<std::size_t>(end - buffer)).find_first_of(".e") == std::string_view::npos) {
    out += ".0";
  }
}

// Baseline: the same SELECT through the C API, JSON written by hand.
void BM_GetArticlesRaw(benchmark::State& state) {
  BenchDb bench(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::string text = "[";
    {
      auto lock = bench.db().lock();
      sqlite3_stmt* stmt = nullptr;
      sqlite3_prepare_v2(lock.get(),
                         "SELECT id, code, nom, quantite, seuil_min, prix_unitaire, categorie FROM articles", -1,
                         &stmt, nullptr);
      bool first = true;
      while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (!first) text += ',';
        first = false;
        text += "{\"id\":" + std::to_string(sqlite3_column_int(stmt, 0)) + ",\"code\":";
        append_json_string(text, sqlite3_column_text(stmt, 1), sqlite3_column_bytes(stmt, 1));
        text += ",\"nom\":";
        append_json_string(text, sqlite3_column_text(stmt, 2), sqlite3_column_bytes(stmt, 2));
        text += ",\"quantite\":" + std::to_string(sqlite3_column_int(stmt, 3));
        text += ",\"seuil_min\":" + std::to_string(sqlite3_column_int(stmt, 4));
        text += ",\"prix_unitaire\":";
        append_number(text, sqlite3_column_double(stmt, 5));
        text += ",\"categorie\":";
        append_json_string(text, sqlite3_column_text(stmt, 6), sqlite3_column_bytes(stmt, 6));
        text += '}';
      }
      sqlite3_finalize(stmt);
    }
    text += ']';
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Just the command, without the JSON answer: how much of the gap is reading.
void BM_GetArticlesRecordsOnly(benchmark::State& state) {
  BenchDb bench(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto articles = store::get_articles(bench.db());
    benchmark::DoNotOptimize(articles);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// range(0) == 0: SQLite's default durability (a sync per add, so the disk
// dominates); 1: synchronous=OFF on the benchmark's connection, which leaves
// the CPU cost of the add itself to compare.
void set_durability(store::DbConnection& db, int64_t fast) {
  if (fast) sqlite3_exec(db.lock().get(), "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
}

void BM_AddArticle(benchmark::State& state) {
  BenchDb bench(0);
  set_durability(bench.db(), state.range(0));
  int next = 0;
  for (auto _ : state) {
    store::Article article{std::nullopt, "NEW-" + std::to_string(next++), "Vis", 12, 5, 1500.5, "Quincaillerie"};
    auto added = store::add_article(bench.db(), article);
    if (!added) state.SkipWithError(added.error().c_str());
  }
}

// Baseline: the same INSERT with the same text parameters through the C API.
void BM_AddArticleRaw(benchmark::State& state) {
  BenchDb bench(0);
  set_durability(bench.db(), state.range(0));
  int next = 0;
  for (auto _ : state) {
    const std::string code = "NEW-" + std::to_string(next++);
    auto lock = bench.db().lock();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(lock.get(),
                       "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) \n"
                       "         VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                       -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, "Vis", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 3, "12", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 4, "5", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 5, "1500.5", -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 6, "Quincaillerie", -1, SQLITE_STATIC);
    if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(lock.get()));
    sqlite3_finalize(stmt);
  }
}

BENCHMARK(BM_GetArticles)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetArticlesRaw)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetArticlesRecordsOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddArticle)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AddArticleRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
