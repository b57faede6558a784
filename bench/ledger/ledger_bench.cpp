// The books beside raw SQLite baselines measured in the same run; the figure
// that matters is the ratio of each pair.
//
// - A 10-line voucher: add_piece + validate (every rule checked, numbered,
//   hashed into the chain) against the same 11 rows inserted with the raw
//   API in one transaction. Both on one file with synchronous=OFF, so the
//   figure compares the work, not the disk's sync. Called one after the
//   other, add_piece and validate commit twice; a commit of the rollback
//   journal writes every page it touched twice (journal, then file) and
//   costs more than the SQL, so the pair in the caller's one transaction
//   (as the posting domains call them) is the figure against the raw
//   transaction, and the two commits have a raw baseline of their own: the
//   same inserts, then the validation's writes, in two transactions.
// - One page of 50 vouchers with their lines, as JSON text, from a journal
//   of 1,000,000 lines: pieces_page against the same indexed queries through
//   the raw API with the JSON written by hand.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "ledger/books.h"
#include "ledger/listing.h"
#include "store/database.h"
#include "store/sqlite/session.h"

namespace {

class BenchDb {
 public:
  BenchDb() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamarel-ledger-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    auto connection = store::open_database((dir_ / "tamarel.db").string());
    if (!connection) throw std::runtime_error(connection.error());
    connection_ = std::move(*connection);
    exec("PRAGMA synchronous = OFF");
  }
  ~BenchDb() {
    session_.reset();
    connection_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  sqlite3* db() { return connection_.get(); }
  // The books' session over the file (the bench holds the only connection).
  store::Session& session() {
    if (!session_) session_ = std::make_unique<store::sqlite::Session>(connection_.get());
    return *session_;
  }
  void exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db(), sql, nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : "?";
      sqlite3_free(message);
      throw std::runtime_error(text);
    }
  }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<store::sqlite::Session> session_;
  store::Connection connection_;
};

const char* kAccounts[] = {"6011", "4452", "4011", "5211", "4111", "7011", "4431", "5711", "6222", "6318"};

ledger::Piece ten_lines() {
  ledger::Piece piece{"2025-01-15", "AC", "Facture fournisseur", "F-001", {}};
  for (int i = 0; i < 5; ++i) {
    piece.lignes.push_back({kAccounts[i], "débit", *core::Fcfa::of(1000 * (i + 1)), {}});
    piece.lignes.push_back({kAccounts[5 + i], "crédit", {}, *core::Fcfa::of(1000 * (i + 1))});
  }
  return piece;
}

void BM_Ledger_AddAndValidate10Lines(benchmark::State& state) {
  BenchDb bench;
  const ledger::Piece piece = ten_lines();
  for (auto _ : state) {
    auto id = ledger::add_piece(bench.session(), piece);
    auto done = ledger::validate(bench.session(), {*id});
    if (!done) state.SkipWithError(done.error().c_str());
  }
}

// The same, as a posting domain does it: both calls in the caller's one
// transaction.
void BM_Ledger_AddAndValidate10LinesOneTransaction(benchmark::State& state) {
  BenchDb bench;
  const ledger::Piece piece = ten_lines();
  for (auto _ : state) {
    bench.exec("BEGIN IMMEDIATE");
    auto id = ledger::add_piece(bench.session(), piece);
    auto done = ledger::validate(bench.session(), {*id});
    if (!done) state.SkipWithError(done.error().c_str());
    bench.exec("COMMIT");
  }
}

// The voucher's header and lines inserted with the raw API, statements
// prepared on the spot, in the caller's transaction. Returns the header's id.
sqlite3_int64 raw_insert(BenchDb& bench, const ledger::Piece& piece, const std::string& cle) {
  sqlite3_stmt* header = nullptr;
  sqlite3_prepare_v2(bench.db(),
                     "INSERT INTO pieces (cle, date, journal, libelle, reference) VALUES (?1, ?2, ?3, ?4, ?5)", -1,
                     &header, nullptr);
  sqlite3_bind_text(header, 1, cle.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(header, 2, piece.date.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_text(header, 3, piece.journal.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_text(header, 4, piece.libelle.c_str(), -1, SQLITE_STATIC);
  sqlite3_bind_text(header, 5, piece.reference.c_str(), -1, SQLITE_STATIC);
  sqlite3_step(header);
  sqlite3_finalize(header);
  const sqlite3_int64 id = sqlite3_last_insert_rowid(bench.db());
  sqlite3_stmt* line = nullptr;
  sqlite3_prepare_v2(bench.db(),
                     "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                     -1, &line, nullptr);
  for (const auto& ligne : piece.lignes) {
    sqlite3_bind_text(line, 1, piece.date.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(line, 2, ligne.compte.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_text(line, 3, ligne.libelle.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_double(line, 4, ligne.debit.to_double());
    sqlite3_bind_double(line, 5, ligne.credit.to_double());
    sqlite3_bind_text(line, 6, cle.c_str(), -1, SQLITE_STATIC);
    sqlite3_step(line);
    sqlite3_reset(line);
  }
  sqlite3_finalize(line);
  return id;
}

void BM_Raw_Insert10Lines(benchmark::State& state) {
  BenchDb bench;
  const ledger::Piece piece = ten_lines();
  long n = 0;
  for (auto _ : state) {
    bench.exec("BEGIN IMMEDIATE");
    raw_insert(bench, piece, "RAW-" + std::to_string(n++));
    bench.exec("COMMIT");
  }
}

// Baseline of the two commits: the inserts above, then, in a second
// transaction, the writes a validation makes (the counter, the lines' piece
// text, the header sealed in one update).
void BM_Raw_InsertThenValidate10Lines(benchmark::State& state) {
  BenchDb bench;
  const ledger::Piece piece = ten_lines();
  long n = 0;
  for (auto _ : state) {
    bench.exec("BEGIN IMMEDIATE");
    const std::string cle = "RAW-" + std::to_string(++n);
    const sqlite3_int64 id = raw_insert(bench, piece, cle);
    bench.exec("COMMIT");

    bench.exec("BEGIN IMMEDIATE");
    char numero[32];
    std::snprintf(numero, sizeof numero, "AC-2025-%04ld", n);
    const char* writes[] = {
        "INSERT INTO numerotation (journal, annee, dernier) VALUES ('AC', 2025, 1) "
        "ON CONFLICT (journal, annee) DO UPDATE SET dernier = dernier + 1",
        "UPDATE ecritures SET piece = ?1 WHERE piece = ?2",
        "UPDATE pieces SET numero = ?1, cle = ?1, valide_le = '2025-01-15T10:00:00Z', rang = ?3, "
        "hash = '0000000000000000000000000000000000000000000000000000000000000000', etat = 'validee' WHERE cle = ?2"};
    for (const char* sql : writes) {
      sqlite3_stmt* write = nullptr;
      sqlite3_prepare_v2(bench.db(), sql, -1, &write, nullptr);
      const int count = sqlite3_bind_parameter_count(write);
      if (count >= 1) sqlite3_bind_text(write, 1, numero, -1, SQLITE_STATIC);
      if (count >= 2) sqlite3_bind_text(write, 2, cle.c_str(), -1, SQLITE_STATIC);
      if (count >= 3) sqlite3_bind_int64(write, 3, id);
      if (sqlite3_step(write) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(bench.db()));
      sqlite3_finalize(write);
    }
    bench.exec("COMMIT");
  }
}

// --- one page on a journal of 1,000,000 lines -------------------------------

constexpr int kVouchers = 100'000;
constexpr int kLinesPerVoucher = 10;

// Built once per run: 100,000 draft vouchers of 10 lines over two years,
// with one prepared insert per table in one transaction.
BenchDb& big_journal() {
  static BenchDb* bench = [] {
    auto* b = new BenchDb();
    b->exec("BEGIN");
    sqlite3_stmt* header = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(b->db(),
                       "INSERT INTO pieces (cle, date, journal, libelle, reference) VALUES (?1, ?2, ?3, 'Pièce', 'REF')",
                       -1, &header, nullptr);
    sqlite3_prepare_v2(b->db(),
                       "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES (?1, ?2, 'Ligne', ?3, ?4, ?5)",
                       -1, &line, nullptr);
    const char* journals[] = {"AC", "VT", "BQ", "CA", "OD"};
    for (int v = 0; v < kVouchers; ++v) {
      char date[11];
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2024 + v % 2, 1 + v % 12, 1 + v % 28);
      const std::string cle = "BR-" + std::to_string(v + 1);
      sqlite3_bind_text(header, 1, cle.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(header, 2, date, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(header, 3, journals[v % 5], -1, SQLITE_STATIC);
      sqlite3_step(header);
      sqlite3_reset(header);
      for (int l = 0; l < kLinesPerVoucher; ++l) {
        sqlite3_bind_text(line, 1, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(line, 2, kAccounts[l], -1, SQLITE_STATIC);
        sqlite3_bind_double(line, 3, l < 5 ? 1000.0 * (l + 1) : 0);
        sqlite3_bind_double(line, 4, l < 5 ? 0 : 1000.0 * (l - 4));
        sqlite3_bind_text(line, 5, cle.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(line);
        sqlite3_reset(line);
      }
    }
    sqlite3_finalize(header);
    sqlite3_finalize(line);
    b->exec("COMMIT");
    b->exec("ANALYZE");
    return b;
  }();
  return *bench;
}

void BM_Ledger_PageOf50(benchmark::State& state) {
  BenchDb& bench = big_journal();
  ledger::PageQuery query;
  query.du = "2024-01-01";
  query.au = "2025-12-31";
  std::size_t size = 0;
  for (auto _ : state) {
    auto page = ledger::pieces_page(bench.session(), query);
    if (!page) state.SkipWithError(page.error().c_str());
    size = page->text.size();
    benchmark::DoNotOptimize(size);
  }
  state.counters["bytes"] = static_cast<double>(size);
}

void append_string(std::string& out, const unsigned char* text, int size) {
  out += '"';
  for (int i = 0; i < size; ++i) {
    const char c = static_cast<char>(text[i]);
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
}

void append_text_or_null(std::string& out, sqlite3_stmt* s, int i) {
  if (sqlite3_column_type(s, i) == SQLITE_NULL) {
    out += "null";
  } else {
    append_string(out, sqlite3_column_text(s, i), sqlite3_column_bytes(s, i));
  }
}

void append_integer(std::string& out, long long value) {
  char buffer[24];
  out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

// Baseline: the same two indexed queries, JSON written by hand.
void BM_Raw_PageOf50(benchmark::State& state) {
  BenchDb& bench = big_journal();
  std::size_t size = 0;
  for (auto _ : state) {
    sqlite3_stmt* headers = nullptr;
    sqlite3_stmt* lines = nullptr;
    sqlite3_prepare_v2(bench.db(),
                       "SELECT p.id, p.numero, p.date, p.journal, p.libelle, p.reference, p.etat, p.valide_le, "
                       "p.contrepasse, (SELECT r.id FROM pieces r WHERE r.contrepasse = p.id), p.cle FROM pieces p "
                       "WHERE p.date >= ?1 AND p.date <= ?2 ORDER BY p.date DESC, p.id DESC LIMIT 51",
                       -1, &headers, nullptr);
    sqlite3_prepare_v2(bench.db(),
                       "SELECT e.compte, coalesce(c.intitule, ''), e.libelle, e.debit, e.credit FROM ecritures e "
                       "LEFT JOIN comptes c ON c.numero = e.compte WHERE e.piece = ?1 ORDER BY e.id",
                       -1, &lines, nullptr);
    sqlite3_bind_text(headers, 1, "2024-01-01", -1, SQLITE_STATIC);
    sqlite3_bind_text(headers, 2, "2025-12-31", -1, SQLITE_STATIC);
    std::string out = "{\"pieces\":[";
    int count = 0;
    std::string last;
    while (sqlite3_step(headers) == SQLITE_ROW && count < 50) {
      if (count++) out += ',';
      out += "{\"id\":";
      append_integer(out, sqlite3_column_int64(headers, 0));
      const char* keys[] = {",\"numero\":", ",\"date\":", ",\"journal\":", ",\"libelle\":", ",\"reference\":",
                            ",\"etat\":", ",\"valide_le\":"};
      for (int i = 0; i < 7; ++i) {
        out += keys[i];
        append_text_or_null(out, headers, 1 + i);
      }
      out += ",\"contrepasse\":null,\"contrepassee_par\":null,\"lignes\":[";
      sqlite3_bind_text(lines, 1, reinterpret_cast<const char*>(sqlite3_column_text(headers, 10)), -1,
                        SQLITE_TRANSIENT);
      long long debit = 0, credit = 0;
      bool first = true;
      while (sqlite3_step(lines) == SQLITE_ROW) {
        if (!first) out += ',';
        first = false;
        out += "{\"compte\":";
        append_string(out, sqlite3_column_text(lines, 0), sqlite3_column_bytes(lines, 0));
        out += ",\"intitule\":";
        append_string(out, sqlite3_column_text(lines, 1), sqlite3_column_bytes(lines, 1));
        out += ",\"libelle\":";
        append_string(out, sqlite3_column_text(lines, 2), sqlite3_column_bytes(lines, 2));
        const long long d = sqlite3_column_int64(lines, 3), c = sqlite3_column_int64(lines, 4);
        out += ",\"debit\":";
        append_integer(out, d);
        out += ",\"credit\":";
        append_integer(out, c);
        out += '}';
        debit += d;
        credit += c;
      }
      sqlite3_reset(lines);
      out += "],\"total_debit\":";
      append_integer(out, debit);
      out += ",\"total_credit\":";
      append_integer(out, credit);
      out += '}';
      last = reinterpret_cast<const char*>(sqlite3_column_text(headers, 2));
    }
    out += "],\"suivant\":";
    append_string(out, reinterpret_cast<const unsigned char*>(last.data()), static_cast<int>(last.size()));
    out += '}';
    sqlite3_finalize(headers);
    sqlite3_finalize(lines);
    size = out.size();
    benchmark::DoNotOptimize(size);
  }
  state.counters["bytes"] = static_cast<double>(size);
}

BENCHMARK(BM_Ledger_AddAndValidate10Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ledger_AddAndValidate10LinesOneTransaction)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raw_Insert10Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raw_InsertThenValidate10Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ledger_PageOf50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Raw_PageOf50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
