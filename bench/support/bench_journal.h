// A journal file for the report benchmarks: 100,000 vouchers of 10 lines
// (1,000,000 journal lines), made once per run in a temporary folder and
// removed at exit. Vouchers are written as drafts, then marked validated in
// one statement (the chain's hashes are not what is measured); the last
// `drafts` stay drafts.
#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/database.h"

namespace bench {

struct JournalShape {
  std::vector<const char*> accounts;  // each line's account, taken in turn
  int months = 12;                    // the vouchers spread over this many months…
  int first_year = 2026;              // …from January of this year
  int drafts = 0;
};

class BenchJournal {
 public:
  static constexpr int kVouchers = 100'000;
  static constexpr int kLinesPerVoucher = 10;

  explicit BenchJournal(const JournalShape& shape) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamarel-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary directory");
    dir_ = pattern;
    auto connection = store::open_database((dir_ / "tamarel.db").string());
    if (!connection) throw std::runtime_error(connection.error());
    db_ = std::make_unique<store::DbConnection>(std::move(connection).value());
    fill(shape);
  }
  ~BenchJournal() {
    db_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
  // The benchmarks run on one thread: the lock is not held between calls.
  sqlite3* raw() { return db_->lock().get(); }

 private:
  static void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : "?";
      sqlite3_free(message);
      throw std::runtime_error(text);
    }
  }

  void fill(const JournalShape& shape) {
    sqlite3* db = db_->lock().get();
    exec(db, "BEGIN");
    sqlite3_stmt* piece = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO pieces (cle, date, journal, libelle, reference) VALUES (?1, ?2, 'OD', 'Pièce', '')",
                       -1, &piece, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO ecritures (date, compte, libelle, debit, credit, piece) VALUES (?1, ?2, 'Ligne', ?3, ?4, ?5)",
                       -1, &line, nullptr);
    for (int v = 0; v < kVouchers; ++v) {
      char date[16], key[32];
      const int month = v * shape.months / kVouchers;
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", shape.first_year + month / 12, 1 + month % 12, 1 + v % 28);
      std::snprintf(key, sizeof key, "OD-%06d", v + 1);
      sqlite3_bind_text(piece, 1, key, -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(piece, 2, date, -1, SQLITE_TRANSIENT);
      sqlite3_step(piece);
      sqlite3_reset(piece);
      for (int l = 0; l < kLinesPerVoucher; ++l) {
        const double amount = 1000.0 * (1 + (v * 7 + l / 2) % 997);
        sqlite3_bind_text(line, 1, date, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(line, 2, shape.accounts[(v * 13 + l * 7) % shape.accounts.size()], -1, SQLITE_STATIC);
        sqlite3_bind_double(line, 3, l % 2 == 0 ? amount : 0);
        sqlite3_bind_double(line, 4, l % 2 == 0 ? 0 : amount);
        sqlite3_bind_text(line, 5, key, -1, SQLITE_TRANSIENT);
        sqlite3_step(line);
        sqlite3_reset(line);
      }
    }
    sqlite3_finalize(piece);
    sqlite3_finalize(line);
    exec(db, "UPDATE pieces SET etat = 'validee', numero = cle, valide_le = '2026-12-31T00:00:00Z', rang = id, hash = 'x'"
             " WHERE id <= " + std::to_string(kVouchers - shape.drafts));
    exec(db, "COMMIT");
    exec(db, "ANALYZE");
  }

  std::filesystem::path dir_;
  std::unique_ptr<store::DbConnection> db_;
};

}  // namespace bench
