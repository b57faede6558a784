// One bridge message handled by the core (parse, key check, routing, SQLite,
// JSON, answer script) beside a baseline that does the same SQLite work with
// the raw C API, writes the JSON by hand and wraps it in the same script.
// The figure that matters is the ratio of each pair in one run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <charconv>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "bridge/answer_script.h"
#include "bridge/record_command_table.h"
#include "bridge/runtime.h"
#include "store/database.h"
#include "store/open_books.h"

namespace {

// A window that keeps only the size of the last script, so a long run holds
// no growing list.
class BenchWindow : public shell::Window {
 public:
  const std::string& label() const override { return label_; }
  std::string url() const override { return "core://localhost/index.html"; }
  Result<void> evaluate_script(std::string script) override {
    // The whole script is still built and handed over; every call answers success.
    last_size = script.size();
    return {};
  }
  shell::WindowState state() const override { return {}; }
  std::size_t last_size = 0;

 private:
  std::string label_ = "main";
};

// Answers no to every question and opens nothing, so nothing in a run needs a person.
class NoHost : public bridge::Host {
 public:
  bool ask_yes_no(const std::string&, const std::string&) override { return false; }
  Result<void> open_with_default_handler(const std::string&) override { return {}; }
  std::string shell_version() const override { return "bench"; }
};

// A temporary directory with a database of `rows` articles, and a runtime
// over it; the baseline uses its own raw connection to the same file.
class Fixture {
 public:
  // Set-up order: make the directory, open and fill the database with store::open_database, move
  // that connection into the registry the runtime takes, then open a second connection to the same
  // file for the baselines.
  explicit Fixture(int rows) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamarel-bridge-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    const std::string file = (dir_ / "tamarel.db").string();
    auto connection = store::open_database(file);
    if (!connection) throw std::runtime_error(connection.error());
    // Filled before the connection is moved into the registry.
    fill(connection->get(), rows);
    bridge::StateRegistry state;
    auto& db = state.emplace<store::DbConnection>(std::move(*connection));
    // Given db, the registry's DbConnection, because connection was moved from on the line before.
    state.emplace<store::OpenBooks>(store::OpenBooks::local(db));
    auto runtime = bridge::Runtime::create({"Tamarel", "1.0.1", "core://localhost", ".*"}, std::move(state),
                                           bridge::record_commands(), host_);
    if (!runtime) throw std::runtime_error(runtime.error());
    runtime_ = std::move(*runtime);
    runtime_->add_window(window);
    const std::string& script = runtime_->page_script();
    // The key is taken as the 20 characters ending 4 before the end of page_script: for a
    // 1000-character script, characters 976 to 995. It goes into every message sent to
    // handle_message.
    key = script.substr(script.size() - 4 - 20, 20);
    // A second connection to the same file, so the baselines do their SQLite work without the
    // runtime.
    auto raw = store::open_database(file);
    if (!raw) throw std::runtime_error(raw.error());
    raw_ = std::move(*raw);
  }
  ~Fixture() {
    // The runtime and the raw connection are released before the directory holding their file is
    // removed.
    runtime_.reset();
    raw_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  bridge::Runtime& runtime() { return *runtime_; }
  sqlite3* raw() { return raw_.get(); }

  BenchWindow window;
  std::string key;

 private:
  static void fill(sqlite3* db, int rows) {
    // All rows go in one transaction, through one prepared statement reset after each step.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) "
                       "VALUES (?1, 'Vis à bois 4x40', ?2, 5, ?3, 'Quincaillerie')",
                       -1, &stmt, nullptr);
    for (int i = 0; i < rows; ++i) {
      const std::string code = "ART-" + std::to_string(i);
      sqlite3_bind_text(stmt, 1, code.c_str(), -1, SQLITE_TRANSIENT);
      // Quantities cycle through 0 to 499 and prices rise by 0.25 a row from 100: row 3 gets
      // quantity 3 and price 100.75.
      sqlite3_bind_int(stmt, 2, i % 500);
      sqlite3_bind_double(stmt, 3, 100 + i * 0.25);
      sqlite3_step(stmt);
      sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }

  std::filesystem::path dir_;
  NoHost host_;
  std::unique_ptr<bridge::Runtime> runtime_;
  store::Connection raw_;
};

// --- hand-written JSON for the baselines ---------------------------------

void append_string(std::string& out, const unsigned char* text) {
  out += '"';
  for (const unsigned char* p = text; *p; ++p) {
    if (*p == '"' || *p == '\\') {
      out += '\\';
      out += static_cast<char>(*p);
    } else if (*p < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", *p);
      out += escape;
    } else {
      out += static_cast<char>(*p);
    }
  }
  out += '"';
}

void append_double(std::string& out, double value) {
  char buffer[32];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  out.append(buffer, end);
  // to_chars writes the shortest text that reads back as the same double, so 150 gives "150" and
  // becomes "150.0", while 100.25 and 1e+20 are left as they are.
  if (std::string_view(buffer, end - buffer).find_first_of(".e") == std::string_view::npos) out += ".0";
}

// Every answer has the same shape: it calls the function stored under window["_1"], matching the
// "callback":1 that every benchmark message carries.
std::string answer(const std::string& argument) {
  return "(function(){var callback=window[\"_1\"];if(typeof callback===\"function\"){callback(" + argument +
         ");}else{console.warn(\"callback id 1 not found\");}})();";
}

std::string raw_get_articles(sqlite3* db) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, code, nom, quantite, seuil_min, prix_unitaire, categorie FROM articles", -1,
                     &stmt, nullptr);
  std::string json = "[";
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    // A comma goes before every object but the first, since json holds only "[" until the first
    // row is written.
    if (json.size() > 1) json += ',';
    json += "{\"id\":" + std::to_string(sqlite3_column_int(stmt, 0));
    json += ",\"code\":";
    append_string(json, sqlite3_column_text(stmt, 1));
    json += ",\"nom\":";
    append_string(json, sqlite3_column_text(stmt, 2));
    json += ",\"quantite\":" + std::to_string(sqlite3_column_int(stmt, 3));
    json += ",\"seuil_min\":" + std::to_string(sqlite3_column_int(stmt, 4));
    json += ",\"prix_unitaire\":";
    append_double(json, sqlite3_column_double(stmt, 5));
    json += ",\"categorie\":";
    append_string(json, sqlite3_column_text(stmt, 6));
    json += '}';
  }
  sqlite3_finalize(stmt);
  json += ']';
  // Passed through bridge::callback_argument before it is wrapped in the answer script.
  return answer(bridge::callback_argument(json));
}

std::string raw_add_article(sqlite3* db, const std::string& code) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO articles (code, nom, quantite, seuil_min, prix_unitaire, categorie) \n"
                     "         VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                     -1, &stmt, nullptr);
  // code is a local string, so SQLite copies it with SQLITE_TRANSIENT; the literals outlive the
  // statement and are bound with SQLITE_STATIC.
  sqlite3_bind_text(stmt, 1, code.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 2, "Riz parfumé 25kg", -1, SQLITE_STATIC);
  sqlite3_bind_text(stmt, 3, "12", -1, SQLITE_STATIC);
  sqlite3_bind_text(stmt, 4, "3", -1, SQLITE_STATIC);
  sqlite3_bind_text(stmt, 5, "15000", -1, SQLITE_STATIC);
  sqlite3_bind_text(stmt, 6, "Alimentation", -1, SQLITE_STATIC);
  const int rc = sqlite3_step(stmt);
  sqlite3_finalize(stmt);
  // Any step result other than SQLITE_DONE answers the string "failed".
  return answer(rc == SQLITE_DONE ? "\"Article ajouté avec succès\"" : "\"failed\"");
}

// The article fields are the ones raw_add_article binds, so both sides insert the same row and
// only code varies.
std::string add_message(const std::string& key, const std::string& code) {
  return R"({"cmd":"add_article","callback":1,"error":2,"article":{"code":")" + code +
         R"(","nom":"Riz parfumé 25kg","quantite":12,"seuil_min":3,"prix_unitaire":15000,"categorie":"Alimentation"},"__CORE_INVOKE_KEY__":")" +
         key + "\"}";
}

// --- benchmarks --------------------------------------------------------

void BM_Core_GetArticles(benchmark::State& state) {
  // Built outside the timed loop, so only message handling is measured.
  Fixture fixture(static_cast<int>(state.range(0)));
  const std::string message =
      R"({"cmd":"get_articles","callback":1,"error":2,"__CORE_INVOKE_KEY__":")" + fixture.key + "\"}";
  for (auto _ : state) {
    fixture.runtime().handle_message(fixture.window, message);
    // Reading last_size each turn keeps the answer script's construction from being optimised
    // away.
    benchmark::DoNotOptimize(fixture.window.last_size);
  }
  // Reports the size of the last answer script, for comparison with the baseline's counter of the
  // same name.
  state.counters["script_bytes"] = static_cast<double>(fixture.window.last_size);
}

void BM_Baseline_GetArticles(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(0)));
  std::size_t size = 0;
  for (auto _ : state) {
    size = raw_get_articles(fixture.raw()).size();
    benchmark::DoNotOptimize(size);
  }
  state.counters["script_bytes"] = static_cast<double>(size);
}

void BM_Core_AddArticle(benchmark::State& state) {
  // Starts from an empty table; each iteration adds one article.
  Fixture fixture(0);
  long n = 0;
  for (auto _ : state) {
    // n makes every code distinct: C-0, C-1, and so on.
    fixture.runtime().handle_message(fixture.window, add_message(fixture.key, "C-" + std::to_string(n++)));
    benchmark::DoNotOptimize(fixture.window.last_size);
  }
}

void BM_Baseline_AddArticle(benchmark::State& state) {
  Fixture fixture(0);
  long n = 0;
  for (auto _ : state) {
    // The message text is built here too, so both sides pay for it.
    const std::string message = add_message(fixture.key, "C-" + std::to_string(n));
    benchmark::DoNotOptimize(message.data());
    // The code is the same one built into message, because n is incremented only at its second
    // use.
    benchmark::DoNotOptimize(raw_add_article(fixture.raw(), "C-" + std::to_string(n++)).size());
  }
}

// Each read benchmark runs at 1000, 10000 and 100000 rows; the add benchmarks take no argument and
// build their fixture with no rows.
BENCHMARK(BM_Core_GetArticles)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_GetArticles)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Core_AddArticle)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Baseline_AddArticle)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
